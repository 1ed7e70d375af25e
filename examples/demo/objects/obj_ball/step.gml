// Walls left, right and top; below the paddle a life is lost.
if ((x < 8 && hspeed < 0) || (x > room_width - 8 && hspeed > 0) || (y < 8 && vspeed < 0)) sound_play(snd_bounce);
if (x < 8 || x > room_width - 8) hspeed = -hspeed;
if (y < 8) vspeed = abs(vspeed);
if (y > room_height + 8) {
  lives -= 1;
  sound_play(snd_lose);
  x = 160;
  y = 120;
  speed = 4;
  direction = 60;
}

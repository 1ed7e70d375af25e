vspeed = -vspeed;
sound_play(snd_brick);
score += 10;
show_debug_message("score " + string(score));
with (other) instance_destroy();
if (instance_number(obj_brick) <= 1) {
  if (room == room_last) game_restart(); else room_goto_next();
}

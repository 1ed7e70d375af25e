// A normal sound plays for its length in game time, plays of one sound
// overlap, a looping sound goes on until it is stopped.
n = 0;
sound_play(snd_tone);
show_debug_message(string(sound_isplaying(snd_tone)));  // expect: 1

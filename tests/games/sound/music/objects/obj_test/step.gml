n += 1;
if (n == 30) sound_loop(snd_m2);
if (n == 31) show_debug_message(string(sound_isplaying(snd_m1)) + " " + string(sound_isplaying(snd_m2)));  // expect: 0 1
if (n == 50) sound_play(snd_midi);
if (n == 51) show_debug_message(string(sound_isplaying(snd_m2)) + " " + string(sound_isplaying(snd_midi)));  // expect: 0 1
if (n == 130) show_debug_message(string(sound_isplaying(snd_midi)));  // expect: 0

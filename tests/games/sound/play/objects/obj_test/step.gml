n += 1;
if (n == 15 || n == 16) show_debug_message(string(sound_isplaying(snd_tone)));  // expect: 1
                                                                                 // expect: 0
if (n == 20) { sound_play(snd_quiet); sound_play(snd_quiet); }
if (n == 40) sound_loop(snd_tone);
if (n == 59) show_debug_message(string(sound_isplaying(snd_tone)));  // expect: 1
if (n == 60) { sound_stop(snd_tone); show_debug_message(string(sound_isplaying(snd_tone))); }  // expect: 0
if (n == 70) { sound_loop(snd_quiet); sound_play(snd_tone); }
if (n == 75) { sound_stop_all(); show_debug_message(string(sound_isplaying(snd_quiet))); }  // expect: 0

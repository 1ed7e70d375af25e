n += 1;
if (n == 20) { show_debug_message(string(sound_replace(s, ".\Tone_Quarter.WAV", 0, false))); sound_play(s); }  // expect: 1
if (n == 22) { sound_discard(s); show_debug_message(string(sound_isplaying(s))); }  // expect: 0
if (n == 30) { sound_restore(s); sound_play(s); }
if (n == 32) show_debug_message(string(sound_replace(s, "missing.wav", 0, true)));  // expect: 0
if (n == 34) sound_replace(7, "tone_half.wav", 0, true);  // expect error: Sound does not exist.

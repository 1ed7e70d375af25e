n += 1;
if (n == 20) { sound_pan(snd_b, 0.5); sound_play(snd_b); }
if (n == 40) { sound_pan(snd_c, -1); sound_play(snd_c); }
if (n == 60) { sound_loop(snd_d); sound_fade(snd_d, 0, 1000); }
if (n == 99) sound_stop(snd_d);
if (n == 100) { sound_global_volume(0.5); sound_volume(snd_a, 1); sound_play(snd_a); }
if (n == 120) { sound_global_volume(1); sound_play(snd_a); }

n += 1;
if (n == 20) { sound_3d_set_sound_position(snd_3d, 10, 0, 0); sound_play(snd_3d); }
if (n == 40) { sound_3d_set_sound_position(snd_3d, 0, 0, 40); sound_play(snd_3d); }

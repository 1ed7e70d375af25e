// A 3D sound to the listener's left is heard on the left.
n = 0;
sound_3d_set_sound_distance(snd_3d, 10, 1000);
sound_3d_set_sound_position(snd_3d, -10, 0, 0);
sound_play(snd_3d);

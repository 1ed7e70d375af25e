n += 1;
if (n == 20) { sound_effect_set(snd_gargle, se_gargle); sound_effect_gargle(snd_gargle, 20, 1); sound_play(snd_gargle); }

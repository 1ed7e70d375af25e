n += 1;
if (n == 20) { sound_effect_set(snd_gargle, se_gargle); sound_effect_gargle(snd_gargle, 20, 1); sound_play(snd_gargle); }
// Every effect at once, set before the sound starts, each with its defaults.
if (n == 36) { sound_effect_set(snd_all, 511); sound_effect_reverb(snd_all, 0, 0, 1000, 0.001); sound_play(snd_all); }

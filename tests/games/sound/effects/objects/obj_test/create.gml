// An echo adds a delayed copy of the sound on each side (the shorter delay
// on the left here); its wet/dry mix halves the direct sound.
n = 0;
sound_effect_set(snd_echo, se_echo);
sound_effect_echo(snd_echo, 50, 0, 100, 200, 0);
sound_play(snd_echo);

// Sounds added and replaced at run time play as the same sound loaded with
// the game would; a discarded sound stops and is loaded again by
// sound_restore or its next play.
n = 0;
s = sound_add("tone_half.wav", 0, true);
show_debug_message(string(s) + " " + string(sound_add("missing.wav", 0, true)));  // expect: 1 -1
sound_play(s);

// A sound that no decoder takes and a sound without data are each named
// once and play nothing; an index that is no sound is an error, except
// for sound_isplaying. There is no CD drive and no MCI.
sound_play(snd_bad);
sound_play(snd_bad);
sound_loop(snd_empty);
show_debug_message(string(sound_isplaying(snd_bad)) + string(sound_isplaying(snd_empty)));  // expect: 00
sound_play(99);  // expect error: Sound does not exist.
sound_volume(-1, 1);
show_debug_message(string(sound_isplaying(99)));  // expect: 0
show_debug_message(string(cd_present()) + string(cd_number()) + string(cd_playing()) + string(cd_track_length(1)));  // expect: 0000
cd_play(1, 2);
show_debug_message("[" + MCI_command("status cdaudio mode") + "]");  // expect: []
// A multimedia sound plays from its file through the one media player.
sound_play(snd_media);
show_debug_message(string(sound_isplaying(snd_media)));  // expect: 1

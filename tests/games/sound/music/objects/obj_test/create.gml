// Background music is one stream: new music replaces the music playing.
// MIDI plays through the General MIDI soundfont.
n = 0;
sound_loop(snd_m1);

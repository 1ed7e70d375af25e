// Volume v is 9600·v − 9600 hundredths of a decibel: 0.5 is −48 dB. Pan p
// lowers the far side by 100·|p| dB. A fade moves the volume in decibels
// over its time. Global volume v is 11000·v − 10000, full scale at 1.
n = 0;
sound_volume(snd_a, 0.5);
sound_play(snd_a);

#!/usr/bin/env python3
"""Writes the sounds the sound tests play: sine tones of known amplitude and
length, a short burst, a one-note MIDI file and bytes no decoder takes.
Run it in this folder; the files it makes are kept in the repository."""
import math
import struct
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[4] / "scripts"))
import midi_file  # noqa: E402

RATE = 22050


def tone(name, amplitude, seconds, frequency=441.0, channels=1):
    with wave.open(name, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for i in range(int(seconds * RATE)):
            value = int(round(amplitude * 32767 * math.sin(2 * math.pi * frequency * i / RATE)))
            frames += struct.pack("<h", value) * channels
        w.writeframes(bytes(frames))


def midi_note(name, seconds):
    """One middle C on a piano at full velocity, held for `seconds`."""
    ticks_per_beat = 480  # at the default 120 beats a minute: 960 ticks a second
    hold = int(seconds * 960)
    events = [(0, b"\xC0\x00"), (0, b"\x90\x3C\x7F"), (hold, b"\x80\x3C\x40"), (hold, b"\xFF\x2F\x00")]
    midi_file.write_midi(name, [events], ticks_per_beat, midi_format=0)


tone("tone_half.wav", 0.5, 0.5)        # 15 steps at 30 steps a second
tone("tone_quarter.wav", 0.25, 0.5)
tone("burst.wav", 0.5, 1 / 30)         # one step
midi_note("note.mid", 0.5)
with open("garbage.wav", "wb") as f:
    f.write(b"RIFF\x10\x00\x00\x00WAVEjunkjunkjunk")

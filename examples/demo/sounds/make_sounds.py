#!/usr/bin/env python3
"""Makes the demo's sounds: the blips of the ball, the crack of a brick, the
fall of a lost ball and a short MIDI tune that loops. Everything is
synthesised here; run it in this folder to make the files again."""
import math
import random
import struct
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "scripts"))
import midi_file  # noqa: E402

RATE = 22050


def write_wav(name, samples):
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def blip(seconds, start_hz, end_hz, amplitude, square=False, noise=0.0, seed=1):
    rng = random.Random(seed)
    out, phase = [], 0.0
    count = int(seconds * RATE)
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * (start_hz + (end_hz - start_hz) * t) / RATE
        wave_value = math.sin(phase)
        if square:
            wave_value = 1.0 if wave_value >= 0 else -1.0
        value = (1 - noise) * wave_value + noise * rng.uniform(-1, 1)
        envelope = min(1.0, i / 40) * (1 - t) ** 2
        out.append(amplitude * envelope * value)
    return out


def write_midi(name, tracks, ticks_per_beat=240, tempo_us=450000):
    """Each track is (program, channel, notes); a note is (pitch or None for
    a rest, beats, velocity)."""
    timed_tracks = []
    for index, (program, channel, notes) in enumerate(tracks):
        events = []  # (tick, order, bytes)
        if index == 0:
            events.append((0, 0, b"\xFF\x51\x03" + tempo_us.to_bytes(3, "big")))
        events.append((0, 1, bytes([0xC0 | channel, program])))
        tick = 0
        for pitch, beats, velocity in notes:
            duration = int(beats * ticks_per_beat)
            if pitch is not None:
                events.append((tick, 3, bytes([0x90 | channel, pitch, velocity])))
                events.append((tick + duration - 10, 2, bytes([0x80 | channel, pitch, 64])))
            tick += duration
        events.append((tick, 4, b"\xFF\x2F\x00"))
        events.sort(key=lambda e: (e[0], e[1]))
        timed_tracks.append([(at, message) for at, _, message in events])
    midi_file.write_midi(name, timed_tracks, ticks_per_beat)


write_wav("snd_bounce.wav", blip(0.06, 660, 620, 0.7, square=True))
write_wav("snd_brick.wav", blip(0.12, 1400, 700, 0.7, noise=0.35))
write_wav("snd_lose.wav", blip(0.6, 500, 120, 0.7, square=True))

# Four bars in A minor: a lead over a bass of eighths.
melody = [(69, 0.5, 90), (72, 0.5, 90), (76, 1, 100), (74, 0.5, 90), (72, 0.5, 90), (71, 1, 90),
          (69, 0.5, 90), (71, 0.5, 90), (72, 1, 100), (76, 1, 100), (74, 1, 90),
          (72, 0.5, 90), (71, 0.5, 90), (69, 1, 100), (71, 0.5, 90), (72, 0.5, 90), (74, 1, 90),
          (76, 1, 100), (72, 1, 90), (69, 2, 100)]
bass_roots = [45, 45, 41, 41, 43, 43, 45, 45]
bass = [(root + (12 if i % 2 else 0), 0.5, 80) for root in bass_roots for i in range(4)]
write_midi("snd_music.mid", [(80, 0, melody), (33, 1, bass)])

"""Standard MIDI files from timed events, for the scripts that make the
sounds of the examples and the tests."""
import struct


def variable_length(value):
    """A MIDI variable-length quantity: 7 bits a byte, high bit on all but the last."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def write_midi(name, tracks, ticks_per_beat, midi_format=1):
    """Writes `tracks`, each a list of (tick, message bytes) in play order
    that ends with its end-of-track message, as a MIDI file of `midi_format`."""
    chunks = []
    for events in tracks:
        data, last = b"", 0
        for at, message in events:
            data += variable_length(at - last) + message
            last = at
        chunks.append(b"MTrk" + struct.pack(">I", len(data)) + data)
    header = b"MThd" + struct.pack(">IHHH", 6, midi_format, len(chunks), ticks_per_beat)
    with open(name, "wb") as f:
        f.write(header + b"".join(chunks))

"""A small Standard MIDI File writer: format 1, one tempo track and one track
per channel, delta times in ticks per quarter note.

Events are collected as (tick, order, bytes) and sorted, so a track can be
written in any order. At the same tick, meta and set-up events come first,
then note-offs, then note-ons, so that a repeated note is released before it
sounds again. Channel messages are written with running status, as most
sequencers do.
"""

import struct

TICKS_PER_QUARTER = 480

# Sort keys for events that fall on the same tick.
_META, _SETUP, _NOTE_OFF, _NOTE_ON = 0, 1, 2, 3


def vlq(value):
    """A variable-length quantity: 7 bits a byte, high bit set on all but the last."""
    if value < 0:
        raise ValueError("negative delta time")
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name, channel=None):
        self.channel = channel
        self.events = []
        self.meta(0, 0x03, name.encode("ascii"))

    def meta(self, tick, kind, data):
        self.events.append((tick, _META, bytes([0xFF, kind]) + vlq(len(data)) + data))

    def tempo(self, tick, bpm_quarter):
        us = round(60_000_000 / bpm_quarter)
        self.meta(tick, 0x51, us.to_bytes(3, "big"))

    def time_signature(self, tick, numerator, denominator):
        power = denominator.bit_length() - 1
        clocks = 36 if denominator == 8 and numerator % 3 == 0 else 24
        self.meta(tick, 0x58, bytes([numerator, power, clocks, 8]))

    def key_signature(self, tick, sharps, minor=False):
        self.meta(tick, 0x59, struct.pack("bB", sharps, 1 if minor else 0))

    def program(self, tick, program):
        self.events.append((tick, _SETUP, bytes([0xC0 | self.channel, program])))

    def control(self, tick, controller, value):
        self.events.append((tick, _SETUP, bytes([0xB0 | self.channel, controller, value])))

    def note(self, tick, length, key, velocity):
        if not (0 <= key <= 127 and 1 <= velocity <= 127 and length > 0):
            raise ValueError(f"bad note {key} vel {velocity} len {length} at {tick}")
        self.events.append((tick, _NOTE_ON, bytes([0x90 | self.channel, key, velocity])))
        # A note-on with velocity 0 is a note-off; it lets running status carry on.
        self.events.append((tick + length, _NOTE_OFF, bytes([0x90 | self.channel, key, 0])))

    def last_tick(self):
        return max(t for t, _, _ in self.events)

    def encode(self, end_tick):
        if self.last_tick() > end_tick:
            raise ValueError("event after the end of the track")
        out = bytearray()
        now = 0
        status = None
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            out += vlq(tick - now)
            now = tick
            if data[0] == 0xFF:
                out += data
                status = None  # meta events cancel running status
            elif data[0] == status:
                out += data[1:]
            else:
                out += data
                status = data[0]
        out += vlq(end_tick - now) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(out)) + bytes(out)


def write(path, tracks, end_tick):
    """Writes a format 1 file whose every track ends at end_tick."""
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS_PER_QUARTER)
    with open(path, "wb") as f:
        f.write(head + b"".join(t.encode(end_tick) for t in tracks))

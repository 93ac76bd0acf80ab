#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus: small valid files of each kind the
readers know, and the inputs that once made trouble. Run from the project
root; the seeds it writes are committed."""
import struct
from pathlib import Path

root = Path(__file__).resolve().parent / "corpus"


def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wave(fmt_body, data, extra=b""):
    body = b"WAVE" + chunk(b"fmt ", fmt_body) + extra + chunk(b"data", data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm_fmt(tag, channels, rate, bits, block=None, tail=b""):
    block = block or channels * bits // 8
    return struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits) + tail


def waves():
    ramp16 = b"".join(struct.pack("<h", (i * 97) % 30000 - 15000) for i in range(64))
    yield "pcm8_mono", wave(pcm_fmt(1, 1, 8000, 8), bytes((i * 7) % 256 for i in range(64)))
    yield "pcm16_stereo", wave(pcm_fmt(1, 2, 44100, 16), ramp16)
    yield "pcm24_mono", wave(pcm_fmt(1, 1, 48000, 24), bytes(range(48)))
    yield "pcm32_stereo", wave(pcm_fmt(1, 2, 22050, 32), bytes(range(64)))
    yield "float_mono", wave(pcm_fmt(3, 1, 32000, 32), b"".join(struct.pack("<f", i / 40) for i in range(-16, 16)))
    yield "alaw_mono", wave(pcm_fmt(6, 1, 8000, 8, tail=b"\0\0"), bytes(range(0, 256, 4)))
    yield "mulaw_mono", wave(pcm_fmt(7, 1, 8000, 8, tail=b"\0\0"), bytes(range(0, 256, 4)))
    guid_pcm = struct.pack("<HHIIHH", 1, 0, 0x00100000, 0xAA000080, 0x3800, 0x719B)
    yield "extensible_pcm16", wave(pcm_fmt(0xFFFE, 2, 44100, 16, tail=struct.pack("<HHI", 22, 16, 3) + guid_pcm), ramp16)
    # IMA ADPCM: a block of a 4-byte header and 4-bit codes per channel.
    yield "ima_adpcm_mono", wave(pcm_fmt(0x11, 1, 22050, 4, block=36, tail=struct.pack("<HH", 2, 65)),
                                 struct.pack("<hBB", 0, 0, 0) + bytes(range(32)))
    # MS ADPCM with its seven standard coefficient pairs.
    coefficients = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    ms_tail = struct.pack("<HHH", 32, 60, 7) + b"".join(struct.pack("<hh", a, b) for a, b in coefficients)
    yield "ms_adpcm_mono", wave(pcm_fmt(2, 1, 22050, 4, block=36, tail=ms_tail),
                                struct.pack("<Bhhh", 0, 16, 0, 0) + bytes(range(29)))
    # Once sent SDL's rate converter astray: a rate of 16.7 MHz.
    yield "regression_rate_16mhz", wave(pcm_fmt(1, 1, 0x00FF00FF, 16), ramp16)
    # Once freed twice by a mixer library's loader: less than one frame.
    # Its header says 8 bytes a frame for 16-bit stereo: it once opened and
    # then played nothing.
    yield "regression_block_align", wave(pcm_fmt(1, 2, 44100, 16, block=8), ramp16)
    yield "regression_half_frame", wave(pcm_fmt(1, 1, 22050, 16), b"\1")
    # Once made SDL's decoder allocate 4 GB: a data chunk declaring far more
    # than the file holds.
    declared = wave(pcm_fmt(7, 1, 8000, 8, tail=b"\0\0"), bytes(range(64)))
    at = declared.index(b"data") + 4
    yield "regression_declared_4gb", declared[:at] + struct.pack("<I", 0xFF000040) + declared[at + 4:]


def track(events):
    return b"MTrk" + struct.pack(">I", len(events)) + events


def midi(format_, division, *tracks):
    return b"MThd" + struct.pack(">IHHH", 6, format_, len(tracks), division) + b"".join(tracks)


def midis():
    notes = b"".join(b"\x00\x90" + bytes([60 + i, 100]) + b"\x83\x60\x80" + bytes([60 + i, 0]) for i in range(4))
    tempo = b"\x00\xff\x51\x03\x07\xa1\x20"
    end = b"\x00\xff\x2f\x00"
    yield "format0", midi(0, 480, track(tempo + b"\x00\xc0\x00" + notes + end))
    yield "format1_tempo_map", midi(1, 96, track(tempo + b"\x60\xff\x51\x03\x0f\x42\x40" + end),
                                    track(b"\x00\x99\x24\x64\x30\x24\x00" + end))
    yield "running_status_sysex", midi(0, 480, track(b"\x00\x90\x3c\x64\x10\x3e\x64\x10\x3c\x00"
                                                     b"\x00\xf0\x03\x7e\x7f\xf7" + end))
    yield "smpte_division", midi(0, 0xE728, track(b"\x00\x90\x3c\x64\x81\x00\x80\x3c\x00" + end))
    yield from project_tunes()


def project_tunes():
    yield "title_tune", (root.parent.parent / "assets" / "sounds" / "aug02.mid").read_bytes()


for kind, files in (("wave", waves()), ("midi", midis())):
    (root / kind).mkdir(parents=True, exist_ok=True)
    for name, content in files:
        (root / kind / name).write_bytes(content)

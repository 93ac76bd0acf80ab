#!/usr/bin/python3
"""Composes the two tunes and writes them as General MIDI files.

  aug02.mid  title music: F major, 6/8, dotted quarter = 56, 20 bars.
             Calm and a little wistful: flute over harp arpeggios, slow
             strings, fretless bass, a music-box echo and a wave swell.
  aug01.mid  scene music: C major, 4/4, quarter = 126, 24 bars.
             Playful: steel drums, ocarina in the middle part, nylon guitar
             off-beats, marimba, acoustic bass, shaker and congas.

Both loop: the player restarts a tune as soon as it has ended, so each ends
with a bar whose harmony leads back to the first bar, every part is released
exactly on the last bar line, and End of Track sits on that bar line.

Usage: tunes.py OUTPUT_DIR
"""

import os
import sys

import smf

Q = smf.TICKS_PER_QUARTER

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# Chord shapes as semitones above the root.
SHAPES = {
    "maj": (0, 4, 7),
    "add9": (0, 4, 7, 14),
    "maj7": (0, 4, 7, 11),
    "7": (0, 4, 7, 10),
    "7sus4": (0, 5, 7, 10),
    "m": (0, 3, 7),
    "m7": (0, 3, 7, 10),
}


def key_number(name):
    """'C4' is 60, 'F#5' 78, 'Bb3' 58."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def chord(symbol):
    """'Bb:maj7' -> (root pitch class, shape, bass pitch class); the bass is
    the root unless a slash names another note, as in 'G:m7/C'."""
    body, _, bass = symbol.partition("/")
    root, shape = body.split(":")
    root_pc = key_number(root + "0") % 12
    bass_pc = key_number(bass + "0") % 12 if bass else root_pc
    return root_pc, SHAPES[shape], bass_pc


def in_range(pc, low):
    """The key of pitch class pc at or just above key low."""
    return low + (pc - low) % 12


def parse_line(text, unit):
    """'A5:2 G5:1 r:3' -> [(key or None, length in ticks)], lengths in units."""
    out = []
    for token in text.split():
        name, _, length = token.partition(":")
        ticks = round(float(length) * unit)
        out.append((None if name == "r" else key_number(name), ticks))
    return out


def place_line(track, start, text, unit, velocity, gap, bar, accents):
    """Writes a melody line from tick start; returns the tick after it.

    accents maps a position within the bar (in ticks) to a velocity bonus.
    gap is how much shorter than its written length each note sounds.
    """
    tick = start
    for key, length in parse_line(text, unit):
        if key is not None:
            bonus = accents.get(tick % bar, 0)
            track.note(tick, max(length - gap, length // 2), key, min(127, velocity + bonus))
        tick += length
    return tick


def place_tied(track, notes, velocity):
    """Writes (tick, length, key) notes, joining a key that goes on from one
    chord to the next into one held note instead of striking it again."""
    held = {}
    for tick, length, key in sorted(notes):
        if key in held and sum(held[key]) == tick:
            held[key] = (held[key][0], held[key][1] + length)
            continue
        if key in held:
            track.note(*held[key], key, velocity)
        held[key] = (tick, length)
    for key, (tick, length) in held.items():
        track.note(tick, length, key, velocity)


def setup(track, program, volume, pan, reverb, chorus=0):
    track.program(0, program)
    track.control(0, 7, volume)
    track.control(0, 10, pan)
    track.control(0, 91, reverb)
    track.control(0, 93, chorus)


# ---------------------------------------------------------------------------
# Title music: a quiet day's end at the sea.

TITLE_BAR = 6 * Q // 2  # six eighths

# One or two chords a bar; two share the bar half and half.
TITLE_CHORDS = [
    ["F:maj7"], ["Bb:add9/F"],                                    # intro
    ["Bb:maj7"], ["C:add9"], ["A:m7"], ["D:m7"],                  # first verse
    ["G:m7"], ["C:7"], ["F:maj7"], ["F:maj7", "F:7"],
    ["Bb:maj7"], ["C:add9"], ["A:m7"], ["D:m7"],                  # second verse
    ["G:m7"], ["A:m7"], ["Bb:maj7"], ["C:7sus4", "C:7"],
    ["F:maj7"], ["G:m7/C", "C:7"],                                # back to the top
]

# The flute sings bars 3 to 19; units are eighths.
TITLE_MELODY = """
    A5:2 G5:1 F5:3    G5:2 F5:1 E5:3    E5:2 F5:1 G5:2 A5:1   C6:3 D6:2 A5:1
    Bb5:2 A5:1 G5:3   G5:2 A5:1 Bb5:2 G5:1  A5:2 G5:1 F5:3    F5:4 r:2
    A5:2 G5:1 F5:3    G5:2 A5:1 C6:3    E6:2 D6:1 C6:3        D6:2 C6:1 A5:3
    Bb5:2 C6:1 D6:3   C6:2 D6:1 E6:3    F6:4 E6:1 D6:1        C6:3 Bb5:2 G5:1
    A5:2 G5:1 F5:3
"""

# The music box answers the melody's first figure around the loop point.
TITLE_ECHO = {
    0: "A6:2 G6:1 F6:3",
    1: "F6:2 D6:1 Bb5:3",
    19: "D6:2 C6:1 Bb5:3",
}


def harp_voicing(root_pc, shape, bass_pc):
    """A wide spread under the melody: root, fifth, then the colour tones.
    Over a foreign bass note the chord's own root takes the fifth's place."""
    low = in_range(bass_pc, 43)
    third, top = shape[1], shape[3] if len(shape) > 3 else 12
    if bass_pc != root_pc:
        root = in_range(root_pc, low + 5)
        return [low, root, root + third, root + top]
    return [low, low + 7, low + 12 + third, low + 12 + top]


def make_title(path):
    conductor = smf.Track("Poronera title music")
    conductor.tempo(0, 84)  # dotted quarter = 56
    conductor.time_signature(0, 6, 8)
    conductor.key_signature(0, -1)

    flute = smf.Track("Flute", 0)
    harp = smf.Track("Harp", 1)
    strings = smf.Track("Slow strings", 2)
    bass = smf.Track("Fretless bass", 3)
    musicbox = smf.Track("Music box", 4)
    waves = smf.Track("Seashore", 5)
    setup(flute, 73, 100, 64, 64, 20)
    setup(harp, 46, 96, 44, 56)
    setup(strings, 49, 84, 84, 72, 40)
    setup(bass, 35, 88, 64, 40)
    setup(musicbox, 10, 112, 92, 80)
    setup(waves, 122, 84, 64, 40)

    eighth = Q // 2
    lilt = {0: 10, 3 * eighth: 5}
    end = place_line(flute, 2 * TITLE_BAR, TITLE_MELODY, eighth, 78, 12, TITLE_BAR, lilt)
    assert end == 19 * TITLE_BAR, "the flute ends with bar 19"
    for bar, line in TITLE_ECHO.items():
        end = place_line(musicbox, bar * TITLE_BAR, line, eighth, 72, 0, TITLE_BAR, lilt)
        assert end == (bar + 1) * TITLE_BAR, "each echo fills one bar"

    arpeggio = [0, 1, 2, 3, 2, 1]
    pad = []
    for bar, chords in enumerate(TITLE_CHORDS):
        start = bar * TITLE_BAR
        part = TITLE_BAR // len(chords)
        for n, symbol in enumerate(chords):
            root_pc, shape, bass_pc = chord(symbol)
            at = start + n * part
            voicing = harp_voicing(root_pc, shape, bass_pc)
            steps = arpeggio if len(chords) == 1 else [0, 1, 2]
            for i, step in enumerate(steps):
                velocity = 62 if i == 0 else 50 if i == 3 else 44
                harp.note(at + i * eighth, part - i * eighth, voicing[step], velocity)
            # Strings hold the chord without its root, close under the melody.
            for pc in {(root_pc + s) % 12 for s in shape[1:]}:
                pad.append((at, part, in_range(pc, 55)))
            # Bass: root, then the fifth when the chord lasts the whole bar.
            bass_key = in_range(bass_pc, 33)
            if len(chords) == 1:
                bass.note(at, 3 * eighth, bass_key, 76)
                bass.note(at + 3 * eighth, 3 * eighth, bass_key + 7, 66)
            else:
                bass.note(at, part, bass_key, 74)

    place_tied(strings, pad, 52)

    # A wave rolls in every five bars. An octave down, the soundfont's
    # seashore swells for about two seconds and ebbs for four more.
    for bar in (0, 5, 10, 15):
        waves.note(bar * TITLE_BAR, 2 * TITLE_BAR, 48, 100)

    end = len(TITLE_CHORDS) * TITLE_BAR
    smf.write(path, [conductor, flute, harp, strings, bass, musicbox, waves], end)


# ---------------------------------------------------------------------------
# Scene music: splashing about in the shallows.

SCENE_BAR = 4 * Q

SCENE_CHORDS = [
    "C:maj", "G:7",                                                      # intro
    "C:maj", "F:maj", "G:7", "C:maj", "A:m", "F:maj", "D:7", "G:7",      # A
    "C:maj", "F:maj", "G:7", "A:m", "F:maj", "G:7", "C:maj", "C:7",      # A'
    "F:maj", "G:maj", "E:m7", "A:m7",                                    # B
    "D:m7", "G:7",                                                       # back to the top
]

# Steel drums; units are quarters. The ocarina takes bars 19 to 22.
SCENE_TUNE = """
    C5:.5 E5:.5 G5:.5 E5:.5 C6:1 G5:1     B4:.5 D5:.5 F5:.5 D5:.5 G5:1 r:1
    E5:.5 G5:.5 C6:1 B5:.5 A5:.5 G5:1     A5:1.5 G5:.5 F5:1 A5:1
    G5:1 F5:.5 D5:.5 B4:1 D5:1            C5:.5 E5:.5 G5:1 C6:1 r:1
    A5:.5 A5:.5 B5:.5 C6:.5 E6:1 C6:1     A5:.5 G5:.5 F5:.5 A5:.5 C6:1 A5:1
    F#5:1.5 A5:.5 D6:1 C6:1               B5:.5 A5:.5 G5:.5 F5:.5 D5:1 r:1
    E5:.5 G5:.5 C6:1 B5:.5 A5:.5 G5:1     A5:1.5 G5:.5 F5:1 A5:1
    B5:.5 C6:.5 D6:1.5 B5:.5 G5:1         C6:1 A5:1 E5:1 A5:1
    F5:.5 G5:.5 A5:.5 C6:.5 D6:1 C6:1     B5:.5 C6:.5 D6:.5 B5:.5 G5:1 F5:1
    E5:1.5 D5:.5 C5:1 r:1                 r:.5 G5:.5 C6:.5 G5:.5 Bb5:1 G5:1
    r:16
    F5:.5 E5:.5 D5:.5 F5:.5 A5:1 C6:1     B5:.5 A5:.5 G5:.5 F5:.5 D5:.5 B4:.5 G4:1
"""

SCENE_SONG = """
    A5:1.5 C6:.5 A5:1 F5:1   B5:1.5 D6:.5 B5:1 G5:1
    G5:.5 A5:.5 B5:.5 D6:.5 E6:1 D6:1   C6:1.5 B5:.5 A5:1 E5:1
"""


C_MAJOR = {0, 2, 4, 5, 7, 9, 11}


def make_scene(path):
    conductor = smf.Track("Poronera scene music")
    conductor.tempo(0, 126)
    conductor.time_signature(0, 4, 4)
    conductor.key_signature(0, 0)

    lead = smf.Track("Steel drums", 0)
    song = smf.Track("Ocarina", 1)
    guitar = smf.Track("Nylon guitar", 2)
    bass = smf.Track("Acoustic bass", 3)
    marimba = smf.Track("Marimba", 4)
    drums = smf.Track("Percussion", 9)
    setup(lead, 114, 120, 58, 40)
    setup(song, 79, 68, 70, 56)
    setup(guitar, 24, 100, 40, 36)
    setup(bass, 32, 96, 64, 24)
    setup(marimba, 12, 112, 92, 40)
    setup(drums, 0, 104, 64, 32)

    eighth = Q // 2
    accents = {0: 12, 2 * Q: 6}
    end = place_line(lead, 0, SCENE_TUNE, Q, 96, 30, SCENE_BAR, accents)
    assert end == len(SCENE_CHORDS) * SCENE_BAR, "the tune fills every bar"
    end = place_line(song, 18 * SCENE_BAR, SCENE_SONG, Q, 80, 24, SCENE_BAR, accents)
    assert end == 22 * SCENE_BAR, "the ocarina sings bars 19 to 22"

    for bar, symbol in enumerate(SCENE_CHORDS):
        start = bar * SCENE_BAR
        root_pc, shape, _ = chord(symbol)
        tones = sorted(in_range((root_pc + s) % 12, 52) for s in shape)

        # Guitar: a light chop on every off-beat, strummed downward.
        for beat in range(4):
            at = start + beat * Q + eighth
            velocity = 64 if beat % 2 else 56
            for i, key in enumerate(tones):
                guitar.note(at + 8 * i, eighth - 40 - 8 * i, key, velocity - 3 * i)

        # Bass: root, fifth, root, and a step leading to the next root: the
        # nearest note below or above it that belongs to the key or the chord.
        root = in_range(root_pc, 36)
        nxt = in_range(chord(SCENE_CHORDS[(bar + 1) % len(SCENE_CHORDS)])[0], 36)
        allowed = C_MAJOR | {(root_pc + s) % 12 for s in shape}
        lead_in = next(k for k in (nxt - 1, nxt + 1, nxt - 2, nxt + 2) if k % 12 in allowed)
        fifth = root + 7 if root + 7 <= 47 else root - 5
        for at, length, key, velocity in [
            (0, Q - 40, root, 88), (Q, Q - 60, fifth, 72),
            (2 * Q, 3 * eighth - 40, root, 82), (3 * Q + eighth, eighth, lead_in, 70),
        ]:
            bass.note(start + at, length, key, velocity)

        # Marimba: rolling eighths through the second verse and the middle part.
        if 10 <= bar < 22:
            triad = sorted(in_range((root_pc + s) % 12, 60) for s in shape[:3])
            for i, step in enumerate([0, 1, 2, 1] * 2):
                marimba.note(start + i * eighth, eighth, triad[step], 62 if i % 2 else 72)

        # Percussion: shaker eighths leaning on the off-beats, congas, and
        # from the first verse on a soft kick on one and three.
        for i in range(8):
            drums.note(start + i * eighth, eighth // 2, 70, 58 if i % 2 else 40)
        if bar >= 2:
            drums.note(start, eighth, 36, 70)
            drums.note(start + 2 * Q, eighth, 36, 58)
        for at, key, velocity in [
            (eighth, 62, 50), (Q + eighth, 63, 64), (2 * Q + eighth, 62, 50),
            (3 * Q, 64, 66), (3 * Q + eighth, 63, 56),
        ]:
            drums.note(start + at, eighth, key, velocity)

    end = len(SCENE_CHORDS) * SCENE_BAR
    smf.write(path, [conductor, lead, song, guitar, bass, marimba, drums], end)


def main():
    out = sys.argv[1]
    make_title(os.path.join(out, "aug02.mid"))
    make_scene(os.path.join(out, "aug01.mid"))


if __name__ == "__main__":
    main()

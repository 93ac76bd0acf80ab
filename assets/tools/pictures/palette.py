"""The one 256-entry colour table that the background and the sprite sheet share.

The two stored tables differ in two entries only:

    entry   background        sprite sheet
    2       (255, 220, 178)   (255, 231, 205)
    254     (255, 255, 255)   (255, 243, 243)

Layout of the table (both pictures):

    0          black: outlines and hair
    1, 4-11,   the swimmer's own shades (skin shadow, mouth, trunks shade, ...)
    13-15
    2          background: sunlit sand; sheet: skin
    3          red: the drawings of sheet row 2
    12         water drops
    16-31      the islands' greens
    98         foam (247, 247, 255), also a cloud highlight
    128        the swimmer's trunks (0, 0, 255)
    160-239    the sea, and nothing but the sea
    254        background: white; sheet: the light pink trace of sheet row 1
    255        white; the background never uses it, in the sheet it is the
               transparent surround
    the rest   sky, sun halo, lens flares and clouds
"""

BLACK = 0
SAND = 2
RED = 3
DROPS = 12
FOAM = 98
TRUNKS = 128
BACKGROUND_WHITE = 254
TRACE = 254
WHITE = 255

SAND_BACKGROUND = (255, 220, 178)
SKIN = (255, 231, 205)
TRACE_PINK = (255, 243, 243)
PURE_WHITE = (255, 255, 255)

SEA_FIRST, SEA_LAST = 160, 239
GREEN_FIRST, GREEN_LAST = 16, 31

# Colours the sheet adds to the listed ones. Each is kept well away from the
# background's sand colour so that sand re-expressed in the sheet's table
# lands on the skin entry.
SWIMMER_SHADES = {
    1: (58, 54, 74),      # hair shine
    4: (242, 196, 166),   # skin shadow
    5: (206, 142, 116),   # deep skin shadow, skin line inside the figure
    6: (178, 36, 58),     # mouth
    7: (255, 164, 170),   # cheek
    8: (0, 0, 150),       # trunks shade
    9: (96, 130, 255),    # trunks shine
    10: (196, 222, 240),  # foam shade
    11: (128, 196, 222),  # drop shine
    13: (255, 112, 128),  # tongue
    14: (210, 170, 118),  # wet sand
    15: (236, 206, 150),  # sand shade
}

FIXED = {
    BLACK: (0, 0, 0),
    RED: (255, 0, 0),
    DROPS: (41, 115, 148),
    FOAM: (247, 247, 255),
    TRUNKS: (0, 0, 255),
    WHITE: PURE_WHITE,
}
FIXED.update(SWIMMER_SHADES)

SEA_ENTRIES = list(range(SEA_FIRST, SEA_LAST + 1))
GREEN_ENTRIES = list(range(GREEN_FIRST, GREEN_LAST + 1))
SKY_ENTRIES = [i for i in range(256)
               if i not in FIXED and i not in (SAND, BACKGROUND_WHITE)
               and i not in SEA_ENTRIES and i not in GREEN_ENTRIES]


def tables(sky, greens, sea):
    """Both colour tables from the background's free colours.

    sky, greens, sea: lists of (r, g, b), as many as SKY_ENTRIES,
    GREEN_ENTRIES and SEA_ENTRIES have places.
    Returns (background_table, sheet_table), each a list of 256 (r, g, b).
    """
    assert len(sky) == len(SKY_ENTRIES)
    assert len(greens) == len(GREEN_ENTRIES)
    assert len(sea) == len(SEA_ENTRIES)
    table = [None] * 256
    for index, colour in FIXED.items():
        table[index] = colour
    for index, colour in zip(SKY_ENTRIES, sky):
        table[index] = tuple(int(c) for c in colour)
    for index, colour in zip(GREEN_ENTRIES, greens):
        table[index] = tuple(int(c) for c in colour)
    for index, colour in zip(SEA_ENTRIES, sea):
        table[index] = tuple(int(c) for c in colour)

    background = list(table)
    background[SAND] = SAND_BACKGROUND
    background[BACKGROUND_WHITE] = PURE_WHITE
    sheet = list(table)
    sheet[SAND] = SKIN
    sheet[TRACE] = TRACE_PINK
    return background, sheet


def nearest_entry(table, colour, distance):
    best = min(range(len(table)), key=lambda i: (distance(table[i], colour), i))
    return best


def squared_rgb(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def abs_rgb(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


def check_tables(background, sheet):
    """Raises if the tables break a rule the program depends on."""
    assert len(background) == len(sheet) == 256
    assert background[0] == sheet[0] == (0, 0, 0)
    assert background[254] == background[255] == PURE_WHITE
    assert sheet[255] == PURE_WHITE
    assert [i for i, c in enumerate(sheet) if c == PURE_WHITE] == [255]
    assert len(set(sheet)) == 256, "a colour appears twice in the sheet's table"
    assert len(set(background[:254])) == 254 and PURE_WHITE not in background[:254]
    assert [i for i in range(256) if background[i] != sheet[i]] == [SAND, BACKGROUND_WHITE]
    for name, distance in (("squared", squared_rgb), ("absolute", abs_rgb)):
        own = distance(SAND_BACKGROUND, sheet[SAND])
        rivals = [i for i in range(256) if i != SAND and distance(SAND_BACKGROUND, sheet[i]) <= own]
        assert not rivals, f"sand is as near to entries {rivals} ({name} distance)"
    # Every background colour other than white and sand is held unchanged by
    # the sheet's table at the same entry.
    for i in range(254):
        if i != SAND:
            assert sheet[i] == background[i]

"""Draws the 32 x 32 program icon in the standard 16-colour table.

A white, grey-shaded creature with a long head, standing on two thin legs
on a yellow ground. Hard black outlines keep it readable at its real size.
"""

import numpy as np

# The standard 16-colour table, in its usual order.
TABLE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, OLIVE, SILVER, GREY, RED, YELLOW, WHITE = 0, 3, 7, 8, 9, 11, 15
SIZE = 32

_ys, _xs = np.mgrid[0:SIZE, 0:SIZE]
X, Y = _xs + 0.5, _ys + 0.5


def _ellipse(cx, cy, rx, ry):
    return ((X - cx) / rx) ** 2 + ((Y - cy) / ry) ** 2 <= 1.0


def _ring4(m):
    g = m.copy()
    g[1:] |= m[:-1]
    g[:-1] |= m[1:]
    g[:, 1:] |= m[:, :-1]
    g[:, :-1] |= m[:, 1:]
    return g & ~m


def draw_icon():
    """Returns (pixels 32 x 32 of indices 0-15, the 16-entry table)."""
    px = np.full((SIZE, SIZE), YELLOW, dtype=np.uint8)

    # the ground: a darker patch of shadow under the feet
    px[_ellipse(16.0, 29.0, 9.5, 2.0)] = OLIVE

    # legs: thin black lines with small feet
    for x in (13, 18):
        px[22:29, x] = BLACK
    px[28, 11:14] = BLACK
    px[28, 18:21] = BLACK

    # the long head-and-body, leaning a little forward
    # an egg-like outline: narrower at the crown, fuller below
    widen = np.clip(7.0 + 0.09 * (Y - 12.5), 0.0, None)
    body = ((X - 15.8) / widen) ** 2 + ((Y - 12.6) / 11.6) ** 2 <= 1.0
    px[_ring4(body)] = BLACK
    px[body] = WHITE
    # shading away from the light (upper left): silver, then grey at the rim
    shade = body & ~np.roll(np.roll(body, -2, axis=1), -2, axis=0)
    px[shade] = SILVER
    rim = body & ~np.roll(np.roll(body, -1, axis=1), -1, axis=0)
    px[rim] = GREY

    # eyes
    for ex in (12, 18):
        px[10:13, ex:ex + 2] = BLACK
    # cheeks and a small smile
    px[14, 10] = RED
    px[14, 21] = RED
    px[15, 15:17] = BLACK
    px[14, 14] = BLACK
    px[14, 17] = BLACK
    # a shine on the crown of the long head
    px[3, 12:14] = WHITE
    px[4, 11] = WHITE
    return px, list(TABLE)

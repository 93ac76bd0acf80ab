"""Draws the sprite sheet: 4 x 4 cells of 64 x 64, pure white around the figures.

Rows: 0 the boy swimming (two strokes facing left, then their mirror images),
1 the faint trace he leaves when he dives, 2 red ripple drawings, 3 the boy
floating face down. The figures are drawn as shapes on the pixel grid; each
shape gets a one-pixel black outline, so parts in front are outlined over
the parts behind them. Everything below a cell's water line is hidden, and
foam covers the seam.
"""

import numpy as np

import palette as P

CELL = 64
WATER = 47  # water line of the swimming and floating figures, in cell rows

SKIN = P.SAND          # entry 2: the sheet's skin colour
SKIN_SHADE = 4
SKIN_DEEP = 5
MOUTH = 6
CHEEK = 7
TRUNKS_SHADE = 8
TRUNKS_SHINE = 9
FOAM_SHADE = 10
DROP_SHINE = 11
TONGUE = 13
HAIR_SHINE = 1


def _grid():
    ys, xs = np.mgrid[0:CELL, 0:CELL]
    return xs + 0.5, ys + 0.5


X, Y = _grid()


def ellipse(cx, cy, rx, ry):
    return ((X - cx) / rx) ** 2 + ((Y - cy) / ry) ** 2 <= 1.0


def capsule(points, r):
    """A thick line through the points with round ends."""
    m = np.zeros((CELL, CELL), dtype=bool)
    for (x0, y0), (x1, y1) in zip(points[:-1], points[1:]):
        dx, dy = x1 - x0, y1 - y0
        t = np.clip(((X - x0) * dx + (Y - y0) * dy) / max(dx * dx + dy * dy, 1e-9), 0.0, 1.0)
        m |= (X - x0 - t * dx) ** 2 + (Y - y0 - t * dy) ** 2 <= r * r
    return m


def shift(m, dx, dy):
    out = np.zeros_like(m)
    h, w = m.shape
    ys0, ys1 = max(0, dy), min(h, h + dy)
    xs0, xs1 = max(0, dx), min(w, w + dx)
    out[ys0:ys1, xs0:xs1] = m[ys0 - dy:ys1 - dy, xs0 - dx:xs1 - dx]
    return out


def ring4(m):
    """Pixels next to m (left, right, above, below) but not in it."""
    grown = m | shift(m, 1, 0) | shift(m, -1, 0) | shift(m, 0, 1) | shift(m, 0, -1)
    return grown & ~m


def above_water(water=WATER):
    return Y < water


class Figure:
    """One cell being drawn, back to front."""

    def __init__(self, water=WATER):
        self.px = np.full((CELL, CELL), P.WHITE, dtype=np.uint8)
        self.water = water
        self.dry = above_water(water)

    def part(self, mask, fill, shade=None, shade_mask=None, outline=True):
        """Lays a filled shape with its outline over what is there. Only
        what is above the water shows; the outline stops at the water."""
        mask = mask & self.dry
        if outline:
            self.px[ring4(mask) & self.dry] = P.BLACK
        self.px[mask] = fill
        if shade is not None:
            if shade_mask is None:
                shade_mask = self.underside(mask)
            self.px[mask & shade_mask] = shade
        return mask

    @staticmethod
    def underside(mask, depth=2):
        """The lower-left rim of a shape, away from the sun (upper right)."""
        return mask & (~shift(mask, 0, -depth) | ~shift(mask, 1, -1))

    def put(self, points, index):
        for (x, y) in points:
            if 0 <= x < CELL and 0 <= y < CELL:
                self.px[y, x] = index

    def foam(self, x0, x1, rng, heavy=(), height=2):
        """Foam on the water line from x0 to x1: a thin broken line of light
        water in calm stretches, thick white foam around the points in
        `heavy` (x, reach) where he breaks the surface."""
        for x in range(max(0, x0), min(CELL, x1 + 1)):
            boost = max([max(0.0, 1.0 - abs(x - hx) / reach) for hx, reach in heavy] + [0.0])
            if boost < 0.3:
                r = rng.random()
                if r < 0.55:
                    self.px[self.water, x] = FOAM_SHADE
                elif r < 0.8:
                    self.px[self.water, x] = P.FOAM
                if self.px[self.water - 1, x] == P.WHITE and rng.random() < 0.3:
                    self.px[self.water - 1, x] = FOAM_SHADE
                continue
            top = self.water - int(round(boost * (height + 1) + rng.integers(0, 2)))
            for y in range(top, self.water + 1):
                self.px[y, x] = P.FOAM
            if rng.random() < 0.7:
                self.px[self.water + 1, x] = FOAM_SHADE
        return self

    def drops(self, points):
        """Water drops: a dark drop with a light glint above it."""
        for (x, y, big) in points:
            self.px[y, x] = P.DROPS
            if big:
                self.px[y + 1, x] = P.DROPS
                self.px[y, x] = DROP_SHINE


# ------------------------------------------------------------- the swimmer

def _head(f, cx=15.0, cy=37.5):
    """The boy's head, facing left: black hair on top and at the back, a
    happy face on the left."""
    head = ellipse(cx, cy, 9.6, 9.0) | ellipse(cx - 8.6, cy + 1.6, 1.6, 1.4)  # nose
    f.part(head, SKIN)
    # skin shading under the chin
    f.px[head & f.dry & (Y > cy + 6.0) & (X > cx - 6)] = SKIN_SHADE
    # hair: a cap over the top and the back of the head, with a fringe
    fringe = cy - 3.0 + 1.3 * np.sin((X - cx) * 1.25)
    hair = head & ((Y < fringe) & (X > cx - 8.0) | (X > cx + 2.5) & (Y < cy + 6.0 - 0.9 * (X - cx - 2.5))
                   | (X > cx + 5.0) & (Y < cy + 7.5))
    hair |= ellipse(cx + 2.0, cy - 8.8, 6.5, 2.0) & ~head & shift(head, 0, 1)
    f.px[hair & f.dry] = P.BLACK
    f.px[ring4(hair) & ~head & f.dry] = P.BLACK
    f.put([(int(cx + 2), int(cy - 7)), (int(cx + 3), int(cy - 7)), (int(cx + 4), int(cy - 6))], HAIR_SHINE)
    # ear, in front of the hair
    ix, iy = int(cx + 3), int(cy + 1)
    f.put([(ix, iy - 1), (ix + 1, iy - 1), (ix - 1, iy), (ix + 2, iy), (ix - 1, iy + 1), (ix + 2, iy + 1),
           (ix, iy + 2), (ix + 1, iy + 2)], P.BLACK)
    f.put([(ix, iy), (ix + 1, iy), (ix, iy + 1)], SKIN)
    f.put([(ix + 1, iy + 1)], SKIN_DEEP)
    # eye: a tall dot with a glint
    ex, ey = int(cx - 5), int(cy - 2)
    f.put([(ex, ey), (ex, ey + 1), (ex, ey + 2), (ex + 1, ey), (ex + 1, ey + 1), (ex + 1, ey + 2)], P.BLACK)
    f.put([(ex + 1, ey)], P.FOAM)
    # open smile
    mx, my = int(cx - 7), int(cy + 3)
    f.put([(mx, my), (mx + 1, my), (mx + 2, my), (mx + 3, my), (mx + 4, my)], P.BLACK)
    f.put([(mx + 1, my + 1), (mx + 2, my + 1), (mx + 3, my + 1)], MOUTH)
    f.put([(mx + 2, my + 2)], TONGUE)
    f.put([(mx, my + 1), (mx + 1, my + 2), (mx + 3, my + 2), (mx + 4, my + 1), (mx + 2, my + 3)], P.BLACK)
    # cheek
    f.put([(mx + 6, my), (mx + 7, my)], CHEEK)
    return head


def _body(f):
    """Back, trunks and legs, lying along the water."""
    back = ellipse(32.0, 47.0, 13.0, 5.2) | capsule([(21.0, 44.0), (27.0, 45.0)], 3.2)
    f.part(back, SKIN, SKIN_SHADE)
    trunks = ellipse(44.0, 46.5, 6.5, 5.0)
    f.part(trunks, P.TRUNKS, TRUNKS_SHADE)
    f.px[trunks & f.dry & ellipse(45.5, 43.5, 2.5, 1.2)] = TRUNKS_SHINE
    return back, trunks


def _swimmer(stroke, seed):
    rng = np.random.default_rng(seed)
    f = Figure()
    if stroke == 0:
        # near foot kicking up behind
        f.part(capsule([(49.0, 46.0), (55.0, 45.0), (59.5, 41.0)], 2.1), SKIN, SKIN_SHADE)
        _body(f)
        _head(f)
        # near arm swinging over, elbow high, hand reaching ahead
        arm = capsule([(25.0, 41.0), (29.5, 27.0)], 2.4) | capsule([(29.5, 27.0), (19.0, 22.5)], 2.1)
        arm |= ellipse(16.5, 22.0, 2.7, 2.4)
        f.part(arm, SKIN, SKIN_SHADE)
        f.foam(2, 62, rng, heavy=[(5, 7), (58, 7)])
        f.drops([(34, 30, True), (36, 35, False), (24, 29, False), (12, 25, True), (61, 36, True),
                 (57, 36, False)])
        f.put([(62, 42), (61, 41), (62, 44), (56, 43)], P.FOAM)
    else:
        # far arm's elbow coming out of the water behind
        f.part(capsule([(32.0, 46.0), (37.0, 38.5), (42.0, 41.5)], 2.2), SKIN, SKIN_SHADE)
        _body(f)
        f.part(capsule([(49.0, 46.0), (56.0, 44.5)], 2.1), SKIN, SKIN_SHADE)
        # near arm stretched forward along the water
        f.part(capsule([(20.0, 45.5), (10.0, 45.5), (3.5, 46.0)], 2.0), SKIN, SKIN_SHADE)
        _head(f, cy=37.0)
        f.foam(1, 61, rng, heavy=[(3, 6), (32, 4), (58, 5)])
        f.put([(1, 42), (2, 41), (3, 42), (4, 40)], P.FOAM)
        f.drops([(39, 32, True), (44, 34, False), (35, 33, False), (60, 40, True), (6, 38, True),
                 (2, 37, False)])
        f.put([(59, 43), (61, 44), (62, 42)], P.FOAM)
    return f.px


def _floating(seed):
    """Lying flat and still, face down, head on the left."""
    rng = np.random.default_rng(seed)
    f = Figure(water=48)
    f.part(capsule([(3.5, 47.5), (12.0, 47.0)], 1.6), SKIN, SKIN_SHADE)        # arm ahead
    f.part(capsule([(47.0, 48.0), (60.0, 47.5)], 2.2), SKIN, SKIN_SHADE)       # legs
    f.part(ellipse(32.0, 48.5, 13.0, 4.3), SKIN, SKIN_SHADE)                   # back
    trunks = f.part(ellipse(44.5, 48.0, 6.0, 4.4), P.TRUNKS, TRUNKS_SHADE)
    f.px[trunks & ellipse(46.0, 45.5, 2.0, 1.0)] = TRUNKS_SHINE
    f.part(ellipse(15.0, 48.0, 8.0, 6.2), P.BLACK)                              # back of the head
    f.put([(16, 43), (17, 43), (18, 44)], HAIR_SHINE)
    f.part(ellipse(21.0, 46.5, 1.4, 1.4), SKIN, None)                         # ear
    for x in range(1, 63):
        if f.px[f.water - 1, x] == P.WHITE and rng.random() < 0.25:
            f.px[f.water - 1, x] = FOAM_SHADE
    f.foam(1, 62, rng, heavy=[(15, 10), (45, 8)], height=0)
    f.drops([(9, 45, False), (27, 41, True), (56, 43, False)])
    return f.px


# ------------------------------------------------------------ row 1 and 2

def _ring_pixels(cx, cy, rx, ry):
    """The pixels of a one-pixel ellipse outline."""
    inside = ((X - cx) / rx) ** 2 + ((Y - cy) / ry) ** 2 <= 1.0
    return inside & ~(shift(inside, 1, 0) & shift(inside, -1, 0) & shift(inside, 0, 1) & shift(inside, 0, -1))


# The trace of row 1, as (x, y) pixels of each of its two frames: a small
# broken ring where he went down, and bubbles rising from it.
TRACE_FRAMES = (
    [(x, 45) for x in range(28, 33)] + [(26, 46), (27, 46), (33, 46), (34, 46)]
    + [(x, 47) for x in range(28, 33)] + [(29, 42), (31, 43), (32, 40), (30, 37)],
    [(x, 45) for x in (27, 28, 29, 31, 32, 33)] + [(25, 46), (35, 46)]
    + [(x, 47) for x in (27, 28, 30, 31, 32, 33)] + [(28, 42), (33, 41), (31, 38), (30, 35), (35, 43)],
)


def _trace(variant):
    """What is left when he has gone under: a faint ring and a few bubbles."""
    px = np.full((CELL, CELL), P.WHITE, dtype=np.uint8)
    for x, y in TRACE_FRAMES[variant]:
        px[y, x] = P.TRACE
    return px


def _bubble(px, x, y, big):
    """A small round bubble outline with its top-left corner at (x, y)."""
    if big:  # 4 x 4, the corners left out
        pts = [(x + 1, y), (x + 2, y), (x, y + 1), (x + 3, y + 1), (x, y + 2), (x + 3, y + 2),
               (x + 1, y + 3), (x + 2, y + 3)]
    else:    # 3 x 3 diamond
        pts = [(x + 1, y), (x, y + 1), (x + 2, y + 1), (x + 1, y + 2)]
    for bx, by in pts:
        px[by, bx] = P.RED


# Row 2: a red ring on the water where he went down, and bubbles rising from
# it, different in every frame: (ring centre x, y, half width, half height),
# then the bubbles as (x, y, big).
RIPPLES = (
    ((31.0, 48.5, 11.4, 2.8), [(25, 42, True), (32, 43, False), (29, 40, False), (35, 41, False)]),
    ((31.0, 48.5, 12.4, 3.0), [(27, 41, True), (34, 41, True), (22, 43, False)]),
    ((31.0, 47.5, 13.6, 3.0), [(32, 40, True), (26, 41, True), (38, 42, False), (21, 42, False)]),
    ((31.0, 47.5, 15.0, 3.1), [(29, 40, True), (36, 41, True), (22, 41, True)]),
)


def _ripples(variant):
    """Red rings on the water where he went down, bubbles rising."""
    px = np.full((CELL, CELL), P.WHITE, dtype=np.uint8)
    ring, bubbles = RIPPLES[variant]
    px[_ring_pixels(*ring)] = P.RED
    for x, y, big in bubbles:
        _bubble(px, x, y, big)
    return px


# ------------------------------------------------------------ the sheet

def draw_sheet():
    sheet = np.full((4 * CELL, 4 * CELL), P.WHITE, dtype=np.uint8)

    def put(col, row, cell):
        sheet[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL] = cell

    stroke0, stroke1 = _swimmer(0, 21), _swimmer(1, 22)
    put(0, 0, stroke0)
    put(1, 0, stroke1)
    put(2, 0, stroke1[:, ::-1])
    put(3, 0, stroke0[:, ::-1])

    trace0, trace1 = _trace(0), _trace(1)
    put(0, 1, trace0)
    put(1, 1, trace1)
    put(2, 1, trace0)
    put(3, 1, trace1)

    for col in range(4):
        put(col, 2, _ripples(col))

    still = _floating(31)
    bobbed = np.full_like(still, P.WHITE)
    bobbed[:-1] = still[1:]
    put(0, 3, still)
    put(1, 3, bobbed)
    put(2, 3, still)
    put(3, 3, bobbed)

    for row in range(4):
        for col in range(4):
            cell = sheet[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL]
            figure = np.nonzero(cell != P.WHITE)
            assert len(figure[0]) and figure[0].min() >= 18, (row, col)
            assert (cell[:, 0] == P.WHITE).all() and (cell[:, -1] == P.WHITE).all(), (row, col)
            assert (cell[-1] == P.WHITE).all(), (row, col)
    return sheet

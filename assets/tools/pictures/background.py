"""Paints the seaside background in full colour.

Everything is drawn at SUPER times the final size and averaged down, which
gives soft, anti-aliased edges. The result is the colour picture plus a map
that says which part of the scene each final pixel belongs to; the quantiser
gives each part its own run of colour-table entries.
"""

import numpy as np

SIZE = 512
SUPER = 3

SKY, ISLAND, SEA = 0, 1, 2

SUN = (456.0, 80.0)
SAND_COUNT = 22


def sea_edge(x):
    """Height of the sea's upper edge at column x (may be fractional).

    A shallow arc: 366 at the left edge, flat at 386 from 180 to 320, 361 at
    the right edge, with no kink where the pieces meet.
    """
    x = np.asarray(x, dtype=np.float64)
    left = 386.0 - 20.0 * np.clip(1.0 - x / 180.0, 0.0, None) ** 2
    right = 386.0 - 25.0 * np.clip((x - 320.0) / 191.0, 0.0, None) ** 2
    return np.where(x < 180.0, left, np.where(x > 320.0, right, 386.0))


def sea_edge_rows():
    """First sea row of every column of the final picture."""
    return np.ceil(sea_edge(np.arange(SIZE) + 0.5) - 0.5).astype(int)


def _grid():
    coords = (np.arange(SIZE * SUPER, dtype=np.float32) + 0.5) / SUPER
    return np.meshgrid(coords, coords)  # x, y


def _lerp_stops(t, stops):
    """Piecewise-linear colour ramp. stops: [(t, (r, g, b)), ...] sorted by t."""
    ts = np.array([s[0] for s in stops], dtype=np.float32)
    cols = np.array([s[1] for s in stops], dtype=np.float32)
    out = np.empty(t.shape + (3,), dtype=np.float32)
    for c in range(3):
        out[..., c] = np.interp(t, ts, cols[:, c])
    return out


def _smoothstep(e0, e1, v):
    t = np.clip((v - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def _over(img, colour, alpha):
    """Lays colour with coverage alpha over img (in place)."""
    a = alpha[..., None]
    img *= 1.0 - a
    img += a * np.asarray(colour, dtype=np.float32)


def _value_noise(shape, cell, rng):
    """Smooth random field in 0..1 with features about `cell` samples wide."""
    h, w = shape
    gh, gw = int(h / cell) + 3, int(w / cell) + 3
    grid = rng.random((gh, gw)).astype(np.float32)
    ys = np.arange(h, dtype=np.float32) / cell
    xs = np.arange(w, dtype=np.float32) / cell
    y0 = ys.astype(int)
    x0 = xs.astype(int)
    fy = _smoothstep(0.0, 1.0, ys - y0)[:, None]
    fx = _smoothstep(0.0, 1.0, xs - x0)[None, :]
    a = grid[y0][:, x0]
    b = grid[y0][:, x0 + 1]
    c = grid[y0 + 1][:, x0]
    d = grid[y0 + 1][:, x0 + 1]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


# --------------------------------------------------------------------- sky

def _paint_sky(img, x, y):
    horizon = sea_edge(x)
    t = y / horizon
    img[:] = _lerp_stops(t, [
        (0.00, (26, 24, 226)),
        (0.35, (33, 33, 255)),
        (0.70, (40, 48, 255)),
        (0.90, (70, 92, 255)),
        (1.00, (112, 140, 255)),
    ])
    # A wide soft brightening toward the sun.
    d = np.hypot(x - SUN[0], y - SUN[1])
    _over(img, (120, 110, 255), 0.28 * np.exp(-(d / 150.0) ** 2))


def _paint_sun(img, x, y):
    d = np.hypot(x - SUN[0], y - SUN[1])
    _over(img, (150, 90, 255), 0.80 * np.exp(-(d / 34.0) ** 2))       # violet halo
    ring = np.exp(-((d - 44.0) / 3.5) ** 2)
    _over(img, (190, 140, 255), 0.22 * ring)                           # halo ring
    _over(img, (226, 200, 255), 0.95 * np.exp(-(d / 15.0) ** 2.2))    # inner glow
    _over(img, (255, 255, 255), np.clip(8.5 - d, 0.0, 1.0))           # the disc


def _paint_flares(img, x, y):
    sx, sy = SUN
    cx, cy = 256.0, 256.0
    # (distance along the line from the sun through the middle, radius, tint, strength, ringed)
    flares = [
        (0.36, 6.0, (220, 180, 255), 0.30, False),
        (0.60, 15.0, (150, 210, 255), 0.12, True),
        (0.86, 9.0, (220, 170, 255), 0.16, False),
        (1.02, 4.0, (240, 220, 255), 0.30, False),
        (1.26, 27.0, (140, 200, 255), 0.10, True),
        (1.55, 15.0, (200, 150, 255), 0.13, True),
    ]
    for t, r, tint, strength, ringed in flares:
        fx = sx + t * (cx - sx)
        fy = sy + t * (cy - sy)
        d = np.hypot(x - fx, y - fy)
        disc = np.clip(r - d + 0.5, 0.0, 1.0)
        alpha = strength * disc * (0.55 + 0.45 * (d / r) ** 2)
        if ringed:
            alpha = alpha + strength * 1.2 * np.exp(-((d - r) / 1.2) ** 2)
        _over(img, tint, np.clip(alpha, 0.0, 1.0))


# ------------------------------------------------------------------ clouds

# Puffs of each cloud as (x, y, radius), drawn back to front.
RIGHT_CLOUD = [
    # the broad base, hidden behind the island at the bottom
    (360, 362, 22), (392, 352, 28), (430, 350, 30), (470, 352, 30), (505, 350, 28),
    (350, 372, 14),
    # the body
    (405, 318, 28), (445, 300, 34), (490, 300, 34), (520, 310, 30),
    (382, 334, 20),
    # the tower
    (430, 258, 28), (470, 244, 34), (508, 250, 30),
    (452, 214, 26), (492, 200, 30), (520, 214, 24),
    # the crown
    (470, 170, 24), (500, 156, 26), (448, 180, 18), (486, 138, 18), (512, 142, 16),
    # puffs in front that break up the outline
    (418, 286, 16), (398, 302, 12), (436, 232, 14), (462, 190, 12),
    (372, 348, 16), (410, 340, 18), (455, 334, 20),
]

LEFT_CLOUD = [
    (-10, 20, 60), (50, -10, 60), (110, -20, 50), (150, 10, 26),
    (30, 70, 46), (86, 60, 40), (128, 44, 32), (156, 34, 18),
    (-6, 104, 40), (40, 112, 30), (80, 100, 26), (112, 82, 22), (140, 68, 16),
    (14, 128, 20), (58, 128, 16), (100, 112, 14),
]

LIGHT = np.array([0.50, -0.62, 0.60], dtype=np.float32)
LIGHT /= np.linalg.norm(LIGHT)


def _box_blur(a, radius):
    """Three box passes per axis: close to a Gaussian, cheap in numpy."""
    for axis in (0, 1):
        for _ in range(3):
            c = np.cumsum(np.pad(a, [(radius + 1, radius) if ax == axis else (0, 0)
                                     for ax in range(a.ndim)], mode="edge"), axis=axis)
            hi = np.take(c, np.arange(2 * radius + 1, c.shape[axis]), axis=axis)
            lo = np.take(c, np.arange(0, c.shape[axis] - 2 * radius - 1), axis=axis)
            a = (hi - lo) / (2 * radius + 1)
    return a


def _paint_cloud(img, x, y, puffs, base_y, rng):
    """A cumulus made of round puffs that melt into one soft body.

    The puffs build a height field (each a half-sphere); its slope, slightly
    smoothed, is lit from the sun's side, so the cloud gets bright crowns,
    soft creases between puffs and a greyer underside.
    """
    ragged = (_value_noise(x.shape, 3.0 * SUPER, rng) - 0.5) * 2.4
    # Smooth union of the half-spheres (log-sum-exp), so puffs melt together
    # with soft creases instead of sharp seams.
    k = 0.22
    total = np.zeros(x.shape, dtype=np.float64)
    inside = np.full(x.shape, -1e9, dtype=np.float32)
    for (px, py, r) in puffs:
        d2 = (x - px) ** 2 + (y - py) ** 2
        h = np.sqrt(np.clip(r * r - d2, 0.0, None))
        total += np.where(d2 < r * r, np.exp(k * (h - 60.0)), 0.0)
        inside = np.maximum(inside, r + ragged - np.sqrt(d2))
    cover = np.clip(inside * SUPER / 2.0 + 0.5, 0.0, 1.0)
    if not cover.any():
        return
    height = (np.log(np.maximum(total, 1e-30)) / k + 60.0).astype(np.float32)
    height = np.clip(height, 0.0, None)
    smooth = _box_blur(height, int(1.5 * SUPER))
    gy, gx = np.gradient(smooth)
    gx *= SUPER
    gy *= SUPER
    n = np.stack([-gx, -gy, np.ones_like(gx)], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    lambert = np.clip(n @ LIGHT, 0.0, 1.0)
    # Creases and hollows between puffs get less light.
    hollow = np.clip((_box_blur(height, int(8 * SUPER)) - smooth) / 14.0, 0.0, 1.0)
    lambert = lambert * (1.0 - 0.45 * hollow)
    up = np.clip((base_y - y) / 160.0, 0.0, 1.0)
    grain = _value_noise(x.shape, 6.0 * SUPER, rng) - 0.5
    light = np.clip(0.05 + 0.95 * lambert + 0.20 * up + 0.08 * grain, 0.0, 1.0)
    lit = np.array((255, 255, 255), dtype=np.float32)
    mid = np.array((222, 226, 252), dtype=np.float32)
    shade = np.array((156, 160, 226), dtype=np.float32)
    l = light[..., None]
    colour = np.where(l > 0.55,
                      mid + (lit - mid) * np.clip((l - 0.55) / 0.3, 0.0, 1.0),
                      shade + (mid - shade) * (l / 0.55))
    a = cover[..., None]
    img *= 1.0 - a
    img += colour * a


# ----------------------------------------------------------------- islands

# Each island: the land's outline as (x, height above the water) points, and
# the stretch of it that is wooded.
LEFT_ISLAND = (
    [(62, 0), (66, 5), (72, 10), (80, 13), (88, 13), (96, 9), (101, 5), (105, 0)],
    (66, 101),
)
RIGHT_ISLAND = (
    [(326, 0), (334, 3), (346, 6), (362, 8), (380, 7), (400, 9), (420, 8),
     (440, 11), (458, 12), (472, 10), (482, 6), (490, 4), (498, 2), (504, 0)],
    (332, 484),
)


def _trees(outline, wood, rng):
    """Bush and tree crowns along a coast: (x, y, radius), back row first."""
    xs = [p[0] for p in outline]
    hs = [p[1] for p in outline]
    crowns = []
    for row, (lift, size) in enumerate(((2.0, 1.0), (0.0, 0.85))):
        x = wood[0] + rng.random() * 2
        while x < wood[1]:
            land = float(np.interp(x, xs, hs))
            r = (2.2 + 0.18 * land + 1.2 * rng.random()) * size
            y = float(sea_edge(x)) - land + 0.3 * r - lift - rng.random()
            crowns.append((x, y, r, row))
            x += r * (0.9 + 0.6 * rng.random())
    return crowns


GRASS_LIT = np.array((150, 238, 92), dtype=np.float32)
GRASS = np.array((62, 200, 64), dtype=np.float32)
GRASS_SHADE = np.array((20, 124, 60), dtype=np.float32)


def _land_height(x, outline):
    xs = [p[0] for p in outline]
    hs = [p[1] for p in outline]
    inside = (x >= xs[0]) & (x <= xs[-1])
    return np.where(inside, np.interp(x, xs, hs), -1.0)


def _paint_islands(img, x, y, rng):
    """Two green islands on the horizon, wooded, lit from the sun's side."""
    edge = sea_edge(x)
    cover_all = np.zeros(x.shape, dtype=np.float32)
    for outline, wood in (LEFT_ISLAND, RIGHT_ISLAND):
        land = _land_height(x, outline)
        top = edge - land
        cover = np.clip((y - top) * SUPER / 1.5 + 0.5, 0.0, 1.0) * (land >= 0)
        t = np.clip((y - top) / 8.0, 0.0, 1.0)[..., None]
        colour = GRASS + (GRASS_SHADE - GRASS) * t
        a = cover[..., None]
        img *= 1.0 - a
        img += colour * a
        cover_all = np.maximum(cover_all, cover)
        for (tx, ty, r, row) in _trees(outline, wood, rng):
            box = (np.abs(x - tx) < r + 1) & (np.abs(y - ty) < r + 1)
            bx, by = x[box], y[box]
            d = np.hypot(bx - tx, by - ty)
            c = np.clip((r - d) * SUPER / 1.2 + 0.5, 0.0, 1.0)
            nx, ny = (bx - tx) / r, (by - ty) / r
            nz = np.sqrt(np.clip(1.0 - nx * nx - ny * ny, 0.0, 1.0))
            lam = np.clip(nx * 0.55 - ny * 0.6 + nz * 0.58, 0.0, 1.0)
            lam = (0.25 + 0.6 * lam - 0.15 * (1 - row))[:, None]
            col = np.where(lam > 0.5, GRASS + (GRASS_LIT - GRASS) * ((lam - 0.5) / 0.5),
                           GRASS_SHADE + (GRASS - GRASS_SHADE) * (np.clip(lam, 0, 1) / 0.5))
            ys, xs = np.nonzero(box)
            cc = c[:, None]
            img[ys, xs] = img[ys, xs] * (1.0 - cc) + col * cc
            cover_all[ys, xs] = np.maximum(cover_all[ys, xs], c)
    return cover_all * (y < edge + 1)


# --------------------------------------------------------------------- sea

def _paint_sea(img, x, y, rng):
    edge = sea_edge(x)
    depth = np.clip((y - edge) / (SIZE - edge), 0.0, 1.0)
    sea = _lerp_stops(depth, [
        (0.00, (92, 206, 214)),
        (0.05, (48, 172, 196)),
        (0.30, (24, 134, 176)),
        (0.65, (12, 92, 140)),
        (1.00, (6, 58, 104)),
    ])
    # Wave streaks: short light dashes, smaller and closer toward the horizon.
    waves = np.zeros(x.shape, dtype=np.float32)
    for _ in range(900):
        wy = 386.0 + (SIZE - 386.0) * rng.random() ** 1.6
        wx = rng.random() * SIZE
        k = (wy - 366.0) / (SIZE - 366.0)
        length = 3.0 + 26.0 * k * (0.5 + rng.random())
        thick = 0.5 + 1.1 * k
        glint = np.exp(-((wx - SUN[0]) / 40.0) ** 2) * (1.0 - k)
        strength = (0.10 + 0.22 * rng.random()) * (1.0 - 0.5 * k) + 0.35 * glint
        box = (np.abs(x - wx) < length + 1) & (np.abs(y - wy) < thick + 1)
        if not box.any():
            continue
        e = ((x[box] - wx) / length) ** 2 + ((y[box] - wy) / thick) ** 2
        waves[box] = np.maximum(waves[box], strength * np.clip(1.0 - e, 0.0, 1.0))
    # dark troughs under some of the dashes
    troughs = np.roll(waves, 2 * SUPER, axis=0) * 0.6
    img_sea = sea * (1.0 - 0.35 * troughs[..., None])
    img_sea = img_sea + (np.array((200, 240, 245), dtype=np.float32) - img_sea) * waves[..., None]
    # The faint ring at the lower left, where something broke the surface.
    for (cx, cy, rx, ry, s) in ((104.0, 462.0, 58.0, 17.0, 0.22), (104.0, 462.0, 33.0, 9.5, 0.14)):
        d = np.hypot((x - cx) / rx, (y - cy) / ry)
        ring = np.exp(-((d - 1.0) * rx / 1.6) ** 2)
        img_sea = img_sea + (np.array((170, 230, 240), dtype=np.float32) - img_sea) * (s * ring)[..., None]
    # A thin bright rim where the sea meets the sky.
    rim = np.exp(-((y - edge) / 1.0) ** 2)
    img_sea = img_sea + (np.array((160, 232, 236), dtype=np.float32) - img_sea) * (0.5 * rim)[..., None]
    below = y >= edge
    img[below] = img_sea[below]


# ------------------------------------------------------------------ whole

def _downsample(a):
    h, w = a.shape[:2]
    return a.reshape(h // SUPER, SUPER, w // SUPER, SUPER, *a.shape[2:]).mean(axis=(1, 3))


def sand_pixels(island_cover, edge_rows):
    """The sunlit beach at the eastern tip of the long island.

    Exactly SAND_COUNT pixels on the island's last two rows above the water:
    13 on the water's edge (x 483 to 495) and 9 above them (x 485 to 493).
    """
    sand = np.zeros((SIZE, SIZE), dtype=bool)
    for layer, (x0, x1) in enumerate(((483, 495), (485, 493))):
        for x in range(x0, x1 + 1):
            sand[edge_rows[x] - 1 - layer, x] = True
    assert sand.sum() == SAND_COUNT
    assert (island_cover[sand] > 0.5).all(), "the beach must lie on the island"
    return sand


def render(seed=7):
    """Returns (rgb, part, sand): colour picture 512 x 512 x 3 (floats 0..255),
    the part each pixel belongs to (SKY, ISLAND, SEA), and the beach mask."""
    rng = np.random.default_rng(seed)
    x, y = _grid()
    img = np.zeros(x.shape + (3,), dtype=np.float32)
    _paint_sky(img, x, y)
    _paint_sun(img, x, y)
    _paint_cloud(img, x, y, RIGHT_CLOUD, 380.0, rng)
    _paint_cloud(img, x, y, LEFT_CLOUD, 150.0, rng)
    _paint_flares(img, x, y)
    island = _paint_islands(img, x, y, rng)
    _paint_sea(img, x, y, rng)

    rgb = np.clip(_downsample(img), 0.0, 255.0)
    island_cover = _downsample(island)

    edge_rows = sea_edge_rows()
    rows = np.arange(SIZE)[:, None]
    part = np.full((SIZE, SIZE), SKY, dtype=np.int8)
    part[island_cover > 0.5] = ISLAND
    part[rows >= edge_rows[None, :]] = SEA
    sand = sand_pixels(np.where(part == ISLAND, island_cover, 0.0), edge_rows)
    return rgb, part, sand

"""Chooses colour-table entries for a full-colour picture and maps it onto them."""

import numpy as np

# 4 x 4 ordered-dither thresholds, centred on zero.
BAYER4 = (np.array([[0, 8, 2, 10],
                    [12, 4, 14, 6],
                    [3, 11, 1, 9],
                    [15, 7, 13, 5]], dtype=np.float32) + 0.5) / 16.0 - 0.5


def kmeans(colours, count, fixed=(), seed=1, rounds=40):
    """Picks `count` colours that represent `colours` (N x 3) well.

    Works on the distinct colours with their frequencies. `fixed` colours take
    part in the assignment (pixels near them need no new entry) but are not
    moved or returned. Returns a list of `count` distinct integer (r, g, b).
    """
    rng = np.random.default_rng(seed)
    pts = np.round(np.asarray(colours, dtype=np.float64)).astype(np.int64)
    keys, weights = np.unique(pts[:, 0] * 65536 + pts[:, 1] * 256 + pts[:, 2], return_counts=True)
    data = np.stack([keys // 65536, (keys // 256) % 256, keys % 256], axis=1).astype(np.float64)
    w = weights.astype(np.float64)
    fixed = np.asarray(fixed, dtype=np.float64).reshape(-1, 3)

    # k-means++ seeding, weighted by frequency
    centres = [data[rng.choice(len(data), p=w / w.sum())]]
    best = ((data - centres[0]) ** 2).sum(1)
    if len(fixed):
        best = np.minimum(best, ((data[:, None, :] - fixed[None]) ** 2).sum(2).min(1))
    while len(centres) < count:
        p = w * best
        if p.sum() <= 0:
            p = w
        c = data[rng.choice(len(data), p=p / p.sum())]
        centres.append(c)
        best = np.minimum(best, ((data - c) ** 2).sum(1))
    centres = np.array(centres)

    for _ in range(rounds):
        allc = np.vstack([centres, fixed]) if len(fixed) else centres
        d = ((data[:, None, :] - allc[None]) ** 2).sum(2)
        label = d.argmin(1)
        moved = centres.copy()
        for k in range(count):
            sel = label == k
            if sel.any():
                moved[k] = (data[sel] * w[sel, None]).sum(0) / w[sel].sum()
            else:  # an idle centre goes to the worst-served colour
                moved[k] = data[(w * d.min(1)).argmax()]
        if np.abs(moved - centres).max() < 0.05:
            centres = moved
            break
        centres = moved
    return [tuple(int(v) for v in np.clip(np.round(c), 0, 255)) for c in centres]


def make_distinct(colours, taken):
    """Moves colours by the smallest step needed so that none equals another
    or one of `taken`."""
    steps = sorted(((dr, dg, db) for dr in (-1, 0, 1) for dg in (-1, 0, 1) for db in (-1, 0, 1)),
                   key=lambda s: (abs(s[0]) + abs(s[1]) + abs(s[2]), s))
    used = set(tuple(t) for t in taken)
    out = []
    for c in colours:
        for radius in (1, 2, 3):
            for dr, dg, db in steps:
                cand = tuple(min(255, max(0, v + radius * d)) if (dr, dg, db) != (0, 0, 0) else v
                             for v, d in zip(c, (dr, dg, db)))
                if cand not in used:
                    break
            else:
                continue
            break
        else:
            raise ValueError(f"no free colour near {c}")
        used.add(cand)
        out.append(cand)
    return out


def map_pixels(rgb, mask, table, entries, dither=0.0):
    """Writes into a new index array the nearest of `entries` for each pixel
    of rgb under mask. dither: ordered-dither amplitude in colour units."""
    h, w = mask.shape
    ys, xs = np.nonzero(mask)
    px = rgb[ys, xs].astype(np.float32)
    if dither:
        px = px + dither * BAYER4[ys % 4, xs % 4][:, None]
    pal = np.array([table[e] for e in entries], dtype=np.float32)
    out = np.empty(len(px), dtype=np.int64)
    for start in range(0, len(px), 65536):
        chunk = px[start:start + 65536]
        d = ((chunk[:, None, :] - pal[None]) ** 2).sum(2)
        out[start:start + 65536] = np.asarray(entries)[d.argmin(1)]
    return ys, xs, out

#!/usr/bin/python3
"""Draws the program's three pictures and writes them as BMP files.

    /usr/bin/python3 assets/tools/pictures/make_pictures.py [--previews]

Writes assets/bak.bmp, assets/hito.bmp, assets/icon.bmp and
docs/scene-composed.png; with --previews also PNGs at 1x and 3x under
assets/preview/ for looking at. The output is the same on every run.
"""

import argparse
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import background  # noqa: E402
import bmp  # noqa: E402
import icon  # noqa: E402
import palette  # noqa: E402
import quantize  # noqa: E402
import sprites  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def quantize_background():
    """The background as indices, and the background's free table colours."""
    rgb, part, sand = background.render()
    sky_px = rgb[(part == background.SKY)]
    island_px = rgb[(part == background.ISLAND) & ~sand]
    sea_px = rgb[part == background.SEA]

    fixed_sky = [palette.PURE_WHITE, palette.FIXED[palette.FOAM]]
    sky = quantize.kmeans(sky_px, len(palette.SKY_ENTRIES), fixed=fixed_sky, seed=11)
    greens = quantize.kmeans(island_px, len(palette.GREEN_ENTRIES), seed=12)
    sea = quantize.kmeans(sea_px, len(palette.SEA_ENTRIES), seed=13)

    taken = list(palette.FIXED.values()) + [palette.SAND_BACKGROUND, palette.SKIN, palette.TRACE_PINK]
    sky = quantize.make_distinct(sky, taken)
    greens = quantize.make_distinct(greens, taken + sky)
    sea = quantize.make_distinct(sea, taken + sky + greens)
    bak_table, hito_table = palette.tables(sky, greens, sea)

    index = np.zeros((background.SIZE, background.SIZE), dtype=np.uint8)
    sky_entries = palette.SKY_ENTRIES + [palette.BACKGROUND_WHITE, palette.FOAM]
    jobs = [
        (part == background.SKY, sky_entries, 1.5),
        ((part == background.ISLAND) & ~sand, palette.GREEN_ENTRIES + sky_entries, 0.0),
        (part == background.SEA, palette.SEA_ENTRIES, 2.0),
    ]
    for mask, entries, dither in jobs:
        ys, xs, idx = quantize.map_pixels(rgb, mask, bak_table, entries, dither)
        index[ys, xs] = idx
    index[sand] = palette.SAND
    return index, bak_table, hito_table, rgb


def to_rgb(index, table):
    return np.array(table, dtype=np.uint8)[index]


def save_png(path, rgb, scale=1):
    from PIL import Image
    img = Image.fromarray(rgb)
    if scale != 1:
        img = img.resize((img.width * scale, img.height * scale), Image.NEAREST)
    img.save(path, optimize=True)


def compose(bak_index, bak_table, hito_table, sheet, placements):
    """The scene as the program shows it: the background re-expressed in the
    sheet's table, with sheet cells laid over it (pure white is transparent)."""
    scene = to_rgb(remap_to_table(bak_index, bak_table, hito_table), hito_table)
    sheet_rgb = to_rgb(sheet, hito_table)
    for (col, row, x, y) in placements:
        cell = sheet[64 * row:64 * row + 64, 64 * col:64 * col + 64]
        cell_rgb = sheet_rgb[64 * row:64 * row + 64, 64 * col:64 * col + 64]
        h = min(64, 512 - y)
        w = min(64, 512 - x)
        opaque = cell[:h, :w] != palette.WHITE
        region = scene[y:y + h, x:x + w]
        region[opaque] = cell_rgb[:h, :w][opaque]
    return scene


def remap_to_table(index, old_table, new_table):
    """Re-expresses indexed pixels in another table: a colour the new table
    holds keeps it, any other takes the nearest (squared RGB distance)."""
    new = np.array(new_table, dtype=np.int64)
    lookup = np.zeros(256, dtype=np.uint8)
    for i, colour in enumerate(old_table):
        exact = [j for j, c in enumerate(new_table) if c == colour]
        if exact:
            lookup[i] = exact[0]
        else:
            lookup[i] = int(((new - np.array(colour)) ** 2).sum(1).argmin())
    return lookup[index]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--previews", action="store_true", help="also write look-see PNGs")
    args = parser.parse_args()

    bak_index, bak_table, hito_table, _ = quantize_background()
    palette.check_tables(bak_table, hito_table)
    sheet = sprites.draw_sheet()
    icon_index, icon_table = icon.draw_icon()

    bmp.write_bmp(os.path.join(ASSETS, "bak.bmp"), bak_index, bak_table, 8)
    bmp.write_bmp(os.path.join(ASSETS, "hito.bmp"), sheet, hito_table, 8)
    bmp.write_bmp(os.path.join(ASSETS, "icon.bmp"), icon_index, icon_table, 4)

    placements = [(1, 0, 40, 412), (3, 0, 250, 380), (0, 0, 150, 448), (0, 3, 360, 440)]
    scene = compose(bak_index, bak_table, hito_table, sheet, placements)
    os.makedirs(os.path.join(ROOT, "docs"), exist_ok=True)
    save_png(os.path.join(ROOT, "docs", "scene-composed.png"), scene)

    if args.previews:
        out = os.path.join(ASSETS, "preview")
        os.makedirs(out, exist_ok=True)
        bak_rgb = to_rgb(bak_index, bak_table)
        sheet_rgb = to_rgb(sheet, hito_table)
        icon_rgb = to_rgb(icon_index, icon_table)
        save_png(os.path.join(out, "bak.png"), bak_rgb)
        save_png(os.path.join(out, "bak-3x.png"), bak_rgb, 3)
        save_png(os.path.join(out, "hito.png"), sheet_rgb)
        save_png(os.path.join(out, "hito-3x.png"), sheet_rgb, 3)
        save_png(os.path.join(out, "icon.png"), icon_rgb)
        save_png(os.path.join(out, "icon-3x.png"), icon_rgb, 3)
        save_png(os.path.join(out, "scene-3x.png"), scene, 3)


if __name__ == "__main__":
    main()

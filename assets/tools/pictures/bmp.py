"""Writes and reads the uncompressed palette BMP files the program embeds.

The files are plain Windows bitmaps: a 14-byte file header, a 40-byte
BITMAPINFOHEADER, the full colour table (blue, green, red, 0 per entry) and
the rows bottom-up, each padded to a multiple of four bytes. Only 8 and 4 bits
per pixel are written; there is no compression (BI_RGB).
"""

import struct

import numpy as np

PIXELS_PER_METRE = 3780  # 96 pixels per inch


def encode_bmp(pixels, palette, bits):
    """Returns the bytes of a bottom-up BI_RGB bitmap.

    pixels: 2-D array of palette indices (height x width).
    palette: sequence of (r, g, b), exactly 2**bits entries.
    bits: 8 or 4.
    """
    pixels = np.asarray(pixels)
    height, width = pixels.shape
    if bits not in (4, 8):
        raise ValueError("only 4 and 8 bits per pixel are written")
    if len(palette) != 1 << bits:
        raise ValueError(f"a {bits}-bit table has {1 << bits} entries, got {len(palette)}")
    if pixels.min() < 0 or pixels.max() >= len(palette):
        raise ValueError("pixel index outside the colour table")

    row_bytes = (width * bits + 7) // 8
    stride = (row_bytes + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        row = pixels[y].astype(np.uint8)
        if bits == 8:
            packed = row.tobytes()
        else:
            padded = np.zeros(((width + 1) // 2) * 2, dtype=np.uint8)
            padded[:width] = row
            packed = ((padded[0::2] << 4) | padded[1::2]).astype(np.uint8).tobytes()
        body += packed + b"\0" * (stride - len(packed))

    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    info = struct.pack(
        "<IiiHHIIiiII",
        40,              # biSize
        width,
        height,          # positive: bottom-up
        1,               # biPlanes
        bits,            # biBitCount
        0,               # biCompression = BI_RGB
        len(body),       # biSizeImage
        PIXELS_PER_METRE,
        PIXELS_PER_METRE,
        len(palette),    # biClrUsed
        0,               # biClrImportant: all
    )
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return header + info + table + bytes(body)


def write_bmp(path, pixels, palette, bits):
    data = encode_bmp(pixels, palette, bits)
    with open(path, "wb") as f:
        f.write(data)
    return data


def decode_bmp(data):
    """Reads back what encode_bmp writes: (pixels, palette, bits)."""
    magic, _size, _r1, _r2, offset = struct.unpack_from("<2sIHHI", data, 0)
    if magic != b"BM":
        raise ValueError("not a bitmap")
    (size, width, height, _planes, bits, compression, _image, _xppm, _yppm,
     used, _important) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    if size != 40 or compression != 0 or bits not in (4, 8) or height <= 0:
        raise ValueError("unexpected bitmap layout")
    entries = used or (1 << bits)
    palette = []
    for i in range(entries):
        b, g, r, _ = struct.unpack_from("<BBBB", data, 14 + size + 4 * i)
        palette.append((r, g, b))
    stride = ((width * bits + 7) // 8 + 3) & ~3
    pixels = np.zeros((height, width), dtype=np.uint8)
    for row in range(height):
        start = offset + row * stride
        raw = np.frombuffer(data, dtype=np.uint8, count=stride, offset=start)
        if bits == 8:
            line = raw[:width]
        else:
            line = np.empty(stride * 2, dtype=np.uint8)
            line[0::2] = raw >> 4
            line[1::2] = raw & 15
            line = line[:width]
        pixels[height - 1 - row] = line
    return pixels, palette, bits

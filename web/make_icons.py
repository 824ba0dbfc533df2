#!/usr/bin/env python3
"""Draws the home-screen icons of the browser build: a crosshair over two rails on the game's
dark ground, as PNG files of the sizes the manifest names, with nothing but the standard
library. Usage: make_icons.py OUT_DIR"""
import math
import struct
import sys
import zlib
from pathlib import Path

GROUND = (20, 24, 28)
RAIL = (140, 150, 160)
SIGHT = (230, 60, 40)


def colour_at(x, y):
    """The colour of the point (x, y) of the unit square, y down."""
    cx, cy = x - 0.5, y - 0.5
    # Two rails running into the distance: they meet towards the top.
    for side in (-1, 1):
        rail_x = side * (0.06 + 0.34 * y)
        if y > 0.35 and abs(cx - rail_x) < 0.012 + 0.02 * y:
            return RAIL
    r = math.hypot(cx, cy + 0.08)
    if abs(r - 0.22) < 0.025:
        return SIGHT
    if (abs(cx) < 0.018 or abs(cy + 0.08) < 0.018) and 0.08 < r < 0.32:
        return SIGHT
    return GROUND


def png(size):
    rows = bytearray()
    for j in range(size):
        rows.append(0)
        for i in range(size):
            rows.extend(colour_at((i + 0.5) / size, (j + 0.5) / size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUT_DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size))


if __name__ == "__main__":
    main()

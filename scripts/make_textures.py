#!/usr/bin/env python3
"""Writes the HUD's drawn marks to assets/resources/UI as RGBA PNG files.

The marks are drawn from a few strokes, so the repository carries no painted pictures; the UI
tints them (white for a hit, red for a kill). Run it again after changing a recipe.
Usage: scripts/make_textures.py [DIR]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 64


def png(path, pixels):
    """pixels: SIZE rows of SIZE (r, g, b, a) tuples, 0-255."""
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def hit_marker():
    """Four short diagonal strokes around an empty middle, where the crosshair stays seen."""
    c, inner, outer, half_width = SIZE / 2, 11.0, 29.0, 3.2
    strokes = []
    for sx in (-1, 1):
        for sy in (-1, 1):
            d = 1 / math.sqrt(2)
            strokes.append((c + sx * inner * d, c + sy * inner * d,
                            c + sx * outer * d, c + sy * outer * d))
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            d = min(segment_distance(px, py, *s) for s in strokes)
            a = max(0.0, min(1.0, half_width + 0.5 - d))  # one pixel of soft edge
            row.append((255, 255, 255, int(round(a * 255))))
        rows.append(row)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "assets", "resources", "UI")
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "hitmarker.png"), hit_marker())


if __name__ == "__main__":
    main()

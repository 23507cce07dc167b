#!/usr/bin/env python3
"""Renders the application icon in the sizes desktops ask for (16, 32, 48, 64, 128 and
256 pixels) as PNG files with an alpha channel. The drawing is the one the program's own
32 x 32 icon is made from (app_icon in tools/gen_images.py), drawn afresh at each size,
so that the large icons are as sharp as the small ones.

Run by a developer after the drawing changed, not by the build:

    packaging/make_icons.py                 # rewrite packaging/icons/tonarix-<size>.png
    packaging/make_icons.py --out FOLDER    # write them elsewhere

Python 3 standard library only.
"""

import argparse
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import gen_images  # noqa: E402  (the drawing and its shapes)

SIZES = (16, 32, 48, 64, 128, 256)
DRAWING_UNITS = 32  # app_icon draws on a 32 x 32 grid


class ScaledCanvas(gen_images.Canvas):
    """A canvas of size x size pixels on which a drawing made for a 32-unit grid is
    painted: every sample point is taken back to drawing units."""

    def __init__(self, size, samples):
        super().__init__(size, size)
        self.scale = size / float(DRAWING_UNITS)
        self.samples = samples

    def paint(self, shape, fill, opacity=1.0):
        s = self.scale
        x0, y0, x1, y1 = shape.bbox
        ix0, iy0 = max(0, int(math.floor(x0 * s))), max(0, int(math.floor(y0 * s)))
        ix1, iy1 = min(self.w - 1, int(math.ceil(x1 * s))), min(self.h - 1, int(math.ceil(y1 * s)))
        offsets = [(i + 0.5) / self.samples for i in range(self.samples)]
        n = float(self.samples * self.samples)
        for py in range(iy0, iy1 + 1):
            for px in range(ix0, ix1 + 1):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if shape.contains((px + ox) / s, (py + oy) / s):
                            hits += 1
                if not hits:
                    continue
                c = self.colour(fill, (px + 0.5) / s, (py + 0.5) / s)
                a = hits / n * c[3] * opacity
                p = self.px[py * self.w + px]
                p[0] = c[0] * a + p[0] * (1 - a)
                p[1] = c[1] * a + p[1] * (1 - a)
                p[2] = c[2] * a + p[2] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    def rgba_rows(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a <= 0.0:
                    row += b"\x00\x00\x00\x00"
                    continue
                row += bytes(int(round(min(255.0, max(0.0, v / a)))) for v in (r, g, b))
                row.append(int(round(min(1.0, a) * 255)))
            rows.append(bytes(row))
        return rows


def write_rgba_png(path, size, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(HERE, "icons"),
                        help="folder for tonarix-<size>.png (default: packaging/icons)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for size in SIZES:
        # Small icons get more samples per pixel: their edges are most of what they show.
        canvas = ScaledCanvas(size, samples=8 if size <= 32 else 4)
        gen_images.app_icon(canvas)
        path = os.path.join(args.out, "tonarix-%d.png" % size)
        write_rgba_png(path, size, canvas.rgba_rows())
        print("%3d x %-3d -> %s" % (size, size, os.path.relpath(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

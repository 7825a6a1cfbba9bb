#!/usr/bin/env python3
"""Draws the app icon and writes it as host/resources/orvat.ico. The package's
logos are the same drawing (packaging/package_logos.py).

Seven 32-bit images (16 to 256 pixels), each drawn from the same vector
description, so the file is the same on every run. Uncompressed DIB entries
only: every Windows version and resource compiler takes them.

  make_icon.py [ICO]   the icon (default: host/resources/orvat.ico)
"""
import argparse
import math
import struct
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 128, 256)
BACKGROUND_TOP = (0x2B, 0x6C, 0xE0)     # RGB
BACKGROUND_BOTTOM = (0x14, 0x3A, 0x8C)
RING = (0xFF, 0xFF, 0xFF)


def coverage(distance):
    """Anti-aliased coverage of a pixel whose centre is `distance` inside an edge."""
    return max(0.0, min(1.0, distance + 0.5))


def pixel(x, y, size):
    """RGBA of pixel (x, y) of the image of `size` pixels."""
    cx = cy = size / 2.0
    px, py = x + 0.5, y + 0.5
    # Rounded square background.
    radius = size * 0.22
    half = size / 2.0 - size * 0.03
    dx = max(abs(px - cx) - (half - radius), 0.0)
    dy = max(abs(py - cy) - (half - radius), 0.0)
    inside_square = radius - math.hypot(dx, dy)
    alpha = coverage(inside_square)
    t = py / size
    color = [BACKGROUND_TOP[i] * (1 - t) + BACKGROUND_BOTTOM[i] * t for i in range(3)]
    # The ring of the "O".
    distance = math.hypot(px - cx, py - cy)
    ring_radius, ring_half_width = size * 0.27, max(size * 0.075, 0.9)
    ring = coverage(ring_half_width - abs(distance - ring_radius))
    color = [color[i] * (1 - ring) + RING[i] * ring for i in range(3)]
    return tuple(int(round(c)) for c in color) + (int(round(alpha * 255)),)


def dib(size):
    """A 32-bit BITMAPINFOHEADER image with its AND mask, as an ICO entry wants it."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):  # bottom-up
        row = bytearray()
        for x in range(size):
            r, g, b, a = pixel(x, y, size)
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # alpha decides; the mask is all opaque
    return header + b''.join(rows) + mask


def ico(sizes):
    images = [dib(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        dim = 0 if size == 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b''.join(images)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('ico', nargs='?', type=Path,
                        default=Path(__file__).resolve().parent.parent / 'host' / 'resources'
                        / 'orvat.ico')
    args = parser.parse_args()
    args.ico.write_bytes(ico(SIZES))
    print(f'wrote {args.ico}')


if __name__ == '__main__':
    main()

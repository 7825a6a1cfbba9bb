#!/usr/bin/env python3
"""Draws the app icon and writes it as host/resources/orvat.ico, or draws the
package's logos.

Seven 32-bit images (16 to 256 pixels), each drawn from the same vector
description, so the file is the same on every run. Uncompressed DIB entries
only: every Windows version and resource compiler takes them.

  make_icon.py [ICO]                  the icon (default: host/resources/orvat.ico)
  make_icon.py --package-assets DIR   the package's logos as PNG files in DIR, at
                                      the sizes its manifest names them for; the
                                      icon centred, transparent around it
"""
import argparse
import math
import struct
import zlib
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 128, 256)
# File name: (width, height) in pixels at scale 100, as the manifest uses them.
PACKAGE_ASSETS = {
    'StoreLogo.png': (50, 50),
    'Square44x44Logo.png': (44, 44),
    'Square150x150Logo.png': (150, 150),
    'Wide310x150Logo.png': (310, 150),
}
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


def logo_rows(width, height):
    """RGBA rows of a `width` x `height` logo: the icon as large as fits, centred."""
    side = min(width, height)
    left, top = (width - side) // 2, (height - side) // 2
    clear = (0, 0, 0, 0)
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            inside = left <= x < left + side and top <= y < top + side
            row += bytes(pixel(x - left, y - top, side) if inside else clear)
        rows.append(bytes(row))
    return rows


def png(width, height, rows):
    """An 8-bit RGBA PNG; the same rows always give the same bytes."""
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data)))
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    raw = b''.join(b'\0' + row for row in rows)  # filter type 0 on every row
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def write_package_assets(directory):
    directory.mkdir(parents=True, exist_ok=True)
    for name, (width, height) in PACKAGE_ASSETS.items():
        (directory / name).write_bytes(png(width, height, logo_rows(width, height)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('ico', nargs='?', type=Path,
                        default=Path(__file__).resolve().parent.parent / 'host' / 'resources'
                        / 'orvat.ico')
    parser.add_argument('--package-assets', type=Path, metavar='DIR')
    args = parser.parse_args()
    if args.package_assets:
        write_package_assets(args.package_assets)
        print(f'wrote {", ".join(PACKAGE_ASSETS)} in {args.package_assets}')
        return
    args.ico.write_bytes(ico(SIZES))
    print(f'wrote {args.ico}')


if __name__ == '__main__':
    main()

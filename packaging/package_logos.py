#!/usr/bin/env python3
"""Draws the package's logos: the app icon's drawing (scripts/make_icon.py,
which also makes the executable's icon), as large as fits and centred,
transparent around it, at the sizes the manifest names them for. The same
drawing always gives the same bytes.

  package_logos.py DIR   writes the logos as PNG files in DIR
"""
import argparse
import runpy
import struct
import zlib
from pathlib import Path

ICON_DRAWING = Path(__file__).resolve().parent.parent / 'scripts' / 'make_icon.py'
# File name: (width, height) in pixels at scale 100, as the manifest uses them.
PACKAGE_LOGOS = {
    'StoreLogo.png': (50, 50),
    'Square44x44Logo.png': (44, 44),
    'Square150x150Logo.png': (150, 150),
    'Wide310x150Logo.png': (310, 150),
}


def icon_pixel():
    return runpy.run_path(str(ICON_DRAWING))['pixel']


def logo_rows(width, height, pixel):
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


def write_package_logos(directory):
    pixel = icon_pixel()
    directory.mkdir(parents=True, exist_ok=True)
    for name, (width, height) in PACKAGE_LOGOS.items():
        (directory / name).write_bytes(png(width, height, logo_rows(width, height, pixel)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('directory', type=Path)
    args = parser.parse_args()
    write_package_logos(args.directory)
    print(f'wrote {", ".join(PACKAGE_LOGOS)} in {args.directory}')


if __name__ == '__main__':
    main()

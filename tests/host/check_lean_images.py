#!/usr/bin/env python3
"""Checks that shipped images are lean and that their debug information can
still be found.

Usage: check_lean_images.py <symbols folder> <image>...
Each image must have its sections page-aligned in the file, carry no debug
sections and no symbol table, and name in .gnu_debuglink a file in the
symbols folder whose checksum matches and which holds the debug information.
"""
import struct
import sys
import zlib
from pathlib import Path

from pe_image import PeImage

PAGE = 0x1000


def debuglink(image):
    """(file name, CRC-32) from the .gnu_debuglink section, or None."""
    section = image.section('.gnu_debuglink')
    if section is None:
        return None
    data = image.section_data(section)
    name = data[:data.index(b'\0')].decode('utf-8')
    crc_at = (len(name) + 1 + 3) // 4 * 4
    return name, struct.unpack_from('<I', data, crc_at)[0]


def failures_of(path, symbols):
    image = PeImage(path)
    failures = []
    if image.file_alignment != PAGE:
        failures.append(f'file alignment {image.file_alignment:#x}, want {PAGE:#x}')
    misplaced = [s.name for s in image.sections if s.raw_size and s.raw_offset % PAGE]
    if misplaced:
        failures.append(f'sections not page-aligned in the file: {misplaced}')
    inside = [s.name for s in image.sections if s.name.startswith(('.debug', '.zdebug'))]
    if inside:
        failures.append(f'debug sections inside: {inside}')
    if image.symbol_count:
        failures.append(f'{image.symbol_count} symbols inside')
    link = debuglink(image)
    if link is None:
        return failures + ['no .gnu_debuglink']
    name, crc = link
    debug_file = symbols / name
    if not debug_file.is_file():
        return failures + [f'its debug file {debug_file} is missing']
    if zlib.crc32(debug_file.read_bytes()) != crc:
        failures.append(f'{debug_file} does not match the checksum in the image')
    if PeImage(debug_file).section('.debug_info') is None:
        failures.append(f'{debug_file} holds no .debug_info')
    return failures


def main(symbols, images):
    ok = True
    for path in images:
        for failure in failures_of(path, Path(symbols)):
            print(f'FAIL: {path}: {failure}')
            ok = False
    if ok:
        print(f'{len(images)} images lean, each with its debug file')
    return ok


if __name__ == '__main__':
    sys.exit(0 if len(sys.argv) > 2 and main(sys.argv[1], sys.argv[2:]) else 1)

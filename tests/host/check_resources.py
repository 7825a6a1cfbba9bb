#!/usr/bin/env python3
"""Checks the resources built into orvat.exe, reading the PE file itself.

Usage: check_resources.py <orvat.exe> <host/resource_ids.h>
Exits 0 when the icon group that the header names (the one the window
class loads) holds the seven 32-bit images, the manifest
asks for per-monitor DPI awareness v2 as invoker for Windows 7 to 10+, and
the version information names the product.
"""
import re
import struct
import sys

from pe_image import PeImage

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
SUPPORTED_OS = {
    '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}',  # Windows 7
    '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}',  # Windows 8
    '{1f676c76-80e1-4239-95bb-83d0f6d0da78}',  # Windows 8.1
    '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}',  # Windows 10 and later
}


def read_resources(path):
    """{(type, name): [data of each language]} from the .rsrc section."""
    image = PeImage(path)
    pe = image.data
    rsrc = image.section('.rsrc')
    assert rsrc is not None, 'no .rsrc section'
    rva, raw_offset = rsrc.rva, rsrc.raw_offset

    def directory(offset):
        named, numbered = struct.unpack_from('<HH', pe, raw_offset + offset + 12)
        for k in range(named + numbered):
            ident, target = struct.unpack_from('<II', pe, raw_offset + offset + 16 + 8 * k)
            yield ident, target

    resources = {}
    for type_id, type_target in directory(0):
        for name_id, name_target in directory(type_target & 0x7FFFFFFF):
            for _, leaf in directory(name_target & 0x7FFFFFFF):
                data_rva, size = struct.unpack_from('<II', pe, raw_offset + leaf)
                start = raw_offset + data_rva - rva
                resources.setdefault((type_id, name_id), []).append(pe[start:start + size])
    return resources


def icon_resource(header):
    with open(header, encoding='utf-8') as f:
        return int(re.search(r'^#define ORVAT_APP_ICON_RESOURCE (\d+)$', f.read(), re.MULTILINE)[1])


def check(path, header):
    resources = read_resources(path)
    failures = []

    icon = icon_resource(header)
    group = resources.get((RT_GROUP_ICON, icon))
    if not group:
        failures.append('no icon group %d' % icon)
    else:
        data = group[0]
        count = struct.unpack_from('<H', data, 4)[0]
        sizes, depths = [], []
        for k in range(count):
            width, _, _, _, _, bits, _, icon_id = struct.unpack_from('<BBBBHHIH', data, 6 + 14 * k)
            sizes.append(256 if width == 0 else width)
            depths.append(bits)
            if (RT_ICON, icon_id) not in resources:
                failures.append(f'icon image {icon_id} missing')
        if sorted(sizes) != ICON_SIZES:
            failures.append(f'icon sizes {sorted(sizes)}, want {ICON_SIZES}')
        if any(bits != 32 for bits in depths):
            failures.append(f'icon depths {depths}, want 32 bits each')

    manifest = resources.get((RT_MANIFEST, 1))
    if not manifest:
        failures.append('no manifest (RT_MANIFEST 1)')
    else:
        text = manifest[0].decode('utf-8')
        if '>PerMonitorV2<' not in text:
            failures.append('manifest lacks PerMonitorV2 DPI awareness')
        if 'level="asInvoker"' not in text or 'uiAccess="false"' not in text:
            failures.append('manifest lacks asInvoker without UI access')
        missing = [os for os in SUPPORTED_OS if os not in text]
        if missing:
            failures.append(f'manifest lacks supportedOS {missing}')

    version = resources.get((RT_VERSION, 1))
    if not version:
        failures.append('no version information')
    else:
        text = version[0].decode('utf-16-le', errors='replace')
        for key, value in (('ProductName', 'Orvat'), ('OriginalFilename', 'orvat.exe')):
            # A StringFileInfo value follows its key after NUL padding.
            start = text.find(key)
            if start < 0 or not text[start + len(key):].lstrip('\0').startswith(value):
                failures.append(f'version information lacks {key} = {value}')
        if 'FileVersion' not in text:
            failures.append('version information lacks FileVersion')
        fixed = version[0].find(struct.pack('<I', 0xFEEF04BD))
        if fixed < 0:
            failures.append('version information lacks the fixed file info')

    for failure in failures:
        print('FAIL:', failure)
    return not failures


if __name__ == '__main__':
    sys.exit(0 if check(sys.argv[1], sys.argv[2]) else 1)

#!/usr/bin/env python3
"""Checks that the start-up benchmark's floor program still stands for
orvat.exe: the same system libraries imported at load time, and as many
libraries of its own as orvat.exe imports of the engine and plugins.

Usage: check_floor_imports.py <orvat.exe> <floor.exe> <engine or plugin library name>...
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'host'))
from pe_image import PeImage  # noqa: E402

FLOOR_LIBRARY_PREFIX = 'bench_floor_'


def main(orvat, floor, own_libraries):
    own = {name.lower() for name in own_libraries}
    orvat_imports = {name.lower() for name in PeImage(orvat).imported_libraries()}
    floor_imports = {name.lower() for name in PeImage(floor).imported_libraries()}
    orvat_own = orvat_imports & own
    floor_own = {name for name in floor_imports if name.startswith(FLOOR_LIBRARY_PREFIX)}
    failures = []
    if orvat_imports - own != floor_imports - floor_own:
        failures.append(f'system libraries differ: orvat.exe {sorted(orvat_imports - own)}, '
                        f'floor {sorted(floor_imports - floor_own)}')
    if len(orvat_own) != len(floor_own):
        failures.append(f'orvat.exe imports {len(orvat_own)} engine and plugin libraries, '
                        f'the floor {len(floor_own)} of its own')
    for failure in failures:
        print('FAIL:', failure)
    if not failures:
        print(f'floor imports {sorted(floor_imports - floor_own)} and {len(floor_own)} own libraries')
    return not failures


if __name__ == '__main__':
    sys.exit(0 if len(sys.argv) > 3 and main(sys.argv[1], sys.argv[2], sys.argv[3:]) else 1)

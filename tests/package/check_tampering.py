#!/usr/bin/env python3
"""Shows that the package checks can fail: changes one byte of a packed file
(with and without signing the package again) or adds a file to dist, and
expects osslsigncode's verify and the package checker to say what each must.

  check_tampering.py PACKAGE --dist DIR --version V --certificate-dir DIR
"""
import argparse
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib
from collections import namedtuple
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECKER = HERE / 'check_package.py'
KEY, CERTIFICATE = 'orvat-test.key', 'orvat-test.crt'

Case = namedtuple('Case', 'name part crc_too sign_again add_to_dist verify_passes fault')
# part: whose byte changes (None: nothing in the package); crc_too: its CRC is
# made to match again; fault: what the checker must report (None: it passes).
CASES = [
    Case('untouched copy', None, False, False, False, True, None),
    # A changed byte of deflated data may change a block's bytes or how many
    # bytes it inflates to, depending on the executable: either way the block
    # map tells ('hash of block', 'block map size', 'block count').
    Case('a byte of the compressed executable', 'orvat.exe', False, False, False, False,
         'orvat.exe: '),
    Case('a byte of a stored logo', 'Assets/StoreLogo.png', False, False, False, False,
         'Assets/StoreLogo.png: hash of block 0'),
    # The signature covers the bytes as they are: signed again, a changed part
    # passes verify, and only the block hashes (and dist) tell.
    Case('a changed executable, signed again', 'orvat.exe', False, True, False, True,
         'orvat.exe differs from dist'),
    Case('a logo changed with its CRC, signed again', 'Assets/StoreLogo.png', True, True, False,
         True, 'Assets/StoreLogo.png: hash of block 0'),
    Case('dist has a file the package lacks', None, False, False, True, True,
         'data/added.txt of dist is not in the package'),
]


def flip_byte(package, part, crc_too):
    """Changes one byte in the middle of the part's data as it is stored and,
    with `crc_too`, writes the changed data's CRC where the zip keeps it (for
    a stored part only: then the data is the file)."""
    with zipfile.ZipFile(package) as archive:
        info = archive.getinfo(part)
    data = bytearray(package.read_bytes())
    name_length, extra_length = struct.unpack_from('<HH', data, info.header_offset + 26)
    start = info.header_offset + 30 + name_length + extra_length
    data[start + info.compress_size // 2] ^= 0x10
    if crc_too:
        crc = struct.pack('<I', zlib.crc32(data[start:start + info.compress_size]))
        end = start + info.compress_size
        data[end + 4:end + 8] = crc                                   # data descriptor
        central = data.index(b'PK\x01\x02', end)
        while data[central + 46:central + 46 + len(info.filename)] != info.filename.encode():
            central = data.index(b'PK\x01\x02', central + 4)
        data[central + 16:central + 20] = crc                         # central directory
    package.write_bytes(data)


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('package', type=Path)
    parser.add_argument('--dist', type=Path, required=True)
    parser.add_argument('--version', required=True)
    parser.add_argument('--certificate-dir', type=Path, required=True)
    args = parser.parse_args()
    certificate = args.certificate_dir / CERTIFICATE

    failures = 0
    for case in CASES:
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch)
            package = scratch / 'Orvat.msix'
            shutil.copyfile(args.package, package)
            dist = args.dist
            if case.add_to_dist:
                dist = scratch / 'dist'
                shutil.copytree(args.dist, dist)
                (dist / 'data' / 'added.txt').write_text('not packed\n')
            if case.part:
                flip_byte(package, case.part, case.crc_too)
            if case.sign_again:
                resigned = scratch / 'resigned.msix'
                signing = run(['osslsigncode', 'sign', '-certs', str(certificate),
                               '-key', str(args.certificate_dir / KEY), '-n', 'Orvat',
                               '-in', str(package), '-out', str(resigned)])
                if signing.returncode != 0:
                    print(f'FAIL {case.name}: signing again failed\n{signing.stdout}{signing.stderr}')
                    failures += 1
                    continue
                package = resigned
            verify = run(['osslsigncode', 'verify', '-CAfile', str(certificate), '-in', str(package)])
            checker = run([sys.executable, str(CHECKER), str(package), '--dist', str(dist),
                           '--version', args.version])
            faults = [line for line in checker.stdout.splitlines() if line.startswith('FAULT')]
            verify_passes = verify.returncode == 0
            checker_as_expected = (checker.returncode == 0 and not faults if case.fault is None
                                   else checker.returncode != 0
                                   and any(case.fault in fault for fault in faults))
            if verify_passes == case.verify_passes and checker_as_expected:
                print(f'ok   {case.name}: verify {"passes" if verify_passes else "fails"}; '
                      f'checker: {"; ".join(faults) or "passes"}')
                continue
            failures += 1
            print(f'FAIL {case.name}: verify passed={verify_passes} (expected '
                  f'{case.verify_passes}); checker expected to report {case.fault!r}')
            print(verify.stdout[-800:] + verify.stderr[-400:] + checker.stdout[-1500:])
    print(f'{len(CASES) - failures} passed, {failures} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Shows that the package checks can fail: changes one byte of a packed file
(with and without signing the package again) or adds a file to dist, and
expects osslsigncode's verify and the package checker to say what each must.

  check_tampering.py PACKAGE --dist DIR --version V --certificate-dir DIR
"""
import argparse
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECKER = HERE / 'check_package.py'
KEY, CERTIFICATE = 'orvat-test.key', 'orvat-test.crt'

# name, the part whose byte changes (None: nothing in the package changes),
# signed again afterwards, a file added to dist, and the verdicts expected
# from verify and from the checker.
CASES = [
    ('untouched copy', None, False, False, True, True),
    ('a byte of the compressed executable', 'orvat.exe', False, False, False, False),
    ('a byte of a stored logo', 'Assets/StoreLogo.png', False, False, False, False),
    # The signature covers the bytes as they are; only the checker sees that
    # a part no longer matches its block hashes.
    ('a changed executable, signed again', 'orvat.exe', True, False, True, False),
    ('dist has a file the package lacks', None, False, True, True, False),
]


def flip_byte(package, part):
    """Changes one byte in the middle of the part's data as it is stored."""
    with zipfile.ZipFile(package) as archive:
        info = archive.getinfo(part)
    data = bytearray(package.read_bytes())
    name_length = int.from_bytes(data[info.header_offset + 26:info.header_offset + 28], 'little')
    extra_length = int.from_bytes(data[info.header_offset + 28:info.header_offset + 30], 'little')
    start = info.header_offset + 30 + name_length + extra_length
    data[start + info.compress_size // 2] ^= 0x10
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
    for name, part, sign_again, add_to_dist, verify_passes, checker_passes in CASES:
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch)
            package = scratch / 'Orvat.msix'
            shutil.copyfile(args.package, package)
            dist = args.dist
            if add_to_dist:
                dist = scratch / 'dist'
                shutil.copytree(args.dist, dist)
                (dist / 'data' / 'added.txt').write_text('not packed\n')
            if part:
                flip_byte(package, part)
            if sign_again:
                resigned = scratch / 'resigned.msix'
                signing = run(['osslsigncode', 'sign', '-certs', str(certificate),
                               '-key', str(args.certificate_dir / KEY), '-n', 'Orvat',
                               '-in', str(package), '-out', str(resigned)])
                if signing.returncode != 0:
                    print(f'FAIL {name}: signing again failed\n{signing.stdout}{signing.stderr}')
                    failures += 1
                    continue
                package = resigned
            verify = run(['osslsigncode', 'verify', '-CAfile', str(certificate), '-in', str(package)])
            checker = run([sys.executable, str(CHECKER), str(package), '--dist', str(dist),
                           '--version', args.version])
            verdicts = (verify.returncode == 0, checker.returncode == 0)
            if verdicts == (verify_passes, checker_passes):
                found = next((line for line in checker.stdout.splitlines()
                              if line.startswith('FAULT')), '')
                print(f'ok   {name}: verify {"passes" if verdicts[0] else "fails"}, '
                      f'checker {"passes" if verdicts[1] else "fails"} {found}')
                continue
            failures += 1
            print(f'FAIL {name}: verify passed={verdicts[0]} (expected {verify_passes}), '
                  f'checker passed={verdicts[1]} (expected {checker_passes})')
            print(verify.stdout[-800:] + verify.stderr[-400:] + checker.stdout[-800:])
    print(f'{len(CASES) - failures} passed, {failures} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

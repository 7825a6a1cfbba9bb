#!/usr/bin/env python3
"""Makes the signed MSIX package of a dist folder: every file of the folder,
the logos, and the manifest filled from the build's values and the signing
certificate; then verifies the signature.

  make_package.py --dist DIR --values JSON --out FILE.msix --test-certificate-dir DIR
                  [--pfx FILE] [--password-file FILE]

Signing: with --pfx (or ORVAT_SIGN_PFX) the PKCS#12 file, whose password comes
from --password-file or ORVAT_SIGN_PASSWORD (never from the command line);
ORVAT_SIGN_CA_FILE names the authorities to verify against, when the
certificate is neither self-signed nor issued by one the system trusts.
Without a PFX, the test certificate in --test-certificate-dir (made on first
use); its public part is written beside the package as Orvat-test.cer, with
the steps to trust it.
Prints the package's path, then those of the test certificate and its steps.
"""
import argparse
import json
import os
import sys
import tempfile
from pathlib import Path

from package_logos import write_package_logos
from package_manifest import ManifestError, fill
from package_parts import PayloadError, check_payload
from package_signing import PfxCertificate, SigningError, TestCertificate
from package_zip import write_package

HERE = Path(__file__).resolve().parent
TEMPLATE = HERE / 'AppxManifest.xml.in'
ASSETS_FOLDER = 'Assets'
EXECUTABLE = 'orvat.exe'
TEST_CER = 'Orvat-test.cer'
TEST_STEPS = 'Orvat-test-certificate.txt'
TEST_STEPS_TEXT = """\
{package} is signed with a test certificate that no Windows machine trusts
until you tell it to. On the test machine, in PowerShell run as administrator:

  Import-Certificate -FilePath .\\{cer} -CertStoreLocation Cert:\\LocalMachine\\TrustedPeople
  Add-AppxPackage -Path .\\{package}

Then share something (a page from Edge, a file from Explorer) and pick Orvat.
To remove it:  Get-AppxPackage {name} | Remove-AppxPackage
"""


def folder_files(root):
    """Payload path -> file, for every file below `root`, in sorted order."""
    files = sorted(p for p in Path(root).rglob('*') if p.is_file())
    return {p.relative_to(root).as_posix(): p for p in files}


def draw_assets(directory):
    write_package_logos(directory)
    return {f'{ASSETS_FOLDER}/{path}': file for path, file in folder_files(directory).items()}


def choose_signer(args):
    pfx = args.pfx or os.environ.get('ORVAT_SIGN_PFX')
    if not pfx:
        return TestCertificate(args.test_certificate_dir)
    if args.password_file:
        password = Path(args.password_file).read_text().rstrip('\r\n')
    else:
        password = os.environ.get('ORVAT_SIGN_PASSWORD', '')
    return PfxCertificate(pfx, password, os.environ.get('ORVAT_SIGN_CA_FILE'))


def make_package(args):
    dist = folder_files(args.dist)
    if EXECUTABLE not in dist:
        raise PayloadError(f'{args.dist} has no {EXECUTABLE}: build dist first')
    values = json.loads(Path(args.values).read_text())
    signer = choose_signer(args)
    values['PUBLISHER'] = signer.publisher()
    manifest = fill(TEMPLATE.read_text(), values).encode('utf-8')

    out = Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    # Beside the package, so that the signed file moves into place whole.
    with tempfile.TemporaryDirectory(dir=out.parent, prefix='.packing-') as scratch:
        assets = draw_assets(Path(scratch) / ASSETS_FOLDER)
        check_payload(list(dist) + list(assets))
        files = {**dist, **assets}
        unsigned = Path(scratch) / 'unsigned.msix'
        with open(unsigned, 'wb') as stream:
            write_package([(path, files[path].read_bytes()) for path in sorted(files)],
                          manifest, stream)
        signed = Path(scratch) / 'signed.msix'
        signer.sign(unsigned, signed)
        signer.verify(signed)
        os.replace(signed, out)

    test_files = [out.parent / TEST_CER, out.parent / TEST_STEPS]
    if isinstance(signer, TestCertificate):
        signer.export_public(test_files[0])
        test_files[1].write_text(TEST_STEPS_TEXT.format(
            package=out.name, cer=TEST_CER, name=values['PACKAGE_NAME']))
        return [out] + test_files
    for stale in test_files:  # they belong to a test-signed package
        stale.unlink(missing_ok=True)
    return [out]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--dist', required=True)
    parser.add_argument('--values', required=True, help='JSON: the manifest values of the build')
    parser.add_argument('--out', required=True)
    parser.add_argument('--test-certificate-dir', required=True)
    parser.add_argument('--pfx')
    parser.add_argument('--password-file')
    args = parser.parse_args()
    try:
        written = make_package(args)
    except (PayloadError, ManifestError, SigningError, OSError) as error:
        print(f'make_package: {error}', file=sys.stderr)
        return 1
    print('\n'.join(map(str, written)))
    return 0


if __name__ == '__main__':
    sys.exit(main())

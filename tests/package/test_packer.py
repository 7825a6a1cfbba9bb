#!/usr/bin/env python3
"""The packaging step's decisions (part names, payload rules, content types,
manifest values, publisher), and whole packages made from a payload with the
awkward cases a dist folder can hold, signed with the test certificate and
with a PFX, then read back by the package checker."""
import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import xml.etree.ElementTree as ET
import zipfile
from io import BytesIO
from pathlib import Path

HERE = Path(__file__).resolve().parent
PACKAGING = HERE.parent.parent / 'packaging'
sys.path.insert(0, str(PACKAGING))

from package_manifest import ManifestError, fill, publisher_from_subject  # noqa: E402
from package_parts import PayloadError, check_payload, zip_name  # noqa: E402
from package_zip import content_types_xml, write_package  # noqa: E402

MAKE_PACKAGE = PACKAGING / 'make_package.py'
DRAW_LOGOS = PACKAGING / 'package_logos.py'
CHECKER = HERE / 'check_package.py'
VALUES = {'PACKAGE_NAME': 'Orvat.Desktop', 'VERSION': '1.2.3.4', 'DISPLAY_NAME': 'Orvat',
          'PUBLISHER_DISPLAY_NAME': 'Orvat', 'DESCRIPTION': 'Orvat for Windows',
          'SHARE_DESCRIPTION': 'Share with Orvat'}
CT = '{http://schemas.openxmlformats.org/package/2006/content-types}'


class PartNames(unittest.TestCase):
    def test_zip_names_are_percent_encoded_and_decode_back(self):
        cases = [
            ('orvat.exe', 'orvat.exe'),
            ('data/flutter_assets/AssetManifest.json', 'data/flutter_assets/AssetManifest.json'),
            ('data/sample file (1).txt', 'data/sample%20file%20%281%29.txt'),
            ('data/café.txt', 'data/caf%C3%A9.txt'),
            ('data/100%#1.txt', 'data/100%25%231.txt'),
            ("a!$&'+,;=@[]^`{}.bin", 'a%21%24%26%27%2B%2C%3B%3D%40%5B%5D%5E%60%7B%7D.bin'),
            ('data/\U0001F600.png', 'data/%F0%9F%98%80.png'),
        ]
        for path, expected in cases:
            with self.subTest(path=path):
                self.assertEqual(zip_name(path), expected)
                self.assertEqual(urllib.parse.unquote(expected), path)

    def test_payloads_the_package_cannot_carry(self):
        refused = [
            ['AppxManifest.xml'],
            ['appxblockmap.xml'],
            ['[Content_Types].xml'],
            ['AppxSignature.p7x'],
            ['AppxMetadata/CodeIntegrity.cat'],
            ['data/a.txt', 'data/A.TXT'],
            ['Assets/StoreLogo.png', 'Assets/StoreLogo.png'],
            ['data/' + 'x' * 260],
        ]
        for paths in refused:
            with self.subTest(paths=paths):
                with self.assertRaises(PayloadError):
                    check_payload(paths)
        check_payload(['orvat.exe', 'data/AppxManifest.xml', 'data/a.txt', 'data/b.txt'])


class ContentTypes(unittest.TestCase):
    def parse(self, typed):
        root = ET.fromstring(content_types_xml(typed))
        return ({e.get('Extension'): e.get('ContentType') for e in root.iter(CT + 'Default')},
                {e.get('PartName'): e.get('ContentType') for e in root.iter(CT + 'Override')})

    def test_first_type_of_an_extension_is_its_default_and_others_are_named(self):
        defaults, overrides = self.parse([
            ('data/config.xml', 'text/xml'),
            ('data/flutter_assets/placeholder', 'application/octet-stream'),
            ('orvat.exe', 'application/x-msdownload'),
            ('AppxManifest.xml', 'application/vnd.ms-appx.manifest+xml'),
            ('AppxBlockMap.xml', 'application/vnd.ms-appx.blockmap+xml'),
        ])
        self.assertEqual(defaults, {'xml': 'text/xml', 'exe': 'application/x-msdownload'})
        self.assertEqual(overrides, {
            '/data/flutter_assets/placeholder': 'application/octet-stream',
            '/AppxManifest.xml': 'application/vnd.ms-appx.manifest+xml',
            '/AppxBlockMap.xml': 'application/vnd.ms-appx.blockmap+xml',
        })

    def test_extensions_ignore_case_and_names_are_encoded(self):
        defaults, overrides = self.parse([('a.PNG', 'image/png'), ('b c.png', 'image/png'),
                                          ('my file', 'application/octet-stream')])
        self.assertEqual(defaults, {'png': 'image/png'})
        self.assertEqual(overrides, {'/my%20file': 'application/octet-stream'})


class ManifestValues(unittest.TestCase):
    def test_values_are_escaped_into_their_slots(self):
        text = fill('<a n="@PACKAGE_NAME@" v="@VERSION@">@DISPLAY_NAME@</a>',
                    {'PACKAGE_NAME': 'Orvat.Desktop', 'VERSION': '1.0.0.0',
                     'DISPLAY_NAME': 'Tom & "Jerry" <x>'})
        self.assertEqual(ET.fromstring(text).text, 'Tom & "Jerry" <x>')

    def test_values_that_make_no_valid_manifest(self):
        template = '<a n="@PACKAGE_NAME@" v="@VERSION@"/>'
        good = {'PACKAGE_NAME': 'Orvat.Desktop', 'VERSION': '1.0.0.0'}
        refused = [
            {'VERSION': '1.0.0'},
            {'VERSION': '1.0.0.65536'},
            {'VERSION': '1.0.0.x'},
            {'PACKAGE_NAME': 'Or'},
            {'PACKAGE_NAME': 'Orvat_Desktop'},
            {'EXTRA': 'a value without a slot'},
        ]
        for change in refused:
            with self.subTest(change=change):
                with self.assertRaises(ManifestError):
                    fill(template, {**good, **change})
        with self.assertRaises(ManifestError):
            fill(template + '@PUBLISHER@', good)
        fill(template, {**good, 'VERSION': '65535.0.0.65535'})

    def test_publisher_from_subject(self):
        cases = [
            ('CN=Orvat Test', 'CN=Orvat Test'),
            ('CN=Orvat Test,O=Orvat Org,ST=Some State,C=US',
             'CN=Orvat Test, O=Orvat Org, S=Some State, C=US'),
            ('emailAddress=a@b.example,CN=X,OU=Desk,L=Town', 'E=a@b.example, CN=X, OU=Desk, L=Town'),
        ]
        for subject, publisher in cases:
            with self.subTest(subject=subject):
                self.assertEqual(publisher_from_subject(subject), publisher)
        for subject in ('CN=A\\, B', 'CN=A+O=B', 'CN=A,DC=example', 'CN='):
            with self.subTest(subject=subject):
                with self.assertRaises(ManifestError):
                    publisher_from_subject(subject)


class Logos(unittest.TestCase):
    def test_drawn_the_same_on_every_run(self):
        with tempfile.TemporaryDirectory() as scratch:
            runs = [Path(scratch) / str(n) for n in range(2)]
            for folder in runs:
                subprocess.run([sys.executable, str(DRAW_LOGOS), str(folder)],
                               check=True, capture_output=True)
            names = sorted(p.name for p in runs[0].iterdir())
            self.assertEqual(len(names), 4)
            for name in names:
                self.assertEqual((runs[0] / name).read_bytes(), (runs[1] / name).read_bytes(), name)


def awkward_dist(root):
    """A dist folder with what the package format makes hard: names to encode,
    an empty file, a file of several blocks, a file without an extension, an
    XML file before the manifest, a file that compresses and one that does not."""
    files = {
        'orvat.exe': b'MZ' + bytes(range(256)) * 700,
        'data/app.so': os.urandom(3 * 65536 + 123),
        'data/icudtl.dat': b'',
        'data/flutter_assets/placeholder': b'x',
        'data/flutter_assets/sample file (1).txt': b'hello\n',
        'data/flutter_assets/caf\u00e9 \u2615.txt': 'd\u00e9j\u00e0 vu\n'.encode(),
        'data/config.xml': b'<config/>',
        'data/exactly one block.bin': b'\x01' * 65536,
    }
    for path, data in files.items():
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_bytes(data)
    return files


def run(args, env=None):
    return subprocess.run([sys.executable, *map(str, args)], capture_output=True, text=True,
                          env={**os.environ, 'ORVAT_SIGN_PFX': '', **(env or {})})


class WholePackages(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix='orvat-package-test-'))
        self.addCleanup(subprocess.run, ['rm', '-rf', str(self.scratch)])
        self.dist = self.scratch / 'dist'
        awkward_dist(self.dist)
        self.values = self.scratch / 'values.json'
        self.values.write_text(json.dumps(VALUES))
        self.certificates = self.scratch / 'signing'

    def make(self, out, env=None, *options):
        return run([MAKE_PACKAGE, '--dist', self.dist, '--values', self.values, '--out', out,
                    '--test-certificate-dir', self.certificates, *options], env)

    def check(self, package):
        result = run([CHECKER, package, '--dist', self.dist, '--version', VALUES['VERSION']])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_test_signed_package_of_awkward_files_reads_back(self):
        out = self.scratch / 'out' / 'Orvat.msix'
        first = self.make(out)
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(first.stdout.splitlines(), [str(out.parent / name) for name in (
            'Orvat.msix', 'Orvat-test.cer', 'Orvat-test-certificate.txt')])
        self.check(out)
        with zipfile.ZipFile(out) as package:
            self.assertIn('data/flutter_assets/caf%C3%A9%20%E2%98%95.txt', package.namelist())

        # The certificate is made once, its key private to its owner; the
        # package folder gets only its public part.
        certificate = (self.certificates / 'orvat-test.crt').read_bytes()
        key = self.certificates / 'orvat-test.key'
        self.assertEqual(stat.S_IMODE(key.stat().st_mode) & 0o077, 0)
        self.assertEqual(self.make(out).returncode, 0)
        self.assertEqual((self.certificates / 'orvat-test.crt').read_bytes(), certificate)
        public = subprocess.run(['openssl', 'x509', '-in', str(self.certificates / 'orvat-test.crt'),
                                 '-outform', 'DER'], capture_output=True, check=True).stdout
        self.assertEqual((out.parent / 'Orvat-test.cer').read_bytes(), public)
        self.assertTrue((out.parent / 'Orvat-test-certificate.txt').exists())
        self.assertEqual(sorted(p.name for p in out.parent.iterdir()),
                         ['Orvat-test-certificate.txt', 'Orvat-test.cer', 'Orvat.msix'])
        self.assertNotIn(b'PRIVATE KEY', out.read_bytes())

    def test_pfx_signing_keeps_its_password_to_itself(self):
        password = 'p\u00e4ss w0rd-5ecret!'
        pfx = self.scratch / 'tester.pfx'
        key, crt = self.scratch / 'tester.key', self.scratch / 'tester.crt'
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2',
                        '-keyout', str(key), '-out', str(crt),
                        '-subj', '/C=US/ST=Some State/O=Orvat Org/CN=Orvat Tester',
                        '-addext', 'extendedKeyUsage=codeSigning'], capture_output=True, check=True)
        subprocess.run(['openssl', 'pkcs12', '-export', '-inkey', str(key), '-in', str(crt),
                        '-out', str(pfx), '-passout', 'env:PFX_PASSWORD'],
                       env={**os.environ, 'PFX_PASSWORD': password}, capture_output=True, check=True)
        out = self.scratch / 'out' / 'Orvat.msix'
        (out.parent).mkdir()
        (out.parent / 'Orvat-test.cer').write_bytes(b'from an earlier test-signed package')

        wrong = self.make(out, {'ORVAT_SIGN_PFX': str(pfx), 'ORVAT_SIGN_PASSWORD': 'wrong'})
        self.assertNotEqual(wrong.returncode, 0)
        self.assertIn('password', wrong.stderr)
        self.assertFalse(out.exists())

        signed = self.make(out, {'ORVAT_SIGN_PFX': str(pfx), 'ORVAT_SIGN_PASSWORD': password})
        self.assertEqual(signed.returncode, 0, signed.stderr)
        self.assertNotIn(password, signed.stdout + signed.stderr + wrong.stdout + wrong.stderr)
        self.check(out)
        with zipfile.ZipFile(out) as package:
            identity = ET.fromstring(package.read('AppxManifest.xml')).find(
                '{http://schemas.microsoft.com/appx/manifest/foundation/windows10}Identity')
        self.assertEqual(identity.get('Publisher'), 'CN=Orvat Tester, O=Orvat Org, S=Some State, C=US')
        self.assertFalse((out.parent / 'Orvat-test.cer').exists())
        self.assertFalse(self.certificates.exists())

        password_file = self.scratch / 'password'
        password_file.write_text(password + '\n')
        from_file = self.make(out, {}, '--pfx', pfx, '--password-file', password_file)
        self.assertEqual(from_file.returncode, 0, from_file.stderr)

    def test_unsigned_package_is_the_same_on_every_build(self):
        files = [(path, (self.dist / path).read_bytes())
                 for path in sorted(p.relative_to(self.dist).as_posix()
                                    for p in self.dist.rglob('*') if p.is_file())]
        builds = []
        for _ in range(2):
            stream = BytesIO()
            write_package(files, b'<Package/>', stream)
            builds.append(stream.getvalue())
        self.assertEqual(builds[0], builds[1])

    def test_a_dist_without_the_executable_is_refused(self):
        (self.dist / 'orvat.exe').unlink()
        result = self.make(self.scratch / 'Orvat.msix')
        self.assertNotEqual(result.returncode, 0)
        self.assertIn('orvat.exe', result.stderr)


if __name__ == '__main__':
    unittest.main()

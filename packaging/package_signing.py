"""Signs and verifies a package, with the certificate the user gives (a PFX
file) or, when none is given, a self-signed test certificate made on first
use and kept where the caller says (the build tree).

The password never appears on a command line or in output: it reaches the
tools on their standard input.
"""
import os
import subprocess
import tempfile
from pathlib import Path

from package_manifest import publisher_from_subject

TEST_SUBJECT = '/CN=Orvat Test'
TEST_DAYS = 365
TEST_RENEW_SECONDS = 7 * 24 * 3600    # renewed a week before it runs out
TEST_KEY, TEST_CERTIFICATE = 'orvat-test.key', 'orvat-test.crt'
SIGNED_NAME = 'Orvat'


class SigningError(RuntimeError):
    pass


def _run(args, stdin_text=None, what=None):
    result = subprocess.run(args, input=stdin_text, capture_output=True, text=True)
    if result.returncode != 0:
        raise SigningError(f'{what or args[0]} failed:\n{result.stdout}{result.stderr}'.rstrip())
    return result.stdout


def _subject(pem_path):
    line = _run(['openssl', 'x509', '-noout', '-subject', '-nameopt', 'RFC2253',
                 '-in', str(pem_path)]).strip()
    return line.partition('=')[2]


def _self_signed(pem_path):
    fields = _run(['openssl', 'x509', '-noout', '-subject', '-issuer', '-nameopt', 'RFC2253',
                   '-in', str(pem_path)]).splitlines()
    return fields[0].partition('=')[2] == fields[1].partition('=')[2]


class TestCertificate:
    """The self-signed test certificate in `directory`, made when missing or
    about to run out. Its key stays there, readable by its owner only."""

    def __init__(self, directory):
        self.directory = Path(directory)
        self.key = self.directory / TEST_KEY
        self.certificate = self.directory / TEST_CERTIFICATE
        if not self._usable():
            self._make()

    def _usable(self):
        if not (self.key.exists() and self.certificate.exists()):
            return False
        return subprocess.run(['openssl', 'x509', '-noout', '-checkend', str(TEST_RENEW_SECONDS),
                               '-in', str(self.certificate)], capture_output=True).returncode == 0

    def _make(self):
        self.directory.mkdir(parents=True, exist_ok=True)
        os.chmod(self.directory, 0o700)
        old_mask = os.umask(0o077)
        try:
            _run(['openssl', 'req', '-x509', '-newkey', 'rsa:3072', '-sha256',
                  '-days', str(TEST_DAYS), '-nodes', '-keyout', str(self.key),
                  '-out', str(self.certificate), '-subj', TEST_SUBJECT,
                  '-addext', 'basicConstraints=critical,CA:FALSE',
                  '-addext', 'keyUsage=critical,digitalSignature',
                  '-addext', 'extendedKeyUsage=codeSigning'],
                 what='making the test certificate')
        finally:
            os.umask(old_mask)

    def publisher(self):
        return publisher_from_subject(_subject(self.certificate))

    def sign(self, unsigned, signed):
        _run(['osslsigncode', 'sign', '-certs', str(self.certificate), '-key', str(self.key),
              '-n', SIGNED_NAME, '-in', str(unsigned), '-out', str(signed)], what='signing')

    def verify(self, signed):
        return verify(signed, self.certificate)

    def export_public(self, cer_path):
        _run(['openssl', 'x509', '-in', str(self.certificate), '-outform', 'DER',
              '-out', str(cer_path)])


class PfxCertificate:
    """A certificate and key the user gives as a PKCS#12 file."""

    def __init__(self, pfx, password, ca_file=None):
        self.pfx = Path(pfx)
        if not self.pfx.is_file():
            raise SigningError(f'{self.pfx}: no such certificate file')
        self.password = password
        self.ca_file = ca_file

    def _certificate_pem(self, directory):
        pem = Path(directory) / 'signer.pem'
        pem.write_text(_run(['openssl', 'pkcs12', '-in', str(self.pfx), '-nokeys', '-clcerts',
                             '-passin', 'stdin'], stdin_text=self.password + '\n',
                            what=f'reading {self.pfx} (is the password right?)'))
        return pem

    def publisher(self):
        with tempfile.TemporaryDirectory() as scratch:
            return publisher_from_subject(_subject(self._certificate_pem(scratch)))

    def sign(self, unsigned, signed):
        _run(['osslsigncode', 'sign', '-pkcs12', str(self.pfx), '-readpass', '-',
              '-n', SIGNED_NAME, '-in', str(unsigned), '-out', str(signed)],
             stdin_text=self.password, what='signing')

    def verify(self, signed):
        if self.ca_file:
            return verify(signed, self.ca_file)
        with tempfile.TemporaryDirectory() as scratch:
            pem = self._certificate_pem(scratch)
            # A self-signed certificate is its own authority; any other is
            # checked against the system's authorities.
            return verify(signed, pem if _self_signed(pem) else None)


def verify(signed, ca_file=None):
    """osslsigncode's verdict on the signature; raises SigningError when it fails."""
    args = ['osslsigncode', 'verify', '-in', str(signed)]
    if ca_file:
        args += ['-CAfile', str(ca_file)]
    return _run(args, what=f'verifying {signed}')

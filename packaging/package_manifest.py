"""Fills the manifest template, and turns a certificate's subject into the
manifest's Publisher, which must equal it."""
import re
from xml.sax.saxutils import escape

SLOT = re.compile(r'@([A-Z_]+)@')
NAME = re.compile(r'[-.A-Za-z0-9]{3,50}')
VERSION_PARTS, VERSION_PART_MAX = 4, 65535
# Subject keys as OpenSSL writes them (RFC 2253) -> as the manifest writes them.
PUBLISHER_KEYS = {'CN': 'CN', 'O': 'O', 'OU': 'OU', 'L': 'L', 'ST': 'S', 'C': 'C',
                  'emailAddress': 'E'}


class ManifestError(ValueError):
    pass


def check_version(version):
    parts = version.split('.')
    if len(parts) != VERSION_PARTS or not all(
            p.isdigit() and int(p) <= VERSION_PART_MAX for p in parts):
        raise ManifestError(f'version {version!r}: four numbers from 0 to {VERSION_PART_MAX} '
                            'are needed, as in 1.0.0.0')


def fill(template, values):
    """`template` with every @NAME@ slot replaced by values['NAME'], escaped
    for XML. A slot without a value is an error, so is a value without a slot."""
    check_version(values.get('VERSION', ''))
    if not NAME.fullmatch(values.get('PACKAGE_NAME', '')):
        raise ManifestError(f'package name {values.get("PACKAGE_NAME")!r}: 3 to 50 of '
                            'A-Z a-z 0-9 . - are needed')
    slots = set(SLOT.findall(template))
    if slots - values.keys():
        raise ManifestError(f'no value for {", ".join(sorted(slots - values.keys()))}')
    if values.keys() - slots:
        raise ManifestError(f'the template has no slot for {", ".join(sorted(values.keys() - slots))}')
    return SLOT.sub(lambda m: escape(values[m.group(1)], {'"': '&quot;'}), template)


def publisher_from_subject(rfc2253):
    """The Publisher for a subject in RFC 2253 form (most significant part
    last, as `openssl x509 -subject -nameopt RFC2253` prints it):
    'CN=Orvat Test,O=Orvat Org,ST=Some State,C=US' ->
    'CN=Orvat Test, O=Orvat Org, S=Some State, C=US'."""
    if '\\' in rfc2253 or '+' in rfc2253 or '"' in rfc2253:
        raise ManifestError(f'subject {rfc2253!r}: escaped characters and multi-valued parts '
                            'are not supported; use a certificate whose subject has plain values')
    parts = []
    for rdn in rfc2253.split(','):
        key, sep, value = rdn.partition('=')
        if not sep or not value or key not in PUBLISHER_KEYS:
            raise ManifestError(f'subject {rfc2253!r}: {rdn!r} has no place in a publisher '
                                f'(keys: {", ".join(PUBLISHER_KEYS)})')
        parts.append(f'{PUBLISHER_KEYS[key]}={value}')
    return ', '.join(parts)

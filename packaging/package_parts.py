"""Which files a package holds and the names it gives them.

A part has three names: its path in the payload (`data/café.txt`), its zip
item name, percent-encoded as the package format wants (`data/caf%C3%A9.txt`),
and its block map name, the decoded path with backslashes (`data\\café.txt`).
"""
from pathlib import PurePosixPath

# The package's own parts at its root; a payload file may not take their names.
MANIFEST = 'AppxManifest.xml'
BLOCK_MAP = 'AppxBlockMap.xml'
CONTENT_TYPES = '[Content_Types].xml'
SIGNATURE = 'AppxSignature.p7x'
RESERVED_ROOT_NAMES = {name.lower() for name in (MANIFEST, BLOCK_MAP, CONTENT_TYPES, SIGNATURE)}
RESERVED_FOLDER = 'appxmetadata'
MAX_PATH_LENGTH = 259

# ASCII characters a zip item name writes as %XX, as does every byte of a
# non-ASCII character (and of a control character).
_ESCAPED_ASCII = frozenset(' !#$%&\'()+,;=@[]^`{}')


class PayloadError(ValueError):
    """The payload holds a file the package cannot carry."""


def zip_name(path):
    """The zip item name of the payload path `path` (with `/` separators)."""
    out = []
    for byte in path.encode('utf-8'):
        char = chr(byte)
        escaped = byte < 0x20 or byte >= 0x7F or char in _ESCAPED_ASCII
        out.append(f'%{byte:02X}' if escaped else char)
    return ''.join(out)


def block_map_name(path):
    return path.replace('/', '\\')


def check_payload(paths):
    """Raises PayloadError for the first path the package cannot carry."""
    seen = {}
    for path in paths:
        parts = PurePosixPath(path).parts
        if len(parts) == 1 and path.lower() in RESERVED_ROOT_NAMES:
            raise PayloadError(f'{path}: the package itself uses this name')
        if parts[0].lower() == RESERVED_FOLDER:
            raise PayloadError(f'{path}: the package format reserves the folder {parts[0]}')
        if len(path) > MAX_PATH_LENGTH:
            raise PayloadError(f'{path}: longer than {MAX_PATH_LENGTH} characters')
        if path.lower() in seen:
            raise PayloadError(f'{path} and {seen[path.lower()]}: two files of one name '
                               '(case is ignored)')
        seen[path.lower()] = path

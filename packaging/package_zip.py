"""Writes an unsigned package: the payload, the manifest, the block map and the
content types, as one zip in the layout the signing tool and Windows expect.

The zip is written by hand because every 64 KiB block of a file must be
compressed so that it inflates on its own (the block map hashes and sizes
each block), and the central directory may carry no extra field but the
zip64 one, which the signing tool rewrites.
"""
import base64
import hashlib
import struct
import zlib
from pathlib import PurePosixPath
from xml.sax.saxutils import quoteattr

from package_parts import BLOCK_MAP, CONTENT_TYPES, MANIFEST, block_map_name, zip_name

BLOCK_SIZE = 65536
ZIP_VERSION = 45                 # zip64
FLAG_DATA_DESCRIPTOR = 0x0008
STORED, DEFLATED = 0, 8
DOS_TIME, DOS_DATE = 0, ((2024 - 1980) << 9) | (1 << 5) | 1   # fixed: rebuilds are identical
LOCAL_HEADER_SIZE = 30
ZIP64_EXTRA_ID = 0x0001
UNKNOWN_32 = 0xFFFFFFFF

# Already compressed: deflating them again gains nothing.
STORED_EXTENSIONS = {'png', 'jpg', 'jpeg', 'gif', 'zip', 'gz', 'appx', 'msix', 'mp3'}
CONTENT_TYPE_BY_EXTENSION = {
    'exe': 'application/x-msdownload',
    'dll': 'application/x-msdownload',
    'png': 'image/png',
    'jpg': 'image/jpeg',
    'jpeg': 'image/jpeg',
    'gif': 'image/gif',
    'txt': 'text/plain',
    'json': 'application/json',
    'xml': 'text/xml',
}
DEFAULT_CONTENT_TYPE = 'application/octet-stream'
MANIFEST_CONTENT_TYPE = 'application/vnd.ms-appx.manifest+xml'
BLOCK_MAP_CONTENT_TYPE = 'application/vnd.ms-appx.blockmap+xml'
BLOCK_MAP_NAMESPACE = 'http://schemas.microsoft.com/appx/2010/blockmap'
BLOCK_MAP_HASH_METHOD = 'http://www.w3.org/2001/04/xmlenc#sha256'
CONTENT_TYPES_NAMESPACE = 'http://schemas.openxmlformats.org/package/2006/content-types'


def extension(path):
    suffix = PurePosixPath(path).suffix
    return suffix[1:].lower() if suffix else ''


def content_type(path):
    return CONTENT_TYPE_BY_EXTENSION.get(extension(path), DEFAULT_CONTENT_TYPE)


def deflate_blocks(data):
    """The raw deflate stream of `data` and the compressed size of each 64 KiB
    block; a full flush after each block lets it inflate alone. The stream's
    last bytes (the final empty block) belong to no block."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    parts, sizes = [], []
    for start in range(0, len(data), BLOCK_SIZE):
        part = compressor.compress(data[start:start + BLOCK_SIZE]) + compressor.flush(zlib.Z_FULL_FLUSH)
        parts.append(part)
        sizes.append(len(part))
    parts.append(compressor.flush(zlib.Z_FINISH))
    return b''.join(parts), sizes


class _Entry:
    def __init__(self, path, data, compress, own_part=False):
        self.path = path
        # The package's own parts keep their names as they are.
        self.name = (path if own_part else zip_name(path)).encode('ascii')
        self.size = len(data)
        self.crc = zlib.crc32(data)
        self.method = DEFLATED if compress else STORED
        if compress:
            self.payload, block_sizes = deflate_blocks(data)
        else:
            self.payload, block_sizes = data, [None] * -(-len(data) // BLOCK_SIZE)
        self.blocks = [
            (base64.b64encode(hashlib.sha256(data[i * BLOCK_SIZE:(i + 1) * BLOCK_SIZE]).digest())
             .decode('ascii'), size)
            for i, size in enumerate(block_sizes)]
        self.offset = None

    def local_header(self):
        return struct.pack('<IHHHHHIIIHH', 0x04034B50, ZIP_VERSION, FLAG_DATA_DESCRIPTOR,
                           self.method, DOS_TIME, DOS_DATE, 0, 0, 0, len(self.name), 0) + self.name

    def data_descriptor(self):
        return struct.pack('<IIQQ', 0x08074B50, self.crc, len(self.payload), self.size)

    def central_header(self):
        extra = struct.pack('<HHQQQ', ZIP64_EXTRA_ID, 24, self.size, len(self.payload), self.offset)
        return struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, ZIP_VERSION, ZIP_VERSION,
                           FLAG_DATA_DESCRIPTOR, self.method, DOS_TIME, DOS_DATE, self.crc,
                           UNKNOWN_32, UNKNOWN_32, len(self.name), len(extra), 0, 0, 0, 0,
                           UNKNOWN_32) + self.name + extra


def block_map_xml(entries):
    files = []
    for entry in entries:
        blocks = ''.join(
            f'<Block Hash="{digest}"/>' if size is None else f'<Block Hash="{digest}" Size="{size}"/>'
            for digest, size in entry.blocks)
        files.append(f'<File Name={quoteattr(block_map_name(entry.path))} Size="{entry.size}" '
                     f'LfhSize="{LOCAL_HEADER_SIZE + len(entry.name)}">{blocks}</File>')
    return ('<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n'
            f'<BlockMap xmlns="{BLOCK_MAP_NAMESPACE}" HashMethod="{BLOCK_MAP_HASH_METHOD}">'
            + ''.join(files) + '</BlockMap>').encode('utf-8')


def content_types_xml(typed_parts):
    """`typed_parts`: (payload path, content type) in package order. The first
    type seen for an extension becomes its default; a part that differs from
    its extension's default, or has no extension, is named on its own."""
    defaults, overrides = {}, []
    for path, kind in typed_parts:
        ext = extension(path)
        if ext and ext not in defaults:
            defaults[ext] = kind
        elif not ext or defaults[ext] != kind:
            overrides.append(f'<Override PartName={quoteattr("/" + zip_name(path))} '
                             f'ContentType="{kind}"/>')
    elements = [f'<Default Extension={quoteattr(ext)} ContentType="{kind}"/>'
                for ext, kind in defaults.items()] + overrides
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            f'<Types xmlns="{CONTENT_TYPES_NAMESPACE}">' + ''.join(elements) + '</Types>'
            ).encode('utf-8')


def write_package(payload, manifest, out):
    """Writes the unsigned package to the binary stream `out`.
    `payload`: (path, bytes) in the order to pack them; `manifest`: bytes."""
    entries = [_Entry(path, data, extension(path) not in STORED_EXTENSIONS)
               for path, data in payload]
    entries.append(_Entry(MANIFEST, manifest, True, own_part=True))
    typed = [(entry.path, content_type(entry.path)) for entry in entries[:-1]]
    typed += [(MANIFEST, MANIFEST_CONTENT_TYPE), (BLOCK_MAP, BLOCK_MAP_CONTENT_TYPE)]
    entries.append(_Entry(BLOCK_MAP, block_map_xml(entries), True, own_part=True))
    entries.append(_Entry(CONTENT_TYPES, content_types_xml(typed), True, own_part=True))

    position = 0
    for entry in entries:
        entry.offset = position
        for chunk in (entry.local_header(), entry.payload, entry.data_descriptor()):
            out.write(chunk)
            position += len(chunk)
    directory = b''.join(entry.central_header() for entry in entries)
    out.write(directory)
    zip64_end = position + len(directory)
    count = len(entries)
    out.write(struct.pack('<IQHHIIQQQQ', 0x06064B50, 44, ZIP_VERSION, ZIP_VERSION, 0, 0,
                          count, count, len(directory), position))
    out.write(struct.pack('<IIQI', 0x07064B50, 0, zip64_end, 1))
    out.write(struct.pack('<IHHHHIIH', 0x06054B50, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                          UNKNOWN_32, UNKNOWN_32, 0))

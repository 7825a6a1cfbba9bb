#!/usr/bin/env python3
"""Reads a signed MSIX package on its own (Python's zip reader and XML parser,
openssl for the signer's certificate) and checks what the signing tool does
not: the payload against the dist folder, byte for byte; every block hash and
block size of the block map; content types for every part; the manifest's
identity, application, share target and capability; the publisher against
the certificate that signed it.

  check_package.py PACKAGE --dist DIR --version A.B.C.D
Prints every fault found and exits 1, or prints one line and exits 0.
"""
import argparse
import base64
import hashlib
import math
import re
import struct
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET
import zipfile
import zlib
from pathlib import Path

BLOCK = 64 * 1024
SIGNATURE, BLOCK_MAP, CONTENT_TYPES, MANIFEST = (
    'AppxSignature.p7x', 'AppxBlockMap.xml', '[Content_Types].xml', 'AppxManifest.xml')
NOT_IN_BLOCK_MAP = {SIGNATURE, BLOCK_MAP, CONTENT_TYPES}
OWN_PART_TYPES = {
    MANIFEST: 'application/vnd.ms-appx.manifest+xml',
    BLOCK_MAP: 'application/vnd.ms-appx.blockmap+xml',
    SIGNATURE: 'application/vnd.ms-appx.signature',
}
NS = {
    'm': 'http://schemas.microsoft.com/appx/manifest/foundation/windows10',
    'uap': 'http://schemas.microsoft.com/appx/manifest/uap/windows10',
    'rescap': 'http://schemas.microsoft.com/appx/manifest/foundation/windows10/restrictedcapabilities',
    'b': 'http://schemas.microsoft.com/appx/2010/blockmap',
    'ct': 'http://schemas.openxmlformats.org/package/2006/content-types',
}
SHA256 = 'http://www.w3.org/2001/04/xmlenc#sha256'
# Logo attribute (element, attribute) -> its size in pixels.
LOGOS = {
    ('m:Properties/m:Logo', None): (50, 50),
    ('m:Applications/m:Application/uap:VisualElements', 'Square44x44Logo'): (44, 44),
    ('m:Applications/m:Application/uap:VisualElements', 'Square150x150Logo'): (150, 150),
    ('m:Applications/m:Application/uap:VisualElements/uap:DefaultTile', 'Wide310x150Logo'):
        (310, 150),
}
EXECUTABLE = 'orvat.exe'
# What the share intake reads: text, a URI (one format, two names), files.
SHARED_FORMATS = {'Text', 'Uri', 'WebLink', 'StorageItems'}
MIN_WINDOWS = (10, 0, 19041, 0)                      # share activation of desktop apps


class Check:
    def __init__(self):
        self.faults = []

    def that(self, ok, fault):
        if not ok:
            self.faults.append(fault)
        return ok


def decoded(zip_name):
    return urllib.parse.unquote(zip_name, encoding='utf-8', errors='strict')


def part_bytes(raw, info):
    """A part's bytes read from the package's own bytes, without the CRC check
    of the zip reader (that one stands apart), so that one damaged part does
    not hide the other checks."""
    start = local_header(raw, info)[1]
    stored = raw[start:start + info.compress_size]
    if info.compress_type == zipfile.ZIP_DEFLATED:
        return zlib.decompressobj(-15).decompress(stored)
    return stored


def local_header(raw, info):
    """(local header length, data offset) of an entry, read from the bytes."""
    signature, name_length, extra_length = struct.unpack_from('<I22xHH', raw, info.header_offset)
    length = 30 + name_length + extra_length
    return (length if signature == 0x04034B50 else -1), info.header_offset + length


def check_block_map(check, package, raw, entries):
    root = ET.fromstring(package.read(BLOCK_MAP))
    check.that(root.get('HashMethod') == SHA256, f'block map hash method {root.get("HashMethod")}')
    listed = set()
    for element in root.findall('b:File', NS):
        name = element.get('Name').replace('\\', '/')
        listed.add(name)
        info = entries.get(name)
        if not check.that(info is not None, f'block map names {name}, which is not in the package'):
            continue
        data = part_bytes(raw, info)
        check.that(int(element.get('Size')) == len(data), f'{name}: block map size')
        header_length, offset = local_header(raw, info)
        check.that(int(element.get('LfhSize')) == header_length, f'{name}: LfhSize')
        blocks = element.findall('b:Block', NS)
        if not check.that(len(blocks) == math.ceil(len(data) / BLOCK), f'{name}: block count'):
            continue
        deflated = info.compress_type == zipfile.ZIP_DEFLATED
        for index, block in enumerate(blocks):
            piece = data[index * BLOCK:(index + 1) * BLOCK]
            digest = base64.b64encode(hashlib.sha256(piece).digest()).decode()
            check.that(block.get('Hash') == digest, f'{name}: hash of block {index}')
            size = block.get('Size')
            if not check.that((size is not None) == deflated,
                              f'{name}: block {index} Size is for deflated files only'):
                continue
            if deflated:
                compressed = raw[offset:offset + int(size)]
                try:
                    alone = zlib.decompressobj(-15).decompress(compressed)
                except zlib.error:
                    alone = None
                check.that(alone == piece, f'{name}: block {index} does not inflate on its own')
                offset += int(size)
    expected = set(entries) - NOT_IN_BLOCK_MAP
    check.that(listed == expected, f'block map lists {sorted(listed ^ expected)} wrongly')


def check_content_types(check, package, entries):
    root = ET.fromstring(package.read(CONTENT_TYPES))
    defaults = {e.get('Extension').lower(): e.get('ContentType')
                for e in root.findall('ct:Default', NS)}
    override_names = [e.get('PartName') for e in root.findall('ct:Override', NS)]
    check.that(len(override_names) == len(set(override_names)), 'a content type named twice')
    overrides = {e.get('PartName'): e.get('ContentType') for e in root.findall('ct:Override', NS)}
    for name, info in entries.items():
        if name == CONTENT_TYPES:
            continue
        suffix = Path(name).suffix.lower()[1:]
        kind = overrides.get('/' + info.filename, defaults.get(suffix) if suffix else None)
        check.that(kind is not None, f'{name}: no content type')
        if name in OWN_PART_TYPES:
            check.that(kind == OWN_PART_TYPES[name], f'{name}: content type {kind}')


def png_size(data):
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        return None
    return struct.unpack('>II', data[16:24])


def signer_publisher(check, package):
    """The signer's subject as a manifest writes it: most specific part first,
    ', ' between parts, S for the state."""
    signature = package.read(SIGNATURE)
    if not check.that(signature[:4] == b'PKCX', 'the signature part is no PKCX'):
        return None
    with tempfile.TemporaryDirectory() as scratch:
        der = Path(scratch) / 'signature.p7'
        der.write_bytes(signature[4:])
        pems = subprocess.run(['openssl', 'pkcs7', '-inform', 'DER', '-print_certs', '-in', str(der)],
                              capture_output=True, text=True, check=True).stdout
        names = []
        for pem in re.findall(r'-----BEGIN CERTIFICATE-----.*?-----END CERTIFICATE-----', pems,
                              re.S):
            lines = subprocess.run(
                ['openssl', 'x509', '-noout', '-subject', '-issuer', '-nameopt',
                 'esc_2253,utf8,sep_comma_plus_space,dn_rev,sname'],
                input=pem, capture_output=True, text=True, check=True).stdout.splitlines()
            names.append([line.split('=', 1)[1] for line in lines])
    issuers = {issuer for subject, issuer in names if subject != issuer}
    leaves = [subject for subject, _ in names if subject not in issuers]
    if not check.that(len(leaves) == 1, f'the signature holds {len(leaves)} end certificates'):
        return None
    return re.sub(r'(^|, )ST=', r'\1S=', leaves[0])


def check_manifest(check, package, raw, entries, version):
    root = ET.fromstring(package.read(MANIFEST))
    identity = root.find('m:Identity', NS)
    check.that(identity is not None and re.fullmatch(r'[-.A-Za-z0-9]{3,50}', identity.get('Name', '')),
               'identity name')
    check.that(identity.get('Version') == version,
               f'version {identity.get("Version")}, not the build\'s {version}')
    check.that(identity.get('ProcessorArchitecture') == 'x64', 'architecture')
    publisher = signer_publisher(check, package)
    check.that(identity.get('Publisher') == publisher,
               f'publisher {identity.get("Publisher")!r} is not the signer {publisher!r}')
    check.that(root.findtext('m:Properties/m:DisplayName', namespaces=NS) == 'Orvat', 'display name')

    family = root.find('m:Dependencies/m:TargetDeviceFamily', NS)
    check.that(family is not None and family.get('Name') == 'Windows.Desktop', 'device family')
    if family is not None:
        minimum = tuple(int(p) for p in family.get('MinVersion', '0').split('.'))
        check.that(minimum >= MIN_WINDOWS, f'minimum Windows {family.get("MinVersion")}')

    applications = root.findall('m:Applications/m:Application', NS)
    if not check.that(len(applications) == 1, f'{len(applications)} applications'):
        return
    application = applications[0]
    check.that(application.get('Executable') == EXECUTABLE and EXECUTABLE in entries,
               f'executable {application.get("Executable")}')
    check.that(application.get('EntryPoint') == 'Windows.FullTrustApplication', 'entry point')
    extensions = application.findall('m:Extensions/*', NS)
    check.that([e.get('Category') for e in extensions] == ['windows.shareTarget'],
               'extensions other than the share target')
    target = application.find('m:Extensions/uap:Extension/uap:ShareTarget', NS)
    if check.that(target is not None, 'no share target'):
        formats = [e.text for e in target.findall('uap:DataFormat', NS)]
        check.that(sorted(formats) == sorted(SHARED_FORMATS), f'share formats {formats}')
        check.that(target.find('uap:SupportedFileTypes/uap:SupportsAnyFileType', NS) is not None,
                   'files of any type')
    capabilities = [(c.tag, c.get('Name')) for c in root.findall('m:Capabilities/*', NS)]
    check.that(capabilities == [(f'{{{NS["rescap"]}}}Capability', 'runFullTrust')],
               f'capabilities {capabilities}')

    logos = set()
    for (path, attribute), size in LOGOS.items():
        element = root.find(path, NS)
        value = None if element is None else (element.get(attribute) if attribute else element.text)
        if not check.that(value is not None, f'no {attribute or path}'):
            continue
        name = value.replace('\\', '/')
        logos.add(name)
        if check.that(name in entries, f'{name} is not in the package'):
            check.that(png_size(part_bytes(raw, entries[name])) == size,
                       f'{name}: not {size} pixels')
    return logos


def check_package(path, dist, version):
    check = Check()
    raw = Path(path).read_bytes()
    with zipfile.ZipFile(path) as package:
        damaged = package.testzip()
        check.that(damaged is None, f'{damaged} fails its CRC')
        infos = package.infolist()
        entries = {decoded(info.filename): info for info in infos}
        check.that(len(entries) == len(infos), 'two parts of one name')
        check.that(infos[-1].filename == SIGNATURE, 'the signature is not the last part')

        dist_files = {p.relative_to(dist).as_posix(): p for p in Path(dist).rglob('*') if p.is_file()}
        for name, file in dist_files.items():
            if check.that(name in entries, f'{name} of dist is not in the package'):
                check.that(part_bytes(raw, entries[name]) == file.read_bytes(),
                           f'{name} differs from dist')
        logos = check_manifest(check, package, raw, entries, version) or set()
        extra = set(entries) - set(dist_files) - logos - NOT_IN_BLOCK_MAP - {MANIFEST}
        check.that(not extra, f'parts that are neither dist files nor the package\'s own: {extra}')
        check_block_map(check, package, raw, entries)
        check_content_types(check, package, entries)
    return check.faults, len(entries)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('package')
    parser.add_argument('--dist', required=True)
    parser.add_argument('--version', required=True)
    args = parser.parse_args()
    try:
        faults, count = check_package(args.package, args.dist, args.version)
    except (zipfile.BadZipFile, zlib.error, ET.ParseError, KeyError, AttributeError, ValueError,
            subprocess.CalledProcessError) as error:
        faults, count = [f'unreadable: {error!r}'], 0
    for fault in faults:
        print(f'FAULT {fault}')
    if faults:
        return 1
    print(f'{args.package}: {count} parts checked')
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Recomputes the parameterized IIDs that the share stand-in declares from
their type signatures (UUID version 5 in the Windows Runtime's namespace),
so that a typo in one of its GUIDs cannot pass as the platform's.

Usage: check_standin_iids.py <standin/share_platform/src/platform_abi.h>
"""
import re
import sys
import uuid

NAMESPACE = uuid.UUID('11f47ad5-7b73-42c0-abae-878b1e16adee')
ASYNC_OPERATION = '{9fc2b0bb-e446-44e2-aa61-9cab8f636af2}'
COMPLETED_HANDLER = '{fcdcf02c-e5d8-4478-915a-4d90b74b83a5}'
VECTOR_VIEW = '{bbe1fa4c-b0e3-4583-baef-1f1b2e483e56}'


def pinterface(generic, *arguments):
    return 'pinterface(%s;%s)' % (generic, ';'.join(arguments))


def signatures(declared):
    storage_item = '{%s}' % declared['kIStorageItem']
    uri = 'rc(Windows.Foundation.Uri;{%s})' % declared['kIUriRuntimeClass']
    items = pinterface(VECTOR_VIEW, storage_item)
    return {
        'kIAsyncOperationOfString': pinterface(ASYNC_OPERATION, 'string'),
        'kHandlerOfString': pinterface(COMPLETED_HANDLER, 'string'),
        'kIAsyncOperationOfUri': pinterface(ASYNC_OPERATION, uri),
        'kHandlerOfUri': pinterface(COMPLETED_HANDLER, uri),
        'kIVectorViewOfStorageItem': items,
        'kIAsyncOperationOfItems': pinterface(ASYNC_OPERATION, items),
        'kHandlerOfItems': pinterface(COMPLETED_HANDLER, items),
    }


def declared_guids(text):
    pattern = re.compile(r'constexpr GUID (\w+) = \{\s*0x(\w+),\s*0x(\w+),\s*0x(\w+),\s*\{([^}]*)\}')
    guids = {}
    for name, d1, d2, d3, rest in pattern.findall(text):
        tail = ''.join('%02x' % int(b, 16) for b in rest.replace(' ', '').split(','))
        guids[name] = '%08x-%04x-%04x-%s-%s' % (int(d1, 16), int(d2, 16), int(d3, 16),
                                                tail[:4], tail[4:])
    return guids


def main():
    with open(sys.argv[1], encoding='utf-8') as header:
        declared = declared_guids(header.read())
    failed = 0
    expected_signatures = signatures(declared)
    for name, signature in expected_signatures.items():
        expected = str(uuid.uuid5(NAMESPACE, signature))
        if declared.get(name) != expected:
            failed += 1
            print('%s: declared %s, its signature gives %s' % (name, declared.get(name), expected))
    print("%d passed, %d failed" % (len(expected_signatures) - failed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())

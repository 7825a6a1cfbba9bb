#!/usr/bin/env python3
"""Parses every payload that share_payload_dump wrote with Python's own JSON
parser and checks it against the record it was built from: the document's
shape, and the exact UTF-16 code units of every string."""
import json
import sys


def units(hex_text):
    return bytes.fromhex(''.join(hex_text[i + 2:i + 4] + hex_text[i:i + 2]
                                 for i in range(0, len(hex_text), 4)))


def as_units(value):
    # Escaped lone surrogates come back as lone code points; surrogatepass
    # turns them into the code units they were.
    return value.encode('utf-16-le', 'surrogatepass')


def no_duplicate_keys(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError('duplicate key in %r' % keys)
    return dict(pairs)


def read_records(lines):
    count = int(next(lines))
    for _ in range(count):
        record = {}
        for tag in 'TU':
            got_tag, value = next(lines).split(' ', 1)
            assert got_tag == tag, got_tag
            record[tag] = None if value == '-' else units(value)
        got_tag, value = next(lines).split(' ', 1)
        assert got_tag == 'I', got_tag
        paths = None
        if value != '-':
            paths = []
            for _ in range(int(value)):
                got_tag, path = (next(lines) + ' ').split(' ', 2)[:2]
                assert got_tag == 'P', got_tag
                paths.append(units(path))
        record['I'] = paths
        got_tag, payload = (next(lines) + ' ').split(' ', 2)[:2]
        assert got_tag == 'J', got_tag
        record['J'] = bytes.fromhex(payload)
        yield record
    assert next(lines, None) is None, 'records after the announced count'


def check(record):
    # Strict: invalid UTF-8 (an encoded surrogate, say) raises.
    text = record['J'].decode('utf-8')
    document = json.loads(text, object_pairs_hook=no_duplicate_keys)
    assert isinstance(document, dict), text
    content = record['U'] if record['U'] is not None else record['T']
    expected_keys = set()
    if content is not None:
        expected_keys.add('content')
        assert as_units(document['content']) == content, text
    if record['I'] is not None:
        expected_keys.add('attachments')
        attachments = document['attachments']
        assert isinstance(attachments, list), text
        assert len(attachments) == len(record['I']), text
        for attachment, path in zip(attachments, record['I']):
            assert set(attachment) == {'type', 'path'}, text
            assert type(attachment['type']) is int and attachment['type'] == 3, text
            assert as_units(attachment['path']) == path, text
    assert set(document) == expected_keys, text


def main():
    with open(sys.argv[1], encoding='ascii') as dump:
        lines = (line.rstrip('\r\n') for line in dump)
        checked = 0
        for record in read_records(lines):
            check(record)
            checked += 1
    if checked < 1000:
        sys.exit('only %d records checked' % checked)
    print('%d payloads parsed and matched' % checked)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Writes a scenario for the share platform stand-in: a packaged process
activated as a share target with the given text, URI and files.

Usage: write_scenario.py <scenario file> <record file> [--share-text T]
                         [--share-uri U] [--share-file PATH]...
"""
import os
import sys


def escape(text):
    return ''.join('\\\\' if c == '\\' else '\\u%04x' % ord(c) if ord(c) < 0x20 else c
                   for c in text)


def main():
    scenario, record, options = sys.argv[1], sys.argv[2], sys.argv[3:]
    lines = ['packaged yes', 'activation share']
    files = []
    for option, value in zip(options[::2], options[1::2]):
        if option == '--share-text':
            lines.append('text ' + escape(value))
        elif option == '--share-uri':
            lines.append('uri ' + escape(value))
        elif option == '--share-file':
            files.append(value)
        else:
            sys.exit('write_scenario.py: unknown option ' + option)
    if files:
        lines.append('files')
        lines += ['file ' + escape(path) for path in files]
    lines.append('record ' + escape('Z:' + os.path.abspath(record).replace('/', '\\')))
    with open(scenario, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()

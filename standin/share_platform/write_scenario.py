#!/usr/bin/env python3
"""Writes a scenario for the share platform stand-in: a packaged process
activated as a share target with the given text, URI and files.

Usage: write_scenario.py <scenario file> <record file> [--share-text T]
                         [--share-uri U] [--share-file PATH]...
"""
import sys

import share_scenario


def main():
    scenario, record, options = sys.argv[1], sys.argv[2], sys.argv[3:]
    offered = {}
    for option, value in zip(options[::2], options[1::2]):
        if option == '--share-text':
            offered['text'] = value
        elif option == '--share-uri':
            offered['uri'] = value
        elif option == '--share-file':
            offered.setdefault('files', []).append(value)
        else:
            sys.exit('write_scenario.py: unknown option ' + option)
    share_scenario.write(scenario, share_scenario.share_lines(**offered), record=record)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Checks that the product's includes run only down its layers.

host/ on top; plugins/ below it (the window channel plugin uses frame/);
frame/ and share/ below that; embedding/ below them; base/ under all. A file
may include its own folder's headers and those of folders below its own,
never those above or beside it; the stand-ins and the tests are never
included by the product.

Usage: check_includes.py <source root> | --self-test
"""
import pathlib
import re
import sys

LAYER = {"base": 0, "embedding": 1, "frame": 2, "share": 2, "plugins": 3, "host": 4}
NEVER = ("standin", "tests", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = {".h", ".hpp", ".c", ".cc", ".cpp", ".in"}


def folder_of_include(path, known):
    first = path.split("/", 1)[0]
    return first if "/" in path and first in known else None


def check(root):
    faults = []
    checked = 0
    for folder in LAYER:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in SOURCES or not source.is_file():
                continue
            checked += 1
            text = source.read_text(encoding="utf-8", errors="replace")
            for included in INCLUDE.findall(text):
                if any(included.startswith(name + "/") for name in NEVER) or included in (
                        "orvat_app.h", "orvat_app_kit.h"):
                    faults.append(f"{source.relative_to(root)}: includes {included} (not product code)")
                    continue
                target = folder_of_include(included, LAYER)
                if target is None or target == folder:
                    continue
                if LAYER[target] < LAYER[folder]:
                    continue
                faults.append(f"{source.relative_to(root)}: includes {included}, "
                              f"from {target}/, which is not below {folder}/")
    return checked, faults


def self_test():
    """The check finds what is planted in a small tree, and only that."""
    import tempfile
    planted = {
        "base/up.h": '#include "host/win32_window.h"\n',         # upward
        "embedding/up.cpp": '#include "share/share_step.h"\n',   # upward
        "share/side.cpp": '#include "frame/frame_api.h"\n',      # sideways
        "frame/up.cpp": '#include "plugins/plugin_table.h"\n',   # upward
        "frame/stand_in.cpp": '#include "orvat_app.h"\n',        # not product code
        "host/fine.cpp": '#include "base/utf8.h"\n#include "frame/frame_api.h"\n'
                         '#include "win32_window.h"\n',
        "plugins/fine.cpp": '#include "frame/frame_drag.h"\n',
    }
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for name, text in planted.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        _, faults = check(root)
    found = sorted(fault.split(":")[0] for fault in faults)
    expected = ["base/up.h", "embedding/up.cpp", "frame/stand_in.cpp", "frame/up.cpp",
                "share/side.cpp"]
    print("self-test found:", found)
    return 0 if found == expected else 1


def main():
    if sys.argv[1] == "--self-test":
        return self_test()
    root = pathlib.Path(sys.argv[1])
    checked, faults = check(root)
    if checked == 0:
        print("no product sources found under", root)
        return 1
    for fault in faults:
        print(fault)
    print(f"{checked} product files, {len(faults)} includes that run upward or sideways")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the product's includes run only down its layers.

host/ on top; plugins/ below it (the window channel plugin uses frame/);
frame/, share/ and handover/ below that; embedding/ below them; base/ under all. A file
may include its own folder's headers and those of folders below its own,
never those above or beside it; the stand-ins and the tests are never
included by the product.

Usage: check_includes.py <source root> | --self-test
"""
import pathlib
import re
import sys

import source_check

LAYER = source_check.product_layers()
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


# The self-test's small tree, and the faults it must find there, no more.
PLANTED = {
    "base/up.h": '#include "host/win32_window.h"\n',         # upward
    "embedding/up.cpp": '#include "share/share_step.h"\n',   # upward
    "share/side.cpp": '#include "frame/frame_api.h"\n',      # sideways
    "frame/up.cpp": '#include "plugins/plugin_table.h"\n',   # upward
    "frame/stand_in.cpp": '#include "orvat_app.h"\n',        # not product code
    "host/fine.cpp": '#include "base/utf8.h"\n#include "frame/frame_api.h"\n'
                     '#include "win32_window.h"\n',
    "plugins/fine.cpp": '#include "frame/frame_drag.h"\n',
}
EXPECTED = ["base/up.h", "embedding/up.cpp", "frame/stand_in.cpp", "frame/up.cpp",
            "share/side.cpp"]


if __name__ == "__main__":
    sys.exit(source_check.main(check, PLANTED, EXPECTED, "product files",
                               "includes that run upward or sideways"))

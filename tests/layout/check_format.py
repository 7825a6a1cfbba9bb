#!/usr/bin/env python3
"""Checks that the product's sources are formatted as .clang-format says.

Every .h and .cpp under the product's folders is given to clang-format,
which reports each file it would change. The style is the one file at the
top of the tree; the self-test plants it beside a formatted and an
unformatted file.

Usage: check_format.py <source root> | --self-test
"""
import pathlib
import re
import shutil
import subprocess
import sys

import source_check

PRODUCT = source_check.PRODUCT
SOURCES = {".h", ".cpp"}
# clang-format's report of a file it would change: "<path>:<line>:<column>: error: ..."
REPORT = re.compile(r"^(.+?):(\d+):\d+: (?:error|warning): ", re.MULTILINE)


def clang_format():
    for name in ("clang-format", "clang-format-14", "clang-format-16", "clang-format-19"):
        found = shutil.which(name)
        if found:
            return found
    return None


def check(root):
    tool = clang_format()
    if tool is None:
        return 1, ["clang-format: not found (bash scripts/setup.sh test installs it)"]
    files = sorted(str(source) for folder in PRODUCT
                   for source in (root / folder).rglob("*")
                   if source.suffix in SOURCES and source.is_file())
    if not files:
        return 0, []
    run = subprocess.run([tool, "--dry-run", "--Werror", "--style=file", *files],
                         capture_output=True, text=True)
    first_line = {}
    for path, line in REPORT.findall(run.stderr):
        first_line.setdefault(path, line)
    faults = [f"{pathlib.Path(path).relative_to(root)}:{line}: not formatted as .clang-format says"
              for path, line in sorted(first_line.items())]
    if run.returncode != 0 and not faults:
        faults.append(f"clang-format failed: {run.stderr.strip()}")
    return len(files), faults


ROOT = pathlib.Path(__file__).resolve().parents[2]
# The self-test's small tree, and the faults it must find there, no more.
PLANTED = {
    ".clang-format": (ROOT / ".clang-format").read_text(),
    "base/src/formatted.cpp": "namespace orvat {\n\nint Twice(int value) { return 2 * value; }\n\n"
                              "}  // namespace orvat\n",
    "host/src/unformatted.cpp": "namespace orvat {\nint  Twice( int value ){\n"
                                "    return 2*value;}\n}\n",
    "standin/not_product.cpp": "int  Twice( int value ){return 2*value;}\n",
}
EXPECTED = ["host/src/unformatted.cpp:2"]


if __name__ == "__main__":
    sys.exit(source_check.main(check, PLANTED, EXPECTED, "product sources",
                               "files not formatted as .clang-format says"))

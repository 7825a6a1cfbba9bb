#!/usr/bin/env python3
"""Checks the house's habits where the product ends: tests/, standin/, bench/.

- Namespaces: what a file declares at its top level is orvat::test (or a
  namespace under it) in tests/, orvat::standin::<part> in standin/ and
  orvat::bench in bench/; anonymous ones anywhere. A namespace opened inside
  another may take any name. The test build's share queries, which the
  product compiles against, stay in orvat.
- One launcher: only tests/support/process_runner.cpp starts processes.
- A window procedure's parameters are spelt wParam and lParam.

Usage: check_edges.py <source root> | --self-test
"""
import pathlib
import re
import sys

import source_check

TREES = ("tests", "standin", "bench")
SOURCES = {".h", ".hpp", ".c", ".cc", ".cpp", ".in"}
ALLOWED_TOP = {
    "tests": re.compile(r"orvat::test(::\w+)*$"),
    "standin": re.compile(r"orvat::standin::\w+(::\w+)*$"),
    "bench": re.compile(r"orvat::bench(::\w+)*$"),
}
# What the product compiles against keeps the product's namespace.
PRODUCT_SEAM = ("tests/support/share_seam/",)
LAUNCHER = "tests/support/process_runner.cpp"

OPEN = re.compile(r"^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*\{")
CLOSE = re.compile(r"^\s*\}\s*//\s*namespace\b")
STARTS_PROCESS = re.compile(r"\b(CreateProcess[AW]?|ShellExecute(Ex)?[AW]?|WinExec|_wspawn\w*|_spawn\w*)\s*\(")
MESSAGE_PARAMETER = re.compile(r"\b(WPARAM|LPARAM)\s+(\w+)\s*[,)]")
MISSPELT = {"WPARAM": re.compile(r"w_?param$", re.IGNORECASE),
            "LPARAM": re.compile(r"l_?param$", re.IGNORECASE)}
RIGHT = {"WPARAM": "wParam", "LPARAM": "lParam"}


def check_file(root, source):
    relative = source.relative_to(root).as_posix()
    tree = relative.split("/", 1)[0]
    faults = []
    depth = 0
    for number, line in enumerate(source.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        where = f"{relative}:{number}"
        opened = OPEN.match(line)
        if opened:
            name = opened.group(1)
            if depth == 0 and name and not ALLOWED_TOP[tree].match(name) and not (
                    name == "orvat" and relative.startswith(PRODUCT_SEAM)):
                faults.append(f"{where}: namespace {name} at the top of a file in {tree}/")
            depth += 1
        elif CLOSE.match(line):
            depth = max(depth - 1, 0)
        if STARTS_PROCESS.search(line) and relative != LAUNCHER:
            faults.append(f"{where}: starts a process itself; use {LAUNCHER}")
        for kind, name in MESSAGE_PARAMETER.findall(line):
            if MISSPELT[kind].match(name) and name != RIGHT[kind]:
                faults.append(f"{where}: {kind} {name}, not {RIGHT[kind]}")
    return faults


def check(root):
    return source_check.check_files(root, TREES, lambda path: path.suffix in SOURCES, check_file)


# The self-test's small tree, and the faults it must find there, no more.
PLANTED = {
    "tests/a/loose.cpp": "namespace enginetest {\n}  // namespace enginetest\n",
    "tests/a/fine.cpp": "namespace orvat::test {\nnamespace detail {\n}  // namespace detail\n"
                        "namespace {\n}  // namespace\n}  // namespace orvat::test\n",
    "tests/support/share_seam/seam.cpp": "namespace orvat {\n}  // namespace orvat\n",
    "tests/a/product_name.cpp": "namespace orvat {\n}  // namespace orvat\n",
    "standin/engine/flat.cpp": "namespace orvat::standin {\n}  // namespace orvat::standin\n",
    "standin/engine/fine.cpp": "namespace orvat::standin::engine {\n"
                               "LRESULT Proc(HWND window, UINT message, WPARAM wParam,\n"
                               "             LPARAM lParam);\nvoid Each(LPARAM context);\n"
                               "}  // namespace orvat::standin::engine\n",
    "standin/engine/view.cpp": "LRESULT Proc(HWND w, UINT m, WPARAM wparam, LPARAM l_param);\n",
    "bench/b/fine.cpp": "namespace orvat::bench {\n}  // namespace orvat::bench\n",
    "bench/b/launch.cpp": "void Go() { CreateProcessW(nullptr, line, 0, 0, 0, 0, 0, 0, &s, &p); }\n",
    "tests/support/process_runner.cpp": "void Go() { CreateProcessW(nullptr, line); }\n",
}
EXPECTED = ["bench/b/launch.cpp:1", "standin/engine/flat.cpp:1", "standin/engine/view.cpp:1",
            "standin/engine/view.cpp:1", "tests/a/loose.cpp:1", "tests/a/product_name.cpp:1"]


if __name__ == "__main__":
    sys.exit(source_check.main(check, PLANTED, EXPECTED, "files in tests, standin, bench",
                               "against the house's habits"))

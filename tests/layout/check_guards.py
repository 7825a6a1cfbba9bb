#!/usr/bin/env python3
"""Checks that every header of the house has its include guard: the first
directive is #ifndef of a name with the ORVAT_ prefix, the next #define of
the same name, and the last line closes it as "#endif  // <name>" (in a C
header "#endif /* <name> */"). Headers
whose guards lose the prefix can meet those of a library that uses the bare
folder name.

Usage: check_guards.py <source root> | --self-test
"""
import re
import sys

import source_check

TREES = source_check.PRODUCT + ("standin", "tests", "bench")
# Headers that are not the house's: the comparison library's, fetched beside
# the payload benchmark.
FOREIGN = ("bench/payload/native/",)
DIRECTIVE = re.compile(r"^\s*#\s*(\w+)\s*(\S*)")


def check_header(root, header):
    relative = header.relative_to(root).as_posix()
    lines = header.read_text(encoding="utf-8", errors="replace").splitlines()
    directives = [(number, m.group(1), m.group(2)) for number, line in enumerate(lines, 1)
                  for m in [DIRECTIVE.match(line)] if m]
    if len(directives) < 2 or directives[0][1] != "ifndef":
        return [f"{relative}:1: no include guard"]
    (number, _, name), (_, second, defined) = directives[0], directives[1]
    faults = []
    if not name.startswith("ORVAT_"):
        faults.append(f"{relative}:{number}: guard {name} lacks the ORVAT_ prefix")
    if second != "define" or defined != name:
        faults.append(f"{relative}:{number}: guard {name} is not defined next")
    last = next((line for line in reversed(lines) if line.strip()), "")
    if last not in (f"#endif  // {name}", f"#endif /* {name} */"):
        faults.append(f"{relative}:{len(lines)}: the guard {name} is not closed as the last line")
    return faults


def check(root):
    return source_check.check_files(
        root, TREES, lambda path: path.suffix == ".h" and not path.as_posix().startswith(FOREIGN),
        check_header)


def guarded(name, body="int x;\n"):
    return f"#ifndef {name}\n#define {name}\n\n{body}\n#endif  // {name}\n"


# The self-test's small tree, and the faults it must find there, no more.
PLANTED = {
    "embedding/codec/include/embedding/fine.h": guarded("ORVAT_EMBEDDING_FINE_H_"),
    "embedding/codec/include/embedding/bare.h": guarded("EMBEDDING_BARE_H_"),
    "tests/support/other_define.h": "#ifndef ORVAT_A_H_\n#define ORVAT_B_H_\n#endif  // ORVAT_A_H_\n",
    "standin/app/unguarded.h": "#include <windows.h>\nint x;\n",
    "bench/common/open.h": "#ifndef ORVAT_OPEN_H_\n#define ORVAT_OPEN_H_\nint x;\n#endif\n",
    "frame/include/frame/c_api.h": "#ifndef ORVAT_C_API_H_\n#define ORVAT_C_API_H_\n#endif /* ORVAT_C_API_H_ */\n",
    "bench/payload/native/foreign.h": "#pragma once\n",
}
EXPECTED = ["bench/common/open.h:4", "embedding/codec/include/embedding/bare.h:1",
            "standin/app/unguarded.h:1", "tests/support/other_define.h:1"]

if __name__ == "__main__":
    sys.exit(source_check.main(check, PLANTED, EXPECTED, "headers", "faulty include guards"))

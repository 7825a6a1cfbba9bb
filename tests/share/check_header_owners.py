#!/usr/bin/env python3
"""Checks that each share header declares only what one library defines.

Linking the library behind a header must satisfy every function the header
declares; a header that also declares another library's functions lets a
caller compile against them and fail only at link time, or link the wrong
library. Reads the free functions declared at namespace scope in every header
under the given folder and looks each up among the functions the libraries'
archives define (nm).

Usage: check_header_owners.py <nm> <header folder> <name=archive>...
       check_header_owners.py --self-test <nm> <c++>   (the archiver is named as nm is)
"""
import pathlib
import re
import subprocess
import sys
import tempfile

# Declared by the start-up step and supplied at link time by whichever library
# answers its questions: the platform's, or a test build's fixed pair.
LINK_TIME_SEAMS = {"StartupShareQueries"}

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)
# A declaration that starts at the left margin (namespace scope in this house
# style; class members are indented) and ends with ";" before any "{".
DECLARATION = re.compile(r"^(?!(?:using|typedef|template|inline|constexpr|static|extern|struct|"
                         r"class|enum|namespace|#)\b)[A-Za-z_][^;{}()]*?\b(\w+)\(([^;{}]*)\)"
                         r"(?:\s*const)?\s*;", re.MULTILINE)


def declared_functions(header):
    text = COMMENT.sub("", header.read_text(encoding="utf-8"))
    return sorted({match.group(1) for match in DECLARATION.finditer(text)})


def defined_functions(nm, archive):
    listing = subprocess.run([nm, "-C", "-g", "--defined-only", archive], check=True,
                             capture_output=True, text=True).stdout
    names = set()
    for line in listing.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] == "T":
            found = re.search(r"(?:^|\s)orvat::(\w+)(?:\[abi:\w+\])?\(", parts[2])
            if found:
                names.add(found.group(1))
    return names


def check(nm, header_folder, archives):
    defined = {name: defined_functions(nm, path) for name, path in archives.items()}
    faults = []
    headers = sorted(pathlib.Path(header_folder).rglob("*.h"))
    for header in headers:
        owners = {}
        for function in declared_functions(header):
            if function in LINK_TIME_SEAMS:
                continue
            libraries = sorted(name for name, names in defined.items() if function in names)
            if not libraries:
                faults.append(f"{header.name}: {function} is defined by none of the libraries")
            for library in libraries:
                owners.setdefault(library, []).append(function)
        if len(owners) > 1:
            spread = "; ".join(f"{library}: {', '.join(names)}" for library, names in owners.items())
            faults.append(f"{header.name}: declares functions of more than one library ({spread})")
    return len(headers), faults


def self_test(nm, compiler):
    planted = {
        "one.h": "namespace orvat {\nint First(int a);\nint Second();\n}\n",
        "mixed.h": "namespace orvat {\nint First(int a);\n// int Third();\nint Third();\n}\n",
        "missing.h": "namespace orvat {\nclass A {\n  int Member();\n};\nint Nowhere(const A& a);\n}\n",
        "seam.h": "namespace orvat {\nint Second();\nint StartupShareQueries();\n}\n",
    }
    sources = {"first": "namespace orvat { int First(int a) { return a; } int Second() { return 2; } }",
               "third": "namespace orvat { int Third() { return 3; } }"}
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        (root / "include").mkdir()
        for name, text in planted.items():
            (root / "include" / name).write_text(text)
        archives = {}
        for name, text in sources.items():
            (root / f"{name}.cpp").write_text(text)
            subprocess.run([compiler, "-c", str(root / f"{name}.cpp"), "-o",
                            str(root / f"{name}.o")], check=True)
            subprocess.run([nm[:-2] + "ar", "rcs", str(root / f"lib{name}.a"), str(root / f"{name}.o")],
                           check=True)
            archives[name] = str(root / f"lib{name}.a")
        _, faults = check(nm, root / "include", archives)
    found = sorted(fault.split(":")[0] + ":" + fault.split(":")[1].split()[0] for fault in faults)
    expected = ["missing.h:Nowhere", "mixed.h:declares"]
    print("self-test found:", faults)
    return 0 if found == expected else 1


def main():
    if sys.argv[1] == "--self-test":
        return self_test(sys.argv[2], sys.argv[3])
    archives = dict(argument.split("=", 1) for argument in sys.argv[3:])
    checked, faults = check(sys.argv[1], sys.argv[2], archives)
    print("\n".join(faults + [f"{checked} headers read, {len(faults)} faults"]))
    return 0 if checked and not faults else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that what the documentation quotes is still what the code says.

A quoted line is text of more than one word between double quotes in
README.md and in every Markdown file under docs/: the lines the programs
print, the texts they take. `<...>` stands for a part that
varies (`"<call> failed with error <n>: <the system's text>"`). Each fixed
part of such a quote must stand on a line of the sources: a printed line is
often built from pieces (a literal, a name, a literal). A quote that names a
heading or a bold title of the same document (a reference to a section) is
no quoted line, nor is anything inside a code block.

Usage: check_quotes.py <source root> | --self-test
"""
import pathlib
import re
import sys

import source_check

DOCUMENTS = ("README.md", "docs")
SOURCE_TREES = source_check.PRODUCT + ("standin", "tests", "bench", "scripts", "packaging", "cmake")
SOURCES = {".h", ".hpp", ".c", ".cc", ".cpp", ".in", ".py", ".sh", ".cmake", ".txt", ".rc",
           ".ps1", ".xml", ".json"}

QUOTE = re.compile(r'"([^"]+)"')
PLACEHOLDER = re.compile(r"<[^<>]+>")
HEADING = re.compile(r"^#+\s+(.*?)\s*$", re.MULTILINE)
BOLD = re.compile(r"\*\*(.+?)\*\*", re.DOTALL)


def words(text):
    return " ".join(text.split())


def documents(root):
    for name in DOCUMENTS:
        path = root / name
        if path.is_file():
            yield path
        elif path.is_dir():
            yield from sorted(path.rglob("*.md"))


def prose_of(text):
    """A Markdown text without its code blocks, which are not prose; the
    lines keep their numbers."""
    return re.sub(r"```.*?```", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.DOTALL)


def titles_of(text):
    prose = prose_of(text)
    return {words(t).rstrip(".").lower() for t in HEADING.findall(prose) + BOLD.findall(prose)}


def quoted_lines(text, titles):
    """(line number, quote) for each quoted line of a Markdown text; a quote
    may run over a line end."""
    prose = prose_of(text)
    for match in QUOTE.finditer(prose):
        quote = words(match.group(1))
        if " " not in quote or quote.rstrip(".").lower() in titles:
            continue
        yield prose.count("\n", 0, match.start()) + 1, quote


def source_lines(root):
    for tree in SOURCE_TREES:
        base = root / tree
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            # Scripts without a suffix (the harness's) are sources too.
            if path.is_file() and (path.suffix in SOURCES or path.suffix == ""):
                try:
                    yield from path.read_text(encoding="utf-8").splitlines()
                except UnicodeDecodeError:
                    continue


def check(root):
    lines = list(source_lines(root))
    checked = 0
    faults = []
    texts = {document: document.read_text(encoding="utf-8") for document in documents(root)}
    titles = set().union(*map(titles_of, texts.values())) if texts else set()
    for document, text in texts.items():
        checked += 1
        for number, quote in quoted_lines(text, titles):
            parts = [part.strip() for part in PLACEHOLDER.split(quote) if part.strip()]
            missing = [part for part in parts if not any(part in line for line in lines)]
            if missing:
                faults.append(f"{document.relative_to(root)}:{number}: quotes \"{quote}\"; "
                              f"not in the sources: {missing!r}")
    return checked, faults


PLANTED = {
    "README.md": "\n".join([
        "# Title",
        "",
        'It prints "Failed to create view controller." and then',
        '"<call> failed with error <n>: <the system\'s text>" when a call fails.',
        'It once printed "Exception in a reply',
        'handler." but no longer does.',
        'See "Closing during a drag" and **Closing during a drag.**',
        'A single word like "BitsDojoWindow" is a name, not a line.',
        "```",
        'echo "a line in a code block"',
        "```",
        'And "the words here" appear nowhere.',
        "",
    ]),
    "docs/more.md": 'It says "The handler of channel <name> threw <what>; answered empty."\n'
                    'See "Closing during a drag" in the README.\n',
    "docs/stale.md": 'It says "The handler of channel <name> caught <what>."\n',
    "embedding/src/wrapper.cpp": "\n".join([
        'std::cerr << "Failed to create view controller." << std::endl;',
        'std::cerr << "The handler of channel " << name << " threw " << what',
        '          << "; answered empty." << std::endl;',
    ]),
    "base/src/system_error.cpp":
        'std::fprintf(stderr, "%s failed with error %lu: %s\\n", call, error, text);\n',
}
EXPECTED = ["README.md:5", "README.md:12", "docs/stale.md:1"]

if __name__ == "__main__":
    sys.exit(source_check.main(check, PLANTED, EXPECTED, "documents",
                               "quotes not in the sources"))

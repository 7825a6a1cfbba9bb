"""What the source checks share: a self-test on planted files, and a run
over the tree that prints each fault and a count.

A check is a function of a root folder that returns how many files it read
and its faults, each "<path>[:<line>]: <what>".
"""
import pathlib
import sys
import tempfile

# The product's folders and their layers: cmake/product_folders.txt of this
# tree, whatever root a check is given.
FOLDERS_FILE = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "product_folders.txt"


def product_layers():
    """{folder: layer}, from the bottom layer up."""
    layers = {}
    for line in FOLDERS_FILE.read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            folder, layer = line.split()
            layers[folder] = int(layer)
    return layers


PRODUCT = tuple(product_layers())


def check_files(root, trees, wanted, check_file):
    """Runs `check_file(root, path)` on every file under `trees` of `root`
    for which `wanted(relative path)` holds; (files read, faults)."""
    checked, faults = 0, []
    for tree in trees:
        for path in sorted((root / tree).rglob("*")):
            if path.is_file() and wanted(path.relative_to(root)):
                checked += 1
                faults += check_file(root, path)
    return checked, faults


def found_in_planted(check, planted):
    """Where `check` finds faults in a scratch tree of `planted` files
    (path: text), as sorted "<path>[:<line>]" prefixes."""
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for name, text in planted.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        _, faults = check(root)
    return sorted(fault.split(": ", 1)[0] for fault in faults)


def main(check, planted, expected, what_is_read, what_is_found):
    """`check_x.py <source root>` runs the check; `--self-test` shows it
    finds exactly the `expected` faults among the `planted` files."""
    if sys.argv[1] == "--self-test":
        found = found_in_planted(check, planted)
        print("self-test found:", found)
        return 0 if found == sorted(expected) else 1
    root = pathlib.Path(sys.argv[1])
    checked, faults = check(root)
    if checked == 0:
        print(f"no {what_is_read} found under {root}")
        return 1
    for fault in faults:
        print(fault)
    print(f"{checked} {what_is_read}, {len(faults)} {what_is_found}")
    return 1 if faults else 0

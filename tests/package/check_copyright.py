#!/usr/bin/python3
"""Checks the package's machine-readable copyright file against the source tree.

It must parse strictly as the Debian copyright format; every Files pattern must name files that
exist; every licence a Files paragraph names must have its text; and every file of outside
content under assets/ (the recordings, word lists, stroke data and derived tables) must fall under
a paragraph whose licence is more than our own code's.

Usage: check_copyright.py COPYRIGHT_FILE SOURCE_DIR
"""
import fnmatch
import os
import re
import sys

from debian import copyright as dep5

OUTSIDE_CONTENT = ["assets/course-data", "assets/syllables/clips", "assets/syllables/inventory.tsv"]
OUR_LICENCE = "Expat"


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in (".git", "build")]
        for name in files:
            yield os.path.relpath(os.path.join(folder, name), root)


def licence_names(synopsis):
    return {name.strip() for name in re.split(r",|\band\b|\bor\b", synopsis) if name.strip()}


def main(path, root):
    faults = []
    with open(path, encoding="utf-8") as text:
        document = dep5.Copyright(text, strict=True)
    files = sorted(source_files(root))
    paragraphs = list(document.all_files_paragraphs())
    texts = {p.license.synopsis for p in document.all_license_paragraphs()}
    for paragraph in paragraphs:
        for pattern in paragraph.files:
            if not any(fnmatch.fnmatchcase(f, pattern) for f in files):
                faults.append(f"Files: {pattern} names no file of the source tree")
        if not paragraph.copyright:
            faults.append(f"Files: {' '.join(paragraph.files)} has no Copyright")
        if not paragraph.license.text:
            for name in licence_names(paragraph.license.synopsis) - texts:
                faults.append(f"licence {name!r} (Files: {' '.join(paragraph.files)}) has no text")
    uncovered = {}
    for f in files:
        if not any(f == place or f.startswith(place + "/") for place in OUTSIDE_CONTENT):
            continue
        # As in the format, the last paragraph that matches a file decides.
        matching = [p for p in paragraphs if any(fnmatch.fnmatchcase(f, pat) for pat in p.files)]
        if not matching or matching[-1].license.synopsis == OUR_LICENCE:
            uncovered.setdefault(os.path.dirname(f), []).append(f)
    for folder, names in sorted(uncovered.items()):
        faults.append(f"{len(names)} file(s) of outside content under {folder} (such as {names[0]}) "
                      "fall under our own licence only")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

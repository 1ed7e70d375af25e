#!/usr/bin/env python3
"""Checks that docs/functions.md is what the function registry says now.

usage: docs_functions.py BRIXEL_RUN DOCS_FUNCTIONS_MD
"""
import subprocess
import sys


def main():
    runner, document = sys.argv[1], sys.argv[2]
    wanted = subprocess.run([runner, "--function-reference"], capture_output=True, text=True, check=True).stdout
    with open(document, encoding="utf-8") as f:
        written = f.read()
    if written == wanted:
        return 0
    old, new = written.splitlines(), wanted.splitlines()
    first = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b), min(len(old), len(new)))
    print("docs/functions.md is out of date with the function registry.")
    print("Regenerate it with: scripts/functions_doc.sh   (then commit docs/functions.md)")
    print("first difference at line %d:" % (first + 1))
    print("  file:     %r" % (old[first] if first < len(old) else "<end>"))
    print("  registry: %r" % (new[first] if first < len(new) else "<end>"))
    return 1


if __name__ == "__main__":
    sys.exit(main())

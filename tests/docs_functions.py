#!/usr/bin/env python3
"""Checks that the references scripts/functions_doc.sh writes (functions,
actions, variables, constants and the functions' status) are what the code's
tables say now.

usage: docs_functions.py BRIXEL_RUN DOCS_FOLDER
"""
import os
import subprocess
import sys

def references():
    """Each document with the option that prints it, as scripts/functions_doc.sh lists them."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "functions_doc.sh")
    with open(script, encoding="utf-8") as f:
        text = f.read()
    listed = text.split("<<'LIST'\n", 1)[1].split("\nLIST", 1)[0]
    return [tuple(line.split()) for line in listed.splitlines() if line.strip()]


def stale(runner, path, option):
    """The complaint about the file when it differs from what the runner prints, else None."""
    wanted = subprocess.run([runner, option], capture_output=True, text=True, check=True).stdout
    try:
        with open(path, encoding="utf-8") as f:
            written = f.read()
    except FileNotFoundError:
        written = ""
    if written == wanted:
        return None
    old, new = written.splitlines(), wanted.splitlines()
    first = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b), min(len(old), len(new)))
    return "\n".join([
        "docs/%s is out of date with the tables in the code." % os.path.basename(path),
        "first difference at line %d:" % (first + 1),
        "  file:     %r" % (old[first] if first < len(old) else "<end>"),
        "  registry: %r" % (new[first] if first < len(new) else "<end>"),
    ])


def main():
    runner, folder = sys.argv[1], sys.argv[2]
    complaints = [c for c in (stale(runner, os.path.join(folder, name), option) for name, option in references()) if c]
    for complaint in complaints:
        print(complaint)
    if complaints:
        print("Regenerate them with: scripts/functions_doc.sh   (then commit the docs it writes)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

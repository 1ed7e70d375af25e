#!/usr/bin/env python3
"""Packs one test game, plays it headless and checks what it printed.

A test game is a project folder (it holds game.ini). Its expectations:

* In any code file (*.gml), a line comment `// expect: TEXT` means the game
  writes TEXT as the next line of standard output; all such comments, taken
  file by file in name order and line by line, make up the whole expected
  standard output.
* `// expect error: TEXT` means some line of standard error contains TEXT.
* An optional test.ini, section [test]:
    args = --verbose ...      extra brixel-run options (default: none)
    steps = N                 --steps N (default 100)
    input = input.txt         --input with this file of the project folder
    exit = N                  expected exit status (default 0)
    stderr = TEXT             a line of standard error contains TEXT
                              (several: stderr.1, stderr.2, ...)
    files = a.txt, b.txt      files that must exist in the working folder
                              after the run (it is the game's own folder)
    absent = c.txt            files that must not exist after the run
    content.NAME = TEXT       the file NAME holds exactly TEXT after the run
    setup = name=content      files written into the working folder first
                              (several: setup.1, setup.2, ...)
"""
import argparse
import configparser
import os
import pathlib
import shlex
import shutil
import subprocess
import sys


def expectations(project):
    stdout, stderr = [], []
    for path in sorted(project.rglob("*.gml")):
        for line in path.read_text(errors="replace").splitlines():
            if "// expect error:" in line:
                stderr.append(line.split("// expect error:", 1)[1].strip())
            elif "// expect:" in line:
                stdout.append(line.split("// expect:", 1)[1].strip())
    return stdout, stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--run", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("project")
    options = parser.parse_args()

    project = pathlib.Path(options.project).resolve()
    name = project.parent.name + "_" + project.name
    work = pathlib.Path(options.work).resolve() / name
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    game = work / (name + ".game")

    test = configparser.ConfigParser(interpolation=None)
    test.read(project / "test.ini")
    settings = test["test"] if test.has_section("test") else {}

    for key, value in settings.items():
        if key == "setup" or key.startswith("setup."):
            file_name, content = value.split("=", 1)
            (work / file_name.strip()).write_text(content)

    packed = subprocess.run([options.pack, str(project), "-o", str(game)], capture_output=True, text=True)
    if packed.returncode != 0:
        print("packing failed:\n" + packed.stderr)
        return 1

    command = [options.run, "--headless", "--fast", "--steps", settings.get("steps", "100")]
    if "input" in settings:
        command += ["--input", str(project / settings["input"])]
    command += shlex.split(settings.get("args", "")) + [str(game)]
    result = subprocess.run(command, capture_output=True, text=True, cwd=work, timeout=120)

    failures = []
    want_out, want_err = expectations(project)
    for key, value in settings.items():
        if key == "stderr" or key.startswith("stderr."):
            want_err.append(value)
    got_out = result.stdout.splitlines()
    if got_out != want_out:
        failures.append("standard output differs:\n  expected: %r\n  got:      %r" % (want_out, got_out))
    for text in want_err:
        if not any(text in line for line in result.stderr.splitlines()):
            failures.append("standard error has no line containing %r" % text)
    want_exit = int(settings.get("exit", "0"))
    if result.returncode != want_exit:
        failures.append("exit status %d, expected %d" % (result.returncode, want_exit))
    for file_name in [f.strip() for f in settings.get("files", "").split(",") if f.strip()]:
        if not (work / file_name).exists():
            failures.append("file %s was not made" % file_name)
    for file_name in [f.strip() for f in settings.get("absent", "").split(",") if f.strip()]:
        if (work / file_name).exists():
            failures.append("file %s should not be there" % file_name)

    for key, value in settings.items():
        if key.startswith("content."):
            path = work / key[len("content."):]
            got = path.read_text() if path.exists() else None
            if got is None or got.rstrip("\n") != value:
                failures.append("file %s holds %r, expected %r" % (path.name, got, value))

    if failures:
        print("command: " + " ".join(shlex.quote(c) for c in command))
        print("\n".join(failures))
        print("--- standard error ---\n" + result.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

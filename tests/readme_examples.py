#!/usr/bin/env python3
"""Runs the README's examples, so that they cannot rot.

A fenced block right after a line `<!-- file: PATH -->` is written to PATH
in a scratch folder; `<!-- picture: PATH -->` asks for a small PNG picture
there (the README tells the reader to draw it). Every line of a block after
`<!-- run -->` is a command, run in order in the scratch folder with the
built brixel-run and brixel-pack; each must succeed. A sentence of the README
saying that a run "prints `TEXT`" is checked against what the runs printed.
Finally every project folder written (one holding game.ini) that no command
played is packed and played headless with --strict, with its input.txt
when it has one; what it refers to but the README does not show (rooms named
in room_order, pictures, included files) is made up first.

usage: readme_examples.py --pack BRIXEL_PACK --run BRIXEL_RUN README
"""
import argparse
import pathlib
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIPPED = 77
MARK = re.compile(r"<!--\s*(file|picture|run)\s*:?\s*(\S*)\s*-->")


def png(width=32, height=32, rgb=(40, 120, 200)):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def blocks(text):
    """(mark, argument, block text) for every marked block, in order."""
    lines = text.splitlines()
    found, pending, i = [], None, 0
    while i < len(lines):
        match = MARK.search(lines[i])
        if match and match.group(1) == "picture":
            found.append(("picture", match.group(2), ""))
        elif match:
            pending = (match.group(1), match.group(2))
        elif lines[i].startswith("```") and pending:
            end = i + 1
            while not lines[end].startswith("```"):
                end += 1
            found.append((pending[0], pending[1], "\n".join(lines[i + 1:end]) + "\n"))
            pending, i = None, end
        i += 1
    return found


def complete_project(folder):
    """Makes what the project's settings refer to but the README leaves out."""
    for ini in folder.rglob("*.ini"):
        for line in ini.read_text().splitlines():
            value = line.split("=", 1)[1].split(" #")[0].strip() if "=" in line else ""
            key = line.split("=", 1)[0].strip()
            if key == "room_order":
                for room in [r.strip() for r in value.split(",") if r.strip() and not r.strip().startswith("#")]:
                    target = folder / "rooms" / (room + ".ini")
                    if not target.exists():
                        target.parent.mkdir(parents=True, exist_ok=True)
                        target.write_text("")
            elif value.endswith(".png") and not (folder / value).exists():
                (folder / value).write_bytes(png())
            elif key in ("text", "file") and value and not (folder / value).exists():
                (folder / value).parent.mkdir(parents=True, exist_ok=True)
                (folder / value).write_text("made by the README test\n")


def run(command, work, tools):
    words = shlex.split(command)
    if words[0] not in tools:
        raise SystemExit("the README runs %r; only brixel-run and brixel-pack are known here" % words[0])
    if words[0] == "brixel-run":
        # Without a display the runner plays headless; keep the run short.
        for option, extra in (("--fast", []), ("--steps", ["30"])):
            if option not in words:
                words[1:1] = [option] + extra
    words[0] = tools[words[0]]
    environment = {k: v for k, v in __import__("os").environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    # A project played directly writes to the user's data folder: keep it here.
    environment["XDG_DATA_HOME"] = str(work / ".data")
    return subprocess.run(words, cwd=work, capture_output=True, text=True, timeout=300, env=environment)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--run", required=True)
    parser.add_argument("readme")
    options = parser.parse_args()
    tools = {"brixel-run": options.run, "brixel-pack": options.pack}
    text = pathlib.Path(options.readme).read_text()
    work = pathlib.Path(tempfile.mkdtemp(prefix="brixel_readme_"))
    failures, printed, played, skipped = [], "", set(), False
    try:
        for mark, argument, body in blocks(text):
            if mark == "file":
                (work / argument).parent.mkdir(parents=True, exist_ok=True)
                (work / argument).write_text(body)
            elif mark == "picture":
                (work / argument).parent.mkdir(parents=True, exist_ok=True)
                (work / argument).write_bytes(png())
            else:
                for command in [c for c in body.splitlines() if c.strip() and not c.startswith("#")]:
                    result = run(command, work, tools)
                    printed += result.stdout
                    played.update(w for w in shlex.split(command) if (work / w / "game.ini").exists())
                    if result.returncode == 4 and "Drawing is off" in result.stderr:
                        skipped = True  # no OpenGL here: the screenshot cannot be taken
                    elif result.returncode != 0:
                        failures.append("%s: exit status %d\n%s" % (command, result.returncode, result.stderr))
        for expected in re.findall(r"prints `([^`]+)`", text):
            if expected not in printed:
                failures.append("no run printed %r" % expected)
        for settings in sorted(work.rglob("game.ini")):
            project = settings.parent
            if project.name in played:
                continue
            complete_project(project)
            command = "brixel-run --headless --fast --strict --steps 12"
            if (project / "input.txt").exists():
                command += " --input " + shlex.quote(str(project / "input.txt"))
            result = run(command + " " + shlex.quote(str(project)), work, tools)
            if result.returncode != 0:
                failures.append("%s: exit status %d\n%s" % (project.name, result.returncode, result.stderr))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("The README's examples fail:\n" + "\n".join(failures))
        return 1
    if skipped:
        print("skipped: no OpenGL here, so the README's screenshot cannot be taken")
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())

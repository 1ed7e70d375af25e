#!/usr/bin/env python3
"""Runs the examples of README.md and docs/*.md, and checks the links of
every Markdown file, so that neither can rot.

Examples. A fenced block right after a line `<!-- file: PATH -->` is written
to PATH in a scratch folder of its document; `<!-- picture: PATH -->` asks
for a small PNG picture there and `<!-- sound: PATH -->` for a short WAV
sound (the document tells the reader to draw or record it). Every line of a
block after `<!-- run -->` is a command, run in order in the scratch folder
with the built brixel-run and brixel-pack; each must succeed. A command may
end in `| diff - FILE`: its standard output must then equal FILE. A
sentence saying that a run "prints `TEXT`" is checked against what the
document's runs printed. Finally every project folder written (one holding
game.ini) that no command played is packed and played headless with
--strict, with its input.txt when it has one; what it refers to but the
document does not show (rooms named in room_order, pictures, included
files) is made up first.

In the documents a reader follows step by step (SHELL_CHECKED), every shell
block must be run or say why not with `<!-- not run: REASON -->`.

Links. Every relative link of every Markdown file in the source tree must
reach a file, and a `#anchor` a heading of it.

usage: docs_examples.py --pack BRIXEL_PACK --run BRIXEL_RUN SOURCE_DIR
"""
import argparse
import os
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
MARK = re.compile(r"<!--\s*(file|picture|sound|run|not run)\s*:?\s*(\S*)[^>]*-->")
SHELL_CHECKED = ("README.md", "docs/playing.md", "docs/making-games.md", "docs/project-format.md")
SHELL_FENCES = ("```sh", "```bash", "```shell", "```console")
LINK = re.compile(r"(?<!!)\[[^\]]*\]\(([^)\s]+)\)")


def png(width=32, height=32, rgb=(40, 120, 200)):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def wav(seconds=0.1, rate=22050):
    """A short 16-bit mono tone."""
    frames = int(seconds * rate)
    samples = b"".join(struct.pack("<h", 8000 if (i // 25) % 2 else -8000) for i in range(frames))
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(samples), b"WAVE", b"fmt ", 16, 1, 1, rate,
                         rate * 2, 2, 16, b"data", len(samples))
    return header + samples


def blocks(text):
    """(mark, argument, block text) for every marked block, in order; and
    the line numbers of shell blocks that carry no mark."""
    lines = text.splitlines()
    found, unmarked, pending, i = [], [], None, 0
    while i < len(lines):
        match = MARK.search(lines[i])
        if match and match.group(1) in ("picture", "sound"):
            found.append((match.group(1), match.group(2), ""))
        elif match:
            pending = (match.group(1), match.group(2))
        elif lines[i].lstrip().startswith("```"):
            if not pending and lines[i].strip() in SHELL_FENCES:
                unmarked.append(i + 1)
            end = i + 1
            while end < len(lines) and not lines[end].lstrip().startswith("```"):
                end += 1
            if pending and pending[0] != "not run":
                found.append((pending[0], pending[1], "\n".join(lines[i + 1:end]) + "\n"))
            pending, i = None, end
        i += 1
    return found, unmarked


def complete_project(folder):
    """Makes what the project's settings refer to but the document leaves out."""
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
                (folder / value).write_text("made by the docs test\n")


def run(command, work, tools):
    words = shlex.split(command)
    compare = None
    if "|" in words:
        bar = words.index("|")
        if words[bar + 1:bar + 3] != ["diff", "-"] or len(words) != bar + 4:
            raise SystemExit("a command may only end in '| diff - FILE': %r" % command)
        compare, words = work / words[bar + 3], words[:bar]
    if words[0] not in tools:
        raise SystemExit("the docs run %r; only brixel-run and brixel-pack are known here" % words[0])
    if words[0] == "brixel-run":
        # Without a display the runner plays headless; keep the run short.
        for option, extra in (("--fast", []), ("--steps", ["30"])):
            if option not in words:
                words[1:1] = [option] + extra
    words[0] = tools[words[0]]
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    # A project played directly writes to the user's data folder: keep it here.
    environment["XDG_DATA_HOME"] = str(work / ".data")
    result = subprocess.run(words, cwd=work, capture_output=True, text=True, timeout=300, env=environment)
    if compare is not None and result.returncode == 0 and result.stdout != compare.read_text():
        result.returncode = 1
        result.stderr += "standard output differs from %s:\n%s" % (compare.name, result.stdout)
    return result


def run_examples(document, text, tools):
    """The failures of one document's examples, and whether a screenshot
    could not be taken for want of OpenGL."""
    work = pathlib.Path(tempfile.mkdtemp(prefix="brixel_docs_"))
    failures, printed, played, skipped = [], "", set(), False
    found, unmarked = blocks(text)
    if document in SHELL_CHECKED:
        failures += ["line %d: a shell block that is not run; mark it <!-- run --> or "
                     "<!-- not run: REASON -->" % line for line in unmarked]
    try:
        for mark, argument, body in found:
            target = work / argument
            if mark != "run":
                target.parent.mkdir(parents=True, exist_ok=True)
            if mark == "file":
                target.write_text(body)
            elif mark == "picture":
                target.write_bytes(png())
            elif mark == "sound":
                target.write_bytes(wav())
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
    return ["%s: %s" % (document, f) for f in failures], skipped


def slug(heading):
    """The anchor a Markdown viewer gives a heading."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower().replace("`", ""))
    return text.replace(" ", "-")


def anchors(text):
    names, seen, fenced = set(), {}, False
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            fenced = not fenced
        elif not fenced and re.match(r"#{1,6} ", line):
            name = slug(line.lstrip("#"))
            names.add(name if name not in seen else "%s-%d" % (name, seen[name]))
            seen[name] = seen.get(name, 0) + 1
    return names


def markdown_files(root):
    for path in sorted(root.rglob("*.md")):
        parts = path.relative_to(root).parts
        # Hidden and build folders, and the packages npm installs, are not ours.
        if not any(p.startswith(".") or p.startswith("build") or p == "node_modules" for p in parts[:-1]):
            yield path


def check_links(root):
    failures = []
    for path in markdown_files(root):
        text = path.read_text()
        unfenced = re.sub(r"```.*?```", "", text, flags=re.S)
        for target in LINK.findall(unfenced):
            if re.match(r"[a-z]+:", target):
                continue  # an address (https:, mailto:)
            file_part, _, anchor = target.partition("#")
            reached = (path.parent / file_part).resolve() if file_part else path
            if not reached.exists():
                failures.append("%s: the link %s leads to no file" % (path.relative_to(root), target))
                continue
            if anchor and reached.suffix == ".md" and anchor not in anchors(reached.read_text()):
                failures.append("%s: the link %s leads to no heading of %s" % (path.relative_to(root), target, reached.name))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--run", required=True)
    parser.add_argument("source")
    options = parser.parse_args()
    tools = {"brixel-run": options.run, "brixel-pack": options.pack}
    root = pathlib.Path(options.source).resolve()
    documents = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    failures, skipped = check_links(root), False
    for document in documents:
        more, no_drawing = run_examples(str(document.relative_to(root)), document.read_text(), tools)
        failures += more
        skipped = skipped or no_drawing
    if failures:
        print("The docs fail:\n" + "\n".join(failures))
        return 1
    if skipped:
        print("skipped: no OpenGL here, so the docs' screenshots cannot be taken")
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())

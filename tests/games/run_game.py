#!/usr/bin/env python3
"""Packs one test game, plays it headless and checks what it printed.

A test game is a project folder (it holds game.ini). Its expectations:

* In any code file (*.brx), a line comment `// expect: TEXT` means the game
  writes TEXT as the next line of standard output; all such comments, taken
  file by file in name order and line by line, make up the whole expected
  standard output.
* `// expect error: TEXT` means some line of standard error contains TEXT.
* An optional test.ini, section [test]:
    args = --verbose ...      extra brixel-run options (default: none)
    game_args = -- a "b c"    what follows the game on the command line
    pack_args = --no-check    extra brixel-pack options (a game whose faulty
                              code is reported when it runs)
    steps = N                 --steps N (default 100)
    input = input.txt         --input with this file of the project folder
    project = PATH            pack the project at PATH (relative to the test
                              folder) instead of the test folder itself, so
                              a test can play a game kept elsewhere; its
                              expectations are those of the test folder's
                              code files, or of the project's when the test
                              folder has none
    exit = N                  expected exit status (default 0)
    stderr = TEXT             a line of standard error contains TEXT
                              (several: stderr.1, stderr.2, ...)
    files = a.txt, b.txt      files that must exist in the working folder
                              after the run (it is the game's own folder
                              and holds the game file)
    absent = c.txt            files that must not exist after the run
    content.NAME = TEXT       the file NAME holds exactly TEXT after the run
    setup = name=content      files written into the working folder first
                              (several: setup.1, setup.2, ...; a name may
                              hold folders)
    link.TARGET = A B ...     symbolic links A, B ... in the working folder
                              to TARGET (relative links, as an archive
                              carries them)
    empty = FOLDER            the folder exists and is empty after the run
    secure = 1                play in secure mode
    draws = 1                 the test needs drawing: skipped when the
                              runner could not draw
    cwd = outside             start the runner in the outside folder (default:
                              the working folder)
    readonly = 1              the working folder has no write permission
                              while the game runs
    play = 1                  copy the project into the working folder as
                              project/ and play that folder, unpacked
    copy = a.wav, b.mid       files of the project folder copied into the
                              working folder first
    audio = NAME.wav          --audio-out NAME.wav: the run's whole mix
    peaks.NAME = F-L=LEFT,RIGHT ...
                              the loudest sample of each channel of the WAV
                              file NAME in steps F to L (one step is 1/30 s;
                              `audio_speed = N` for N steps a second), as a
                              share of full scale: V (within 0.01), V~T
                              (within T), >V or <V
    size.NAME = WxH           the PNG file NAME (a screenshot, say) is W x H
    pixels.NAME = X,Y=#RRGGBB X,Y=#RRGGBB~T ...
                              pixels of the PNG file NAME have these colours
                              (alpha is not compared), each channel within T
                              when ~T follows (blending may round either way)

A name in these keys that starts with "outside/" is in a folder beside the
working folder, outside the game's (emptied before the run).

The game sees the working folder's .data and .config as its user's data and
configuration folders (XDG_DATA_HOME, XDG_CONFIG_HOME), so the registry and
the preferences of a test never reach the real user's.

A test that checks PNG files is skipped (exit status 77) when the runner
could not draw at all ("Drawing is off" on standard error): a machine without
any OpenGL context cannot make screenshots.
"""
import argparse
import configparser
import os
import pathlib
import shlex
import shutil
import subprocess
import struct
import sys
import zlib

SKIPPED = 77


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB or RGBA PNG files without interlace are read")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def check_png(work, settings, failures):
    """The size.NAME and pixels.NAME expectations."""
    for key, value in settings.items():
        if not (key.startswith("size.") or key.startswith("pixels.")):
            continue
        name = key.split(".", 1)[1]
        path = work / name
        if not path.exists():
            failures.append("file %s was not made" % name)
            continue
        width, height, rows = read_png(path)
        if key.startswith("size."):
            if "%dx%d" % (width, height) != value.strip():
                failures.append("%s is %dx%d, expected %s" % (name, width, height, value.strip()))
            continue
        for item in value.split():
            place, colour = item.split("=")
            colour, _, tolerance = colour.partition("~")
            x, y = (int(v) for v in place.split(","))
            want = tuple(int(colour.strip("#")[i:i + 2], 16) for i in (0, 2, 4))
            got = rows[y][x] if 0 <= x < width and 0 <= y < height else None
            near = got is not None and all(abs(g - w) <= int(tolerance or 0) for g, w in zip(got, want))
            if not near:
                shown = "outside the image" if got is None else "#%02X%02X%02X" % got
                failures.append("%s pixel (%d, %d) is %s, expected %s" % (name, x, y, shown, colour))


def read_wav(path):
    """Left and right samples of a 16-bit stereo WAV file, as shares of full scale."""
    import wave
    with wave.open(str(path)) as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2:
            raise ValueError("only 16-bit stereo WAV files are read")
        frames = w.readframes(w.getnframes())
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return [v / 32768 for v in samples[0::2]], [v / 32768 for v in samples[1::2]]


def level_matches(got, want):
    if want.startswith(">"):
        return got > float(want[1:])
    if want.startswith("<"):
        return got < float(want[1:])
    value, _, tolerance = want.partition("~")
    return abs(got - float(value)) <= float(tolerance or 0.01)


def check_wav(work, settings, failures):
    """The peaks.NAME expectations."""
    step = 44100 / int(settings.get("audio_speed", "30"))
    for key, value in settings.items():
        if not key.startswith("peaks."):
            continue
        name = key.split(".", 1)[1]
        if not (work / name).exists():
            failures.append("file %s was not made" % name)
            continue
        left, right = read_wav(work / name)
        for item in value.split():
            steps, levels = item.split("=")
            first, _, last = steps.partition("-")
            begin, end = int((int(first) - 1) * step), int(int(last or first) * step)
            if end > len(left):
                failures.append("%s holds %d frames, fewer than steps %s need" % (name, len(left), steps))
                continue
            for side, samples, want in zip(("left", "right"), (left, right), levels.split(",")):
                got = max((abs(v) for v in samples[begin:end]), default=0)
                if not level_matches(got, want):
                    failures.append("%s steps %s: %s peak %.4f, expected %s" % (name, steps, side, got, want))


def expectations(project):
    stdout, stderr = [], []
    for path in sorted(project.rglob("*.brx")):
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
    outside = work.with_name(name + ".outside")
    for folder in (work, outside):
        if folder.exists():
            folder.chmod(0o755)
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
    game = work / (name + ".game")

    def place(file_name):
        file_name = file_name.strip()
        if file_name.startswith("outside/"):
            return outside / file_name[len("outside/"):]
        return work / file_name

    test = configparser.ConfigParser(interpolation=None)
    test.read(project / "test.ini")
    settings = test["test"] if test.has_section("test") else {}

    for key, value in settings.items():
        if key == "setup" or key.startswith("setup."):
            file_name, content = value.split("=", 1)
            place(file_name).parent.mkdir(parents=True, exist_ok=True)
            place(file_name).write_text(content)
    for key, value in settings.items():
        if key.startswith("link."):
            target = os.path.relpath(place(key[len("link."):]), work)
            for link in value.split():
                (work / link).symlink_to(target)
    for file_name in [f.strip() for f in settings.get("copy", "").split(",") if f.strip()]:
        shutil.copy(project / file_name, work / pathlib.Path(file_name).name)
    environment = dict(os.environ, XDG_DATA_HOME=str(work / ".data"), XDG_CONFIG_HOME=str(work / ".config"))
    if settings.get("secure", "0").strip() == "1":
        (work / ".config" / "brixel").mkdir(parents=True, exist_ok=True)
        (work / ".config" / "brixel" / "preferences").write_text("[Preferences]\nWarning = 1\n")

    source = (project / settings["project"]).resolve() if "project" in settings else project
    if settings.get("play", "0").strip() == "1":
        game = work / "project"
        shutil.copytree(source, game)
    else:
        packed = subprocess.run([options.pack, str(source), "-o", str(game)] +
                                shlex.split(settings.get("pack_args", "")), capture_output=True, text=True)
        if packed.returncode != 0:
            print("packing failed:\n" + packed.stderr)
            return 1

    command = [options.run, "--headless", "--fast", "--steps", settings.get("steps", "100")]
    if "input" in settings:
        command += ["--input", str(project / settings["input"])]
    if "audio" in settings:
        command += ["--audio-out", settings["audio"]]
    command += shlex.split(settings.get("args", "")) + [str(game)] + shlex.split(settings.get("game_args", ""))
    start = outside if settings.get("cwd", "").strip() == "outside" else work
    readonly = settings.get("readonly", "0").strip() == "1"
    if readonly:
        (work / ".data").mkdir(exist_ok=True)  # the user's data folder stays writable
        work.chmod(0o555)
    try:
        result = subprocess.run(command, capture_output=True, text=True, cwd=start, timeout=120,
                                env=environment)
    finally:
        work.chmod(0o755)

    failures = []
    want_out, want_err = expectations(project if any(project.rglob("*.brx")) else source)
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
        if not place(file_name).exists():
            failures.append("file %s was not made" % file_name)
    for file_name in [f.strip() for f in settings.get("absent", "").split(",") if f.strip()]:
        if os.path.lexists(place(file_name)):
            failures.append("file %s should not be there" % file_name)
    for folder in [f.strip() for f in settings.get("empty", "").split(",") if f.strip()]:
        if not place(folder).is_dir() or any(place(folder).iterdir()):
            failures.append("folder %s should be there and empty" % folder)

    checks_png = any(k.startswith("size.") or k.startswith("pixels.") for k in settings)
    checks_png = checks_png or settings.get("draws", "0").strip() == "1"
    if checks_png and "Drawing is off" in result.stderr:
        print("skipped: the runner could not draw here\n" + result.stderr)
        return SKIPPED
    check_png(work, settings, failures)
    check_wav(work, settings, failures)

    for key, value in settings.items():
        if key.startswith("content."):
            path = place(key[len("content."):])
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

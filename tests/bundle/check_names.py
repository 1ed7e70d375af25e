#!/usr/bin/env python3
"""Tests that a project's name stays a name in its bundle: projects named
with a double quote, a dollar sign, a backquote, a backslash, a single
quote, blanks and letters beyond ASCII are packed and bundled (into a
folder of the same name), and each launcher is started with an empty
environment. The game must play under its own name, and nothing a name
might run as a command may happen.

usage: check_names.py --pack BRIXEL_PACK --run BRIXEL_RUN --work DIR
"""
import os
import shutil
import subprocess
import sys

from bundle_common import start, stripped_runner

NAMES = [
    'say "hi"',
    "x$(touch PWNED)x",
    "tick`touch PWNED`tock",
    "back\\slash",
    "it's; touch PWNED",
    "two  blanks ",
    "spiel-\u00fc-\u65e5\u672c",
    "-dash",
]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def write_project(folder):
    os.makedirs(os.path.join(folder, "rooms"))
    with open(os.path.join(folder, "game.ini"), "w") as f:
        f.write("[game]\ngame_id = 511\nroom_order = room0\n")
    with open(os.path.join(folder, "rooms", "room0.ini"), "w") as f:
        f.write("creation_code = @room0.brx\n")
    with open(os.path.join(folder, "rooms", "room0.brx"), "w") as f:
        f.write('show_debug_message("played " + program_directory);\n')


def main():
    args, work = start(["patchelf", "ldd", "tar"], project=False)
    runner = stripped_runner(args.run, work)
    for number, name in enumerate(NAMES):
        project = os.path.join(work, "projects", name)
        write_project(project)
        out = os.path.join(work, str(number), name)
        os.makedirs(os.path.dirname(out))
        r = subprocess.run([args.pack, "./" + name, "--bundle", out, "--runner", runner],
                           cwd=os.path.join(work, "projects"), capture_output=True, text=True)
        if r.returncode != 0:
            fail(f"brixel-pack --bundle of the project {name!r} failed ({r.returncode}): {r.stderr}")
        launcher = os.path.join(out, name + ".sh")
        if not os.path.isfile(launcher) or not os.path.isfile(os.path.join(out, name)):
            fail(f"the bundle of {name!r} lacks its game or launcher: {sorted(os.listdir(out))}")
        check = subprocess.run(["sh", "-n", launcher], capture_output=True, text=True)
        if check.returncode != 0:
            fail(f"the launcher of {name!r} is not a valid shell script: {check.stderr}")
        # Started by its path from another folder, as a player would.
        played = subprocess.run(["env", "-i", launcher, "--headless", "--fast", "--steps", "1"], cwd=work,
                                capture_output=True, text=True)
        expected = "played " + os.path.realpath(out) + "\n"
        if played.returncode != 0 or played.stdout != expected:
            fail(f"the launcher of {name!r} did not play the game: status {played.returncode}, "
                 f"output {played.stdout!r}, errors {played.stderr!r}; expected {expected!r}")
    strays = [os.path.join(folder, "PWNED") for folder, _, files in os.walk(work) if "PWNED" in files]
    if os.path.exists("PWNED"):
        strays.append(os.path.abspath("PWNED"))
    if strays:
        fail("a name was run as a command: " + " ".join(strays))
    shutil.rmtree(work, ignore_errors=True)
    print(f"{len(NAMES)} bundles with awkward names played")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Tests brixel-pack --bundle: makes a bundle of a small game, starts it
through its launcher with an empty environment, and reads /proc/PID/maps
while it plays: every shared library mapped from outside the bundle must
belong to the base system a player's machine provides (docs/sharing.md), or
be one that such a base library loads for itself (the GPU driver's, the
sound server client's). Also checks the bundle's files, the runner's RUNPATH,
that the launcher names a library the machine lacks, and the command lines
that are refused.

usage: check_bundle.py --pack BRIXEL_PACK --run BRIXEL_RUN --work DIR PROJECT
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tarfile
import threading
import time

from bundle_common import start, stripped_runner

# The base system by soname stem (before ".so"); a final '*' matches any
# rest. Written down here on its own, from the docs, not taken from the code.
BASE = [
    "ld-linux*", "libc", "libm", "libdl", "libpthread", "librt", "libresolv", "libutil", "libanl", "libmvec",
    "libstdc++", "libgcc_s",
    "libGL", "libGLX", "libGLX_*", "libGLdispatch", "libOpenGL", "libEGL", "libEGL_*", "libGLESv2", "libglapi",
    "libgbm", "libdrm*", "libvulkan", "*_dri",
    "libX*", "libxcb*", "libxkbcommon*", "libwayland-*", "libdecor-*",
    "libasound", "libpulse*",
    "libdbus-1", "libsystemd", "libudev",
]


def stem(path):
    name = os.path.basename(path)
    return name.split(".so")[0]


def is_base(path):
    s = stem(path)
    for base in BASE:
        if base.startswith("*") and s.endswith(base[1:]):
            return True
        if base.endswith("*") and s.startswith(base[:-1]):
            return True
        if s == base:
            return True
    return False


def ldd_closure(path):
    out = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    found = set()
    for line in out.splitlines():
        m = re.search(r"=> (/\S+)", line) or re.match(r"\s*(/\S+) \(0x", line)
        if m:
            found.add(os.path.realpath(m.group(1)))
    return found


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check_refusals(pack, project, work):
    """Command lines that must leave everything as it was."""
    full = os.path.join(work, "full")
    os.makedirs(full)
    keep = os.path.join(full, "keep.txt")
    with open(keep, "w") as f:
        f.write("mine\n")
    inside = os.path.join(work, "project_copy")
    shutil.copytree(project, inside)
    archive_taken = os.path.join(work, "taken")
    with open(archive_taken + ".tar.gz", "w") as f:
        f.write("mine\n")
    cases = [
        ("a folder that is not empty", [full], 1, "not an empty folder"),
        ("a folder inside the project", [os.path.join(inside, "out")], 2, "inside the project folder"),
        ("the project folder itself", [inside], 2, "the project folder"),
        ("an archive that exists", [archive_taken], 1, "already exists"),
        ("with -o", [os.path.join(work, "o"), "-o", os.path.join(work, "x.game")], 2, "-o"),
    ]
    for what, args, status, text in cases:
        project_arg = inside
        r = subprocess.run([pack, project_arg, "--bundle"] + args, capture_output=True, text=True)
        if r.returncode != status or text not in r.stderr:
            fail(f"--bundle to {what}: status {r.returncode}, stderr {r.stderr!r}; "
                 f"expected status {status} and {text!r}")
    if open(keep).read() != "mine\n" or os.listdir(full) != ["keep.txt"]:
        fail("a refused --bundle changed the folder")
    if open(archive_taken + ".tar.gz").read() != "mine\n" or os.path.exists(archive_taken):
        fail("a refused --bundle changed or made something beside an existing archive")
    if os.path.exists(os.path.join(inside, "out")):
        fail("a refused --bundle wrote inside the project")


def needed(path):
    dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)


def check_complete(out, name):
    """Every library the runner needs through libraries outside the base
    system is in lib/, so that the host's copy is never the one found."""
    lib = os.path.join(out, "lib")
    wanted, seen = needed(os.path.join(out, name)), set()
    while wanted:
        soname = wanted.pop()
        if soname in seen or is_base(soname):
            continue
        seen.add(soname)
        path = os.path.join(lib, soname)
        if not os.path.isfile(path):
            fail(f"the bundle lacks {soname}, which the runner needs")
        wanted += needed(path)


def check_files(out, name):
    for f in [name, name + ".sh", "README.txt", "lib"]:
        if not os.path.exists(os.path.join(out, f)):
            fail(f"the bundle lacks {f}")
    dynamic = subprocess.run(["readelf", "-d", os.path.join(out, name)], capture_output=True, text=True).stdout
    if not re.search(r"\(RUNPATH\)\s+Library runpath: \[\$ORIGIN/lib\]", dynamic):
        fail("the bundled runner's RUNPATH is not $ORIGIN/lib:\n" + dynamic)
    libs = os.listdir(os.path.join(out, "lib"))
    shipped_base = [lib for lib in libs if is_base(lib)]
    if shipped_base:
        fail("the bundle ships base libraries: " + " ".join(sorted(shipped_base)))
    # The video libraries are loaded when a video plays, not linked: the
    # game plays one, so they come along. It plays no MIDI, does not use the
    # network, the registry or native calls: their libraries stay out.
    if not any(lib.startswith("libavformat.so.") for lib in libs):
        fail("the bundle lacks the video libraries the runner loads at run time")
    # (One may still come along because a library the game does need needs it.)
    needed_inside = {soname for lib in libs for soname in needed(os.path.join(out, "lib", lib))}
    for unused in ["libfluidsynth.so.", "libenet.so.", "libsqlite3.so.", "libffi.so."]:
        for lib in libs:
            if lib.startswith(unused) and lib not in needed_inside:
                fail(f"the bundle carries {lib}, which the game cannot reach and no bundled library needs")
    with tarfile.open(out + ".tar.gz") as archive:
        names = archive.getnames()
    base = os.path.basename(out)
    for f in [name, name + ".sh", "README.txt", "lib/libSDL2-2.0.so.0"]:
        if f"{base}/{f}" not in names:
            fail(f"{out}.tar.gz lacks {base}/{f}")


def check_libraries_while_playing(out, name, work):
    """Starts the launcher with an empty environment and reads its maps."""
    cwd = os.path.join(work, "play")
    os.makedirs(cwd)
    launcher = os.path.join(out, name + ".sh")
    game = subprocess.Popen(["env", "-i", launcher, "--headless", "--steps", "100000", "--workdir", cwd], cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)
    # A game that never says it plays is ended, and the test fails.
    watchdog = threading.Timer(120, lambda: os.killpg(game.pid, signal.SIGKILL))
    watchdog.start()
    try:
        line = game.stdout.readline()
        if line.strip() != "playing":
            fail(f"the bundled game did not start: {line!r} {game.stderr.read()!r}")
        time.sleep(2)  # a few steps drawn: the OpenGL driver is loaded
        maps = open(f"/proc/{game.pid}/maps").read()
        exe = os.readlink(f"/proc/{game.pid}/exe")
    finally:
        watchdog.cancel()
        try:
            os.killpg(game.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        game.wait()
    if os.path.realpath(exe) != os.path.realpath(os.path.join(out, name)):
        fail(f"the launcher did not start the bundled runner but {exe}")
    bundle = os.path.realpath(out) + os.sep
    mapped = sorted({os.path.realpath(f[5]) for f in (l.split(None, 5) for l in maps.splitlines())
                     if len(f) == 6 and ".so" in os.path.basename(f[5])})
    inside = [m for m in mapped if m.startswith(bundle)]
    outside = [m for m in mapped if not m.startswith(bundle)]
    for library in ["libSDL2", "libavformat"]:  # loaded to draw, and for a video
        if not any(os.path.basename(m).startswith(library) for m in inside):
            fail(f"{library} was not loaded from the bundle")
    # What the base libraries load for themselves is the host's business.
    allowed = set()
    for m in outside:
        if is_base(m):
            allowed.add(m)
            allowed |= ldd_closure(m)
    strays = [m for m in outside if m not in allowed]
    if strays:
        fail("loaded from outside the bundle and not part of the base system:\n  " + "\n  ".join(strays))
    print(f"{len(inside)} libraries from the bundle, {len(outside)} from the base system")


def check_launcher_names_missing(out, name):
    """On a machine without libraries the game and its libraries need, the
    launcher names them all at once, before the game starts."""
    sdl = os.path.join(out, "lib", "libSDL2-2.0.so.0")
    subprocess.run(["patchelf", "--add-needed", "libbrixel-absent.so.0", os.path.join(out, name)], check=True)
    # One the launcher knows by the rule of the X11 protocol's extensions.
    subprocess.run(["patchelf", "--add-needed", "libxcb-brixel-absent.so.3", sdl], check=True)
    r = subprocess.run(["env", "-i", os.path.join(out, name + ".sh"), "--headless"], capture_output=True, text=True)
    lines = r.stderr.splitlines()
    wanted = ["  libbrixel-absent.so.0 (find it with: apt-file search libbrixel-absent.so.0, "
              "or dnf provides '*/libbrixel-absent.so.0')",
              "  libxcb-brixel-absent.so.3 (Debian/Ubuntu: libxcb-brixel-absent3; Fedora: libxcb)"]
    if (r.returncode != 1 or not lines or lines[0] != name + ": this machine lacks libraries the game needs:"
            or any(line not in lines for line in wanted)):
        fail(f"the launcher did not name both missing libraries: status {r.returncode}, {r.stderr!r}")


def main():
    args, work = start(["patchelf", "ldd", "tar", "readelf"])
    check_refusals(args.pack, args.project, work)
    out = os.path.join(work, "shared")
    r = subprocess.run([args.pack, args.project, "--bundle", out, "--runner", stripped_runner(args.run, work)],
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"brixel-pack --bundle failed ({r.returncode}): {r.stderr}")
    name = os.path.basename(os.path.normpath(args.project))
    check_files(out, name)
    check_complete(out, name)
    check_libraries_while_playing(out, name, work)
    check_launcher_names_missing(out, name)
    shutil.rmtree(work, ignore_errors=True)  # a bundle is large
    print("the bundle passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

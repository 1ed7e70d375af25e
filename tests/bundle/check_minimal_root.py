#!/usr/bin/env python3
"""Tests a bundle (brixel-pack --bundle) on a minimal Debian, as a player's
machine would meet it: two roots made with debootstrap, started in with
chroot and an empty environment.

- The bare root (--variant=minbase): the launcher names every library the
  game needs that the root lacks, each with the Debian/Ubuntu and Fedora
  packages that provide it, and the Debian package it names is the one that
  holds the library in the second root.
- The base root: the bare root with only the base set that docs/sharing.md
  names installed (its `apt-get install` line). The game plays headless
  through the launcher and saves a screenshot, which shows the game's
  picture and not a blank one.

The roots are made once and kept under CACHE (default
~/.cache/brixel/roots), each named by a hash of its suite and package list,
so that a changed list makes a new root. Making them needs root rights,
debootstrap (scripts/deps.sh installs it) and Debian's archive; without any
of these the test is skipped with a message saying which.

usage: check_minimal_root.py --pack BRIXEL_PACK --run BRIXEL_RUN --work DIR
                             [--cache DIR] PROJECT
"""
import fcntl
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys

from bundle_common import SKIPPED, start, stripped_runner

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "games"))
from run_game import read_png  # noqa: E402  (the game tests' PNG reader)

MIRROR = os.environ.get("BRIXEL_DEBIAN_MIRROR", "http://deb.debian.org/debian")
SANITIZER_SETTINGS = ["ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "LP_NUM_THREADS"]
LIBRARY_FOLDERS = ["lib/x86_64-linux-gnu", "usr/lib/x86_64-linux-gnu", "lib64", "usr/lib64", "lib", "usr/lib"]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def skip(message):
    print("SKIP: " + message)
    sys.exit(SKIPPED)


def base_packages(source):
    """The packages of the base set, from docs/sharing.md's install line."""
    text = open(os.path.join(source, "docs", "sharing.md"), encoding="utf-8").read()
    match = re.search(r"apt-get install --no-install-recommends ([^\n`]*(?:\\\n[^\n`]*)*)", text)
    if not match:
        fail("docs/sharing.md has no `apt-get install --no-install-recommends ...` line of the base set")
    return sorted(set(match.group(1).replace("\\\n", " ").split()))


def host_suite():
    try:
        release = open("/etc/os-release").read()
    except OSError:
        return None
    if not re.search(r"^ID=debian$", release, re.M):
        return None
    match = re.search(r"^VERSION_CODENAME=(\S+)$", release, re.M)
    return match.group(1) if match else None


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def make_root(cache, name, build):
    """The root CACHE/NAME, made by build(folder) the first time."""
    root = os.path.join(cache, name)
    if os.path.exists(os.path.join(root, ".complete")):
        return root
    partial = root + ".partial"
    shutil.rmtree(partial, ignore_errors=True)
    print(f"making {root} (once; it is kept for later runs)", flush=True)
    build(partial)
    open(os.path.join(partial, ".complete"), "w").close()
    shutil.rmtree(root, ignore_errors=True)
    os.rename(partial, root)
    return root


def roots(cache, suite, packages):
    os.makedirs(cache, exist_ok=True)
    key = hashlib.sha256(" ".join([suite, MIRROR, "minbase"] + packages).encode()).hexdigest()[:12]
    bare_key = hashlib.sha256(" ".join([suite, MIRROR, "minbase"]).encode()).hexdigest()[:12]
    with open(os.path.join(cache, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # another run making the same root waits

        def bootstrap(folder):
            r = run(["debootstrap", "--variant=minbase", suite, folder, MIRROR])
            if r.returncode != 0:
                shutil.rmtree(folder, ignore_errors=True)
                tail = (r.stdout + r.stderr).strip().splitlines()[-3:]
                skip(f"debootstrap cannot make a {suite} root here: " + " / ".join(tail))

        def install(folder):
            r = run(["cp", "-a", bare, folder])
            if r.returncode != 0:
                fail("cannot copy the bare root: " + r.stderr)
            environment = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND": "noninteractive"}
            for command in (["apt-get", "update", "-qq"],
                            ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + packages,
                            ["apt-get", "clean"]):
                r = run(["chroot", folder] + command, env=environment)
                if r.returncode != 0:
                    shutil.rmtree(folder, ignore_errors=True)
                    skip(f"cannot install the base set in the root ({' '.join(command[:2])}): " +
                         " / ".join((r.stdout + r.stderr).strip().splitlines()[-3:]))

        bare = make_root(cache, f"{suite}-minbase-{bare_key}", bootstrap)
        base = make_root(cache, f"{suite}-base-{key}", install)
    return bare, base


def in_root(root, bundle, arguments):
    """Runs the launcher of the bundle (a folder inside the root) in the root
    with an empty environment and /proc, in a mount namespace of its own."""
    inside = "/" + os.path.relpath(bundle, root)
    launcher = os.path.join(inside, os.path.basename(bundle) + ".sh")
    script = 'mount -t proc proc "$1/proc" && shift && exec chroot "$@"'
    # The sanitizers' settings of a test build are the test's, not the player's.
    kept = [f"{name}={os.environ[name]}" for name in SANITIZER_SETTINGS if name in os.environ]
    return run(["unshare", "--mount", "--fork", "sh", "-c", script, "sh", root, root,
                "/usr/bin/env", "-i", "PATH=/usr/bin:/bin"] + kept + [launcher] + arguments)


def needed(path):
    dynamic = run(["readelf", "-d", path]).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)


def present(root, soname):
    return any(os.path.exists(os.path.join(root, folder, soname)) for folder in LIBRARY_FOLDERS)


def debian_package(root, soname):
    r = run([shutil.which("chroot"), root, "dpkg", "-S", soname], env={"PATH": "/usr/bin:/bin"})
    for line in r.stdout.splitlines():
        package, _, path = line.partition(": ")
        if os.path.basename(path) == soname:
            return package.split(":")[0]
    return None


def check_bare(bare, base, bundle, name):
    """The launcher names every library the bare root lacks, and only those."""
    files = [os.path.join(bundle, name)] + [os.path.join(bundle, "lib", f) for f in os.listdir(os.path.join(bundle, "lib"))]
    bundled = set(os.listdir(os.path.join(bundle, "lib")))
    lacking = sorted({s for f in files for s in needed(f) if s not in bundled and not present(bare, s)})
    if not lacking:
        fail("the bare root lacks nothing the bundle needs: the test shows nothing")
    r = in_root(bare, bundle, ["--headless", "--steps", "5"])
    if r.returncode != 1 or "this machine lacks libraries the game needs:" not in r.stderr:
        fail(f"on the bare root the launcher did not stop with the missing libraries: status {r.returncode}\n"
             f"{r.stdout}{r.stderr}")
    named = dict(re.findall(r"^  (\S+) \((.*)\)$", r.stderr, re.M))
    for soname in lacking:
        if soname not in named:
            fail(f"the launcher did not name {soname}, which the bare root lacks:\n{r.stderr}")
        packages = re.match(r"Debian/Ubuntu: (.*); Fedora: \S+$", named[soname])
        if not packages:
            fail(f"the launcher named no packages for {soname}: {named[soname]!r}")
        holder = debian_package(base, soname)
        if holder is None or holder not in packages.group(1).split(" or "):
            fail(f"the launcher says {soname} is in {packages.group(1)}, but Debian has it in {holder}")
    strays = sorted(set(named) - set(lacking))
    if any(present(bare, s) for s in strays):
        fail("the launcher named libraries the bare root has: " + " ".join(strays))
    print(f"bare root: the launcher names all {len(lacking)} missing libraries with their packages")


def check_base(base, bundle):
    """The game plays through the launcher and its screenshot shows it."""
    shot = os.path.join(bundle, "shot.png")
    inside_shot = "/" + os.path.relpath(shot, base)
    r = in_root(base, bundle, ["--headless", "--fast", "--strict", "--steps", "10", "--screenshot", "5:" + inside_shot])
    if r.returncode != 0:
        fail(f"on the base root the game did not play: status {r.returncode}\n{r.stdout}{r.stderr}")
    if "Drawing is off" in r.stderr:
        fail("on the base root the game did not draw:\n" + r.stderr)
    if not os.path.isfile(shot):
        fail("on the base root no screenshot was written:\n" + r.stderr)
    try:
        width, height, rows = read_png(pathlib.Path(shot))
    except ValueError as e:
        fail(f"the screenshot cannot be read: {e}")
    colours = {pixel for row in rows for pixel in row}
    if len(colours) < 3:
        fail(f"the screenshot ({width} x {height}) shows {len(colours)} colours: not the game's picture")
    print(f"base root: the game played and its screenshot ({width} x {height}) shows {len(colours)} colours")


def main():
    source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    if os.geteuid() != 0:
        skip("making a root and starting a game in it with chroot needs root rights")
    default_cache = os.path.join(os.path.expanduser("~"), ".cache", "brixel", "roots")
    args, work = start(["debootstrap", "chroot", "unshare", "patchelf", "readelf"],
                       more=lambda parser: parser.add_argument("--cache", default=default_cache))
    suite = host_suite()
    if not suite:
        skip("the roots are made of the host's Debian release, and this host is not Debian")
    packages = base_packages(source)
    bare, base = roots(os.path.abspath(args.cache), suite, packages)

    name = os.path.basename(os.path.normpath(args.project))
    out = os.path.join(work, name)
    r = run([args.pack, args.project, "--bundle", out, "--runner", stripped_runner(args.run, work)])
    if r.returncode != 0:
        fail(f"brixel-pack --bundle failed ({r.returncode}): {r.stderr}")
    copies = []
    try:
        for root in (bare, base):
            copy = os.path.join(root, "tmp", f"brixel-bundle-{os.getpid()}", name)
            shutil.rmtree(os.path.dirname(copy), ignore_errors=True)
            shutil.copytree(out, copy, symlinks=True)
            copies.append(os.path.dirname(copy))
        check_bare(bare, base, os.path.join(copies[0], name), name)
        check_base(base, os.path.join(copies[1], name))
    finally:
        for copy in copies:
            shutil.rmtree(copy, ignore_errors=True)
    shutil.rmtree(work, ignore_errors=True)
    print("the bundle passed on a minimal Debian")
    return 0


if __name__ == "__main__":
    sys.exit(main())

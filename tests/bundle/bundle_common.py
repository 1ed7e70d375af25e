"""What the bundle tests share: their command line, the tools they need,
their work folder, and the copy of the runner they bundle."""
import argparse
import os
import shutil
import subprocess
import sys

SKIPPED = 77


def start(tools, project=True, more=None):
    """The arguments (--pack, --run, --work, and PROJECT when `project`;
    `more` adds its own to the parser) and an emptied work folder. Skips
    the test, naming the first of `tools` that is not installed."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--run", required=True)
    parser.add_argument("--work", required=True)
    if project:
        parser.add_argument("project")
    if more:
        more(parser)
    args = parser.parse_args()
    for tool in tools:
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/deps.sh installs what the tests need)")
            sys.exit(SKIPPED)
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    return args, work


def stripped_runner(runner, work):
    """The runner without its debug information, when strip is there: a
    build with the sanitizers is mostly debug information, and each bundle
    would copy and pack it again."""
    if not shutil.which("strip"):
        return os.path.abspath(runner)
    stripped = os.path.join(work, "brixel-run")
    if subprocess.run(["strip", "--strip-debug", "-o", stripped, runner]).returncode != 0:
        return os.path.abspath(runner)
    return stripped

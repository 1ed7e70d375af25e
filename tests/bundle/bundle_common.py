"""A copy of the runner for the bundle tests to bundle."""
import os
import shutil
import subprocess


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

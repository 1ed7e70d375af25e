#!/usr/bin/env python3
"""brixel-pack --lsp with a real editor: Neovim's own language client, run
headless (neovim_lsp.lua) on a project made with brixel-pack --new to which
a script and a mistake were added. The mistake's diagnostic must arrive with
its place and text, completion must offer the project's script, and going to
the definition of a call must open the script's file. Exits 77 (skipped)
when nvim is missing.

    check_neovim.py --pack BRIXEL_PACK --work DIR"""
import argparse
import json
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    nvim = shutil.which("nvim")
    if not nvim:
        print("check_neovim: nvim is missing (scripts/deps.sh installs it); skipped")
        sys.exit(77)
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    project = os.path.join(work, "game")
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    subprocess.run([args.pack, "--new", project], check=True, env=env, stdout=subprocess.DEVNULL)
    os.makedirs(os.path.join(project, "scripts"))
    with open(os.path.join(project, "scripts", "scr_say_hello.brx"), "w") as f:
        f.write("// Says hello to the one named.\nshow_debug_message(\"hello \" + argument0);\n")
    # The mistake: a misspelt script in the create event's code (line 4).
    path = os.path.join(project, "objects", "obj_paddle.ini")
    text = open(path).read()
    assert "code = score = 0;\n" in text
    with open(path, "w") as f:
        f.write(text.replace("code = score = 0;\n", "code = score = 0; scr_say_helo(\"you\");\n"))

    result = os.path.join(work, "seen.json")
    env.update(BRIXEL_PACK=os.path.abspath(args.pack), BRIXEL_PROJECT=project, BRIXEL_RESULT=result,
               XDG_CONFIG_HOME=work, XDG_DATA_HOME=work, XDG_CACHE_HOME=work, XDG_STATE_HOME=work)
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "neovim_lsp.lua")
    subprocess.run([nvim, "--headless", "--clean", "-c", "luafile " + script], env=env, timeout=300,
                   stdin=subprocess.DEVNULL, check=True)
    seen = json.load(open(result))
    print(json.dumps(seen, indent=1))
    faults = []
    if "error" in seen:
        faults.append("the Lua script failed: " + seen["error"])
    expected = {"line": 3, "col": 18, "end_col": 30,
                "message": "Unknown function or script: scr_say_helo (in object obj_paddle, Create Event, action 1); "
                           "did you mean \"scr_say_hello\"?"}
    if expected not in seen.get("diagnostics", []):
        faults.append("no diagnostic %r among %r" % (expected, seen.get("diagnostics")))
    if "scr_say_hello" not in seen.get("completion", []):
        faults.append("completion did not offer scr_say_hello")
    if not seen.get("definition", "").endswith("/scripts/scr_say_hello.brx") or seen.get("definition_line") != 1:
        faults.append("go to definition went to %r, line %r" % (seen.get("definition"), seen.get("definition_line")))
    if seen.get("signature") != "scr_say_hello(argument0)":
        faults.append("signature help gave %r" % seen.get("signature"))
    if "Says hello" not in (seen.get("hover") or ""):
        faults.append("hover gave %r" % seen.get("hover"))
    if not seen.get("stopped"):
        faults.append("the server did not stop when asked")
    for fault in faults:
        print("check_neovim: " + fault, file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Checks that the layers of src/ only look down (src/README.md states them).
# Reads every #include "folder/File.h" of src/ and fails, naming the file and
# line, on one that runs upward or sideways between engines of one level.
# The platform's backends live in sub-folders (platform/sdl, platform/null,
# platform/web) behind the interface headers at platform/*.h: a backend
# includes the interfaces and its own headers, never another backend's, and
# nothing outside its folder includes its headers.
set -euo pipefail
cd "$(dirname "$0")/.."

python3 - "$@" <<'PY'
import os, re, sys

# The folders from the bottom up; folders of one level do not include each other.
LEVELS = [["data"], ["platform"], ["code"], ["library"], ["world"], ["system"],
          ["graphics", "sound", "extensions"], ["functions"], ["project"], ["runner", "editor"]]
RANK = {folder: level for level, folders in enumerate(LEVELS) for folder in folders}
# The built-in function families (Function_*.cpp and their headers) sit in the
# folder of their subject but form the level "functions" above every engine.
# The registry the families plug into is part of the language, and so are the
# reference tables (Function_Signatures_<unit>) it describes them with.
REGISTRY = ("Function_Main", "Function_Signatures", "Function_Reference")
INCLUDE = re.compile(r'\s*#\s*include\s+"([a-z_]+)/(?:([a-z_]+)/)?([A-Za-z0-9_]+)\.h"')


def layer(folder, name):
    if name.startswith("Function_") and not name.startswith(REGISTRY) and folder in RANK and RANK[folder] < RANK["functions"]:
        return "functions"
    return folder


faults = 0
for root, _, files in os.walk("src"):
    for file in sorted(files):
        path = os.path.join(root, file)
        parts = path.split(os.sep)
        # src/main.cpp and the like: the programs sit on top of every layer.
        on_top = len(parts) < 3 or parts[1] not in RANK
        mine = None if on_top else layer(parts[1], os.path.splitext(file)[0])
        # The platform backend the file belongs to, if any ("sdl" for src/platform/sdl/...).
        backend = parts[2] if len(parts) > 3 and parts[1] == "platform" else None
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) not in RANK:
                    continue
                folder, their_backend, name = match.groups()
                if folder == "platform" and their_backend and their_backend != backend:
                    print(f"{path}:{number}: includes a header of the {their_backend} backend "
                          f"(platform/{their_backend}/{name}.h); only that backend's own files may, "
                          f"the rest goes through the interfaces at platform/*.h")
                    faults += 1
                if on_top:
                    continue
                theirs = layer(folder, name)
                if theirs == mine:
                    continue
                if RANK[theirs] > RANK[mine] or RANK[theirs] == RANK[mine]:
                    way = "upward" if RANK[theirs] > RANK[mine] else "sideways"
                    print(f"{path}:{number}: {mine} includes {theirs} ({folder}/{name}.h), "
                          f"which is not below it: the include runs {way}")
                    faults += 1
if faults:
    print(f"check_layers: {faults} include(s) against the layer order in src/README.md", file=sys.stderr)
    sys.exit(1)
PY

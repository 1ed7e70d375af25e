#!/usr/bin/env bash
# The language server (brixel-pack --lsp) after an edit of a 100-file
# project: the processor time from the edit to the published diagnostics, for
# an edit of a script, of an object's code, of an object's event and of a
# room, each printed with its ratio to the target of 100 ms and to the
# yardstick measured in the same run (the whole project read and checked
# again). Optional argument: the number of rounds (default 21).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" lsp_bench >/dev/null
"$build/bench/lsp_bench" "$@"

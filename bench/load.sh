#!/usr/bin/env bash
# Builds the load benchmark in release mode and runs it: the full load of a
# game with 2,000 sprites of four 64 x 64 frames beside the time to only
# inflate its compressed blocks, and the memory peak of that load. Optional
# argument: timed runs (best is kept).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" load_bench >/dev/null
"$build/bench/load_bench" "$@"
# The memory peak of one load, in a process that only reads and loads.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/load_bench" --write "$work/load.game"
"$build/bench/load_bench" --peak "$work/load.game"

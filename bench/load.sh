#!/usr/bin/env bash
# Builds the load benchmark in release mode and runs it: the full load of a
# game with 2,000 sprites of four 64 x 64 frames beside the time to only
# inflate its compressed blocks. Optional argument: timed runs (best is kept).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" load_bench >/dev/null
"$build/bench/load_bench" "$@"

#!/usr/bin/env bash
# Builds the sound benchmark in release mode and runs it: 64 sounds, each
# with an effect, mixed on the loopback device; the cost of one second of
# audio as a share of one core.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" sound_bench >/dev/null
"$build/bench/sound_bench" "$@"

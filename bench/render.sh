#!/usr/bin/env bash
# Builds the rendering benchmark in release mode and runs it headless.
# Prints frames per second for the layer and for a minimal OpenGL program at
# 1,000, 10,000 and 50,000 quads, and the ratio of their frame times.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" render_bench >/dev/null
SDL_VIDEODRIVER=offscreen "$build/bench/render_bench" "$@"

#!/usr/bin/env bash
# Particle benchmark: 10,000 live particles of three types with colour and
# alpha changes; steps per second for the update alone (target: at least
# 200) and for update and drawing headless, with the draw calls a frame
# takes (target: one per system and texture).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" particles_bench >/dev/null
SDL_VIDEODRIVER=offscreen "$build/bench/particles_bench"

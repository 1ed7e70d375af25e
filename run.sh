#!/usr/bin/env bash
# Builds the runner in release mode and plays GAME, or the bundled demo game.
# Without a display the demo plays headless for a few hundred steps instead.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
cmake --build build/release

game=${1:-$root/build/release/demo.game}
shift || true

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found; playing headless for 300 steps." >&2
  exec build/release/brixel-run --headless --fast --steps 300 --verbose "$@" "$game"
fi
exec build/release/brixel-run "$@" "$game"

#!/usr/bin/env bash
# The size of a small 2D game's bundle (brixel-pack --bundle, made with a
# release build) against its target, 15 MB as .tar.gz: the game is
# examples/actions, sprites and actions only, so the bundle carries no
# video, MIDI, network, registry or native-call libraries. The yardstick is
# the target itself; the size of a bundle does not vary between runs, so one
# round is enough. Prints the archive's and the folder's sizes, the ratio of
# the archive to the target (at most 1.00 meets it) and the largest
# libraries.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
# The build uses ccache by itself (CMakeLists.txt).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" -j2 brixel-run brixel-pack >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/brixel-pack" "$root/examples/actions" --bundle "$work/actions" --runner "$build/brixel-run" >/dev/null

target=$((15 * 1024 * 1024))
packed=$(stat -c %s "$work/actions.tar.gz")
folder=$(du -sb "$work/actions" | cut -f1)
printf '%-24s %10s %7s\n' bundle size ratio
awk -v p="$packed" -v t="$target" 'BEGIN { printf "%-24s %8.1fMB %7.2f\n", "actions.tar.gz", p / 1048576, p / t }'
awk -v f="$folder" -v t="$target" 'BEGIN { printf "%-24s %8.1fMB %7.2f\n", "actions/ (unpacked)", f / 1048576, f / t }'
printf 'yardstick: the target, 15.0 MB packed for a small 2D game; %s libraries, the largest:\n' \
  "$(find "$work/actions/lib" -type f | wc -l)"
find "$work/actions/lib" "$work/actions/actions" -type f -printf '%s %f\n' | sort -rn | head -6 |
  awk '{ printf "  %-30s %6.1fMB\n", $2, $1 / 1048576 }'

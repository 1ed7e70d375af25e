#!/usr/bin/env bash
# Builds the load benchmark in release mode and runs it: the full load of a
# game with 2,000 sprites of four 64 x 64 frames with their masks, against
# inflating every compressed block of the same file into one reused buffer
# with zlib (the ratio to quote) and, for the record, with libdeflate, all in
# processor time over interleaved rounds; then the memory peak of
# that load, and the first write to new memory with 4 KB and huge pages.
# Optional argument: the number of rounds (default 9).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
# The build goes through ccache by itself (CMakeLists.txt).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" load_bench >/dev/null
"$build/bench/load_bench" "$@"
# The memory peak of one load, in a process that only reads and loads.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/load_bench" --write "$work/load.game"
"$build/bench/load_bench" --peak "$work/load.game"
# The first write to as much new memory as the decoded frames take, each in a
# fresh process, with 4 KB pages and with transparent huge pages (processor /
# wall time): the one way to make new memory much cheaper, and how it behaves.
printf 'first write to new memory, fresh processes (processor/wall):'
for _ in 1 2 3 4 5 6; do
  printf ' '; "$build/bench/load_bench" --first-write plain
  printf ', '; "$build/bench/load_bench" --first-write huge
  printf ';'
done
echo

#!/usr/bin/env bash
# Runs the game-language benchmarks: each program in bench/language/ in the
# runner's interpreter (bench_run, built in release mode) and in Lua 5.4, in
# the same run, RUNS times each (default 3, alternating). Prints the best time
# of each, their ratio (runner / Lua) and fails when the two checksums differ.
# The best of a few runs keeps other work on a shared machine out of the
# figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" bench_run >/dev/null
command -v lua5.4 >/dev/null || { echo "language.sh: lua5.4 is missing (scripts/deps.sh installs it)" >&2; exit 1; }

now() { date +%s%N; }

status=0
printf '%-10s %10s %10s %7s  %s\n' program runner lua ratio checksum
runs=${RUNS:-3}
for gml in "$root"/bench/language/*.gml; do
  name="$(basename "$gml" .gml)"
  runner_ms=""
  lua_ms=""
  for ((run = 0; run < runs; run++)); do
    start=$(now)
    ours=$("$build/bench/bench_run" "$gml")
    middle=$(now)
    theirs=$(lua5.4 "${gml%.gml}.lua")
    end=$(now)
    ms=$(( (middle - start) / 1000000 ))
    if [ -z "$runner_ms" ] || [ "$ms" -lt "$runner_ms" ]; then runner_ms=$ms; fi
    ms=$(( (end - middle) / 1000000 ))
    if [ -z "$lua_ms" ] || [ "$ms" -lt "$lua_ms" ]; then lua_ms=$ms; fi
  done
  ratio=$(awk -v a="$runner_ms" -v b="$lua_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  if [ "$ours" != "$theirs" ]; then
    echo "$name: checksums differ: runner '$ours', lua '$theirs'" >&2
    status=1
  fi
  printf '%-10s %8sms %8sms %7s  %s\n' "$name" "$runner_ms" "$lua_ms" "$ratio" "$ours"
done
exit $status

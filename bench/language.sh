#!/usr/bin/env bash
# Runs the game-language benchmarks: each program in bench/language/ once in
# the runner's interpreter (bench_run, built in release mode) and once in
# Lua 5.4, in the same run. Prints both times, their ratio (runner / Lua) and
# fails when the two checksums differ.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" bench_run >/dev/null
command -v lua5.4 >/dev/null || { echo "language.sh: lua5.4 is missing (scripts/deps.sh installs it)" >&2; exit 1; }

now() { date +%s%N; }

status=0
printf '%-10s %10s %10s %7s  %s\n' program runner lua ratio checksum
for gml in "$root"/bench/language/*.gml; do
  name="$(basename "$gml" .gml)"
  start=$(now)
  ours=$("$build/bench/bench_run" "$gml")
  middle=$(now)
  theirs=$(lua5.4 "${gml%.gml}.lua")
  end=$(now)
  runner_ms=$(( (middle - start) / 1000000 ))
  lua_ms=$(( (end - middle) / 1000000 ))
  ratio=$(awk -v a="$runner_ms" -v b="$lua_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  if [ "$ours" != "$theirs" ]; then
    echo "$name: checksums differ: runner '$ours', lua '$theirs'" >&2
    status=1
  fi
  printf '%-10s %8sms %8sms %7s  %s\n' "$name" "$runner_ms" "$lua_ms" "$ratio" "$ours"
done
exit $status

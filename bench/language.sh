#!/usr/bin/env bash
# Runs the game-language benchmarks: each program in bench/language/ in the
# runner's interpreter (bench_run, built in release mode) and in Lua 5.4, in
# the same run, RUNS times each (default 5, alternating). Prints the median
# CPU time (user + system) of each, their ratio (runner / Lua) and fails when
# the two checksums differ. CPU time rather than wall time keeps the waiting
# on a shared, busy machine out of the figures; each program runs long enough
# (at least 0.2 s in Lua) that start-up does not decide.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" bench_run >/dev/null
command -v lua5.4 >/dev/null || { echo "language.sh: lua5.4 is missing (scripts/deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command; its standard output goes to $work/out, its CPU time in
# milliseconds to standard output.
cpu_ms() {
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >"$work/out"
  awk '{ printf "%d\n", ($1 + $2) * 1000 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

status=0
printf '%-10s %10s %10s %7s  %s\n' program runner lua ratio checksum
runs=${RUNS:-5}
for prog in "$root"/bench/language/${PROGRAMS:-*}.brx; do
  name="$(basename "$prog" .brx)"
  : >"$work/ours"
  : >"$work/theirs"
  for ((run = 0; run < runs; run++)); do
    cpu_ms "$build/bench/bench_run" "$prog" >>"$work/ours"
    ours=$(cat "$work/out")
    cpu_ms lua5.4 "${prog%.brx}.lua" >>"$work/theirs"
    theirs=$(cat "$work/out")
  done
  runner_ms=$(median <"$work/ours")
  lua_ms=$(median <"$work/theirs")
  ratio=$(awk -v a="$runner_ms" -v b="$lua_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  if [ "$ours" != "$theirs" ]; then
    echo "$name: checksums differ: runner '$ours', lua '$theirs'" >&2
    status=1
  fi
  printf '%-10s %8sms %8sms %7s  %s\n' "$name" "$runner_ms" "$lua_ms" "$ratio" "$ours"
done
exit $status

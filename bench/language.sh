#!/usr/bin/env bash
# Runs the game-language benchmarks: each program in bench/language/ in the
# runner's interpreter and in Lua 5.4 (its twin NAME.lua), in the same run,
# RUNS rounds each (default 5, ours and Lua's alternating). A program is a
# NAME.brx file, run by bench_run (the text up to the first "#define NAME"
# line, then one script per "#define"), or a NAME/ project folder, played
# headless by brixel-run (for code that needs a room of instances; its
# start-up counts against it). Both sides print a checksum, which must agree.
#
# Prints per program the median processor time (user + system) of each side,
# their ratio (runner / Lua) with the lowest and highest ratio of a single
# round, and the load average before and after; beside them the instructions
# each side runs (one run each, counted by `perf stat` where the processor's
# counters are readable, else under callgrind) and their ratio: a second
# figure that a busy machine does not move. INSTRUCTIONS=0 leaves the counts
# out (callgrind takes some minutes); where neither tool works they are left
# out with a note. PROGRAMS=glob picks programs (default *, e.g. 'lists*').
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" bench_run brixel-run >/dev/null
command -v lua5.4 >/dev/null || { echo "language.sh: lua5.4 is missing (scripts/deps.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/measure.sh
. "$root/bench/measure.sh"

# How instructions are counted: perf's counter, callgrind, or not at all.
counter=none
if [ "${INSTRUCTIONS:-1}" != 0 ]; then
  if command -v perf >/dev/null &&
     perf stat -x, -e instructions:u -o "$work/probe" true >/dev/null 2>&1 &&
     ! grep -q "not supported\|not counted" "$work/probe"; then
    counter=perf
  elif command -v valgrind >/dev/null; then
    counter=callgrind
  else
    echo "language.sh: no instruction counts (perf cannot read the counters here and valgrind is missing)" >&2
  fi
fi

# Instructions a command runs (its output is dropped), or "-" uncounted.
count_instructions() {
  case "$counter" in
    perf)
      perf stat -x, -e instructions:u -o "$work/count" "$@" >/dev/null
      awk -F, '$3 ~ /^instructions/ { print $1 }' "$work/count" ;;
    callgrind) instructions "$@" | tr -d , ;;
    *) echo - ;;
  esac
}
# The command that runs program $1 (a .brx file or a project folder) in the runner.
ours() {
  if [ -d "$1" ]; then
    echo "$build/brixel-run --headless --fast $1"
  else
    echo "$build/bench/bench_run $1"
  fi
}

echo "load average at the start: $(load_average)"
status=0
printf '%-10s %10s %10s %6s %12s %14s %14s %6s  %s\n' program runner lua ratio "round range" \
  "runner instr." "lua instr." ratio checksum
runs=${RUNS:-5}
programs=()
for entry in "$root"/bench/language/${PROGRAMS:-*}; do
  if [[ "$entry" == *.brx ]] || [ -f "$entry/game.ini" ]; then programs+=("$entry"); fi
done
for prog in "${programs[@]}"; do
  name="$(basename "$prog" .brx)"
  twin="$root/bench/language/$name.lua"
  : >"$work/ours" && : >"$work/theirs" && : >"$work/ratios"
  for ((run = 0; run < runs; run++)); do
    # shellcheck disable=SC2046  # the command is split into its words
    a=$(cpu_ms $(ours "$prog"))
    mine=$(cat "$work/out")
    b=$(cpu_ms lua5.4 "$twin")
    theirs=$(cat "$work/out")
    echo "$a" >>"$work/ours"
    echo "$b" >>"$work/theirs"
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", (b > 0 ? a / b : 0) }' >>"$work/ratios"
  done
  runner_ms=$(median "$work/ours")
  lua_ms=$(median "$work/theirs")
  ratio=$(awk -v a="$runner_ms" -v b="$lua_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  range=$(sort -g "$work/ratios" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }')
  if [ "$mine" != "$theirs" ]; then
    echo "$name: checksums differ: runner '$mine', lua '$theirs'" >&2
    status=1
  fi
  # shellcheck disable=SC2046
  ia=$(count_instructions $(ours "$prog"))
  ib=$(count_instructions lua5.4 "$twin")
  iratio=$(awk -v a="$ia" -v b="$ib" 'BEGIN { if (a == "-" || b <= 0) print "-"; else printf "%.2f", a / b }')
  printf '%-10s %8.0fms %8.0fms %6s %12s %14s %14s %6s  %s\n' "$name" "$runner_ms" "$lua_ms" "$ratio" "$range" \
    "$ia" "$ib" "$iratio" "$mine"
done
echo "load average at the end: $(load_average)"

exit $status

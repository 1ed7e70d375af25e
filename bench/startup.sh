#!/usr/bin/env bash
# The processor time (user + system) a process of ours spends before any game
# code runs, against Lua 5.4 starting on an empty program, measured in the
# same run: (a) bench_run on an empty program, (b) brixel-run --headless
# --steps 1 on an empty packed game. Each round starts every command STARTS
# times (default 40) in turn; the figure of each is the median over ROUNDS
# rounds (default 7) of its mean per start. Prints each time, its ratio to
# Lua's, and Lua's time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
# The build goes through ccache by itself (CMakeLists.txt).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" bench_run startup_bench brixel-run brixel-pack >/dev/null
command -v lua5.4 >/dev/null || { echo "startup.sh: lua5.4 is missing (scripts/deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.brx"
: >"$work/empty.lua"
mkdir -p "$work/project/rooms"
printf '[game]\nroom_order = room0\n' >"$work/project/game.ini"
: >"$work/project/rooms/room0.ini"
"$build/brixel-pack" "$work/project" -o "$work/empty.game" >/dev/null

starts=${STARTS:-40}
rounds=${ROUNDS:-7}
names=(lua bench_run brixel-run)
commands=("lua5.4 $work/empty.lua"
          "$build/bench/bench_run $work/empty.brx"
          "$build/brixel-run --headless --steps 1 $work/empty.game")
for ((round = 0; round < rounds; round++)); do
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086  # each command is split into its words
    "$build/bench/startup_bench" "$starts" ${commands[$i]} >>"$work/${names[$i]}"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
lua_us=$(median <"$work/lua")
printf '%-12s %10s %7s\n' start time ratio
for name in "${names[@]}"; do
  us=$(median <"$work/$name")
  awk -v n="$name" -v a="$us" -v b="$lua_us" 'BEGIN { printf "%-12s %8.2fms %7.2f\n", n, a / 1000, (b > 0 ? a / b : 0) }'
done
printf 'yardstick: lua5.4 on an empty program, %s ms of processor time per start (%s rounds of %s starts)\n' \
  "$(awk -v b="$lua_us" 'BEGIN { printf "%.2f", b / 1000 }')" "$rounds" "$starts"

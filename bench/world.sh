#!/usr/bin/env bash
# World benchmark: a room with many instances of one object whose step event
# moves each by a speed of its own, wraps at the room edge and counts,
# played headless with --fast and seen through one 640 x 480 view (the
# instances have no sprite: drawing clears the view and walks them). Two
# rooms of the same instances: `rows`, 2000 x 2000 with the instances in
# rows of 25, and `scattered`, 20000 x 20000 with the instances spread over
# it, most of them far outside the view.
#
# The yardstick: the same step written over plain Lua 5.4 tables (one table
# per instance, the same fields, the same loop), in the same run.
#
# For each room it prints the time per instance and step, from the
# processor time of a run with the steps less that of a run without, the
# median of RUNS rounds (default 5) in which the four runs take turns; the
# same for Lua; their ratio with the lowest and highest ratio of one round
# (target at most 2); and, unless INSTRUCTIONS=0, the instructions per
# instance and step of both under callgrind (over ISTEPS steps, default 10)
# and their ratio, a second figure that the load does not move. The load
# average before and after goes beside them.
# Optional arguments: instances (50000), steps (300), and a folder to keep
# the packed games in (for profiling).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
instances=${1:-50000}
steps=${2:-300}
keep=${3:-}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack >/dev/null
command -v lua5.4 >/dev/null || { echo "world.sh: lua5.4 is missing (scripts/deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/measure.sh
. "$root/bench/measure.sh"

# The room's size, and where instance i stands in it.
room_size() { case "$1" in rows) echo 2000;; scattered) echo 20000;; esac; }
placements() {
  awk -v n="$instances" -v shape="$1" 'BEGIN {
    for (i = 0; i < n; i++) {
      if (shape == "rows") { x = i % 2000; y = int(i / 25) } else { x = (i * 7919) % 20000; y = (i * 104729) % 20000 }
      printf "i%d = obj_mover, %d, %d\n", i, x, y
    }
  }'
}

# The game of one room.
make_game() {
  local shape=$1 size project="$work/$1"
  size=$(room_size "$shape")
  mkdir -p "$project/objects/obj_mover" "$project/rooms"
  printf '[game]\nroom_order = room0\n' >"$project/game.ini"
  printf '[create]\ncode = @obj_mover/create.brx\n\n[step 0]\ncode = @obj_mover/step.brx\n' \
    >"$project/objects/obj_mover.ini"
  printf 'hspeed_ = 1 + (x mod 3);\nn = 0;\n' >"$project/objects/obj_mover/create.brx"
  printf 'x += hspeed_;\nif (x > room_width) x = 0;\nn += 1;\n' >"$project/objects/obj_mover/step.brx"
  {
    printf 'width = %d\nheight = %d\nviews_enabled = true\n\n' "$size" "$size"
    printf '[view 0]\nvisible = true\nview_position = 0, 0\nview_size = 640, 480\n'
    printf 'port_position = 0, 0\nport_size = 640, 480\n\n[instances]\n'
    placements "$shape"
  } >"$project/rooms/room0.ini"
  "$build/brixel-pack" "$project" -o "$work/$shape.game" >/dev/null
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work/$shape.game" "$keep/"; fi
}

# The yardstick: the room's instances as Lua tables made as the create event
# makes them, then the step event's code over each, step after step.
cat >"$work/step.lua" <<'LUA'
local instances, steps, shape = tonumber(arg[1]), tonumber(arg[2]), arg[3]
room_width = shape == "rows" and 2000 or 20000
local list = {}
for i = 0, instances - 1 do
  local o
  if shape == "rows" then
    o = {x = i % 2000, y = i // 25, n = 0}
  else
    o = {x = i * 7919 % 20000, y = i * 104729 % 20000, n = 0}
  end
  o.hspeed_ = 1 + o.x % 3
  list[i + 1] = o
end
for _ = 1, steps do
  for k = 1, instances do
    local o = list[k]
    o.x = o.x + o.hspeed_
    if o.x > room_width then o.x = 0 end
    o.n = o.n + 1
  end
end
LUA

runner() { echo "$build/brixel-run --headless --fast --steps $2 $work/$1.game"; }
lua() { echo "lua5.4 $work/step.lua $instances $2 $1"; }

shapes=(rows scattered)
for shape in "${shapes[@]}"; do make_game "$shape"; done
echo "load average before: $(load_average)"
# Round after round, each room's four runs take turns, so that every figure
# meets the same load.
for ((r = 0; r < ${RUNS:-5}; r++)); do
  for shape in "${shapes[@]}"; do
    # shellcheck disable=SC2046  # each command is split into its words
    {
      cpu_seconds $(runner "$shape" 0) >>"$work/$shape.start"
      cpu_seconds $(runner "$shape" "$steps") >>"$work/$shape.full"
      cpu_seconds $(lua "$shape" 0) >>"$work/$shape.lua_start"
      cpu_seconds $(lua "$shape" "$steps") >>"$work/$shape.lua_full"
    }
  done
done
for shape in "${shapes[@]}"; do
  counts="- - - -"
  if instructions_wanted; then
    isteps=${ISTEPS:-10}
    # shellcheck disable=SC2046
    counts="$(instructions $(runner "$shape" 0)) $(instructions $(runner "$shape" "$isteps"))"
    # shellcheck disable=SC2046
    counts="$counts $(instructions $(lua "$shape" 0)) $(instructions $(lua "$shape" "$isteps"))"
  fi
  python3 - "$shape" "$instances" "$steps" "${ISTEPS:-10}" "$work/$shape" $counts <<'REPORT'
import statistics, sys
shape, instances, steps, isteps, base = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
def times(kind):
    with open(f"{base}.{kind}") as f:
        return [float(line) for line in f]
start, full, lua_start, lua_full = (times(k) for k in ("start", "full", "lua_start", "lua_full"))
per = steps * instances
ours = [max(f - s, 1e-9) / per * 1e9 for s, f in zip(start, full)]
theirs = [max(f - s, 1e-9) / per * 1e9 for s, f in zip(lua_start, lua_full)]
rounds = [a / b for a, b in zip(ours, theirs)]
runner_ns = max(statistics.median(full) - statistics.median(start), 1e-9) / per * 1e9
lua_ns = max(statistics.median(lua_full) - statistics.median(lua_start), 1e-9) / per * 1e9
print(f"{shape}: {instances} instances, {steps} steps, {len(ours)} rounds")
print(f"  runner:  {runner_ns:6.1f} ns per instance and step ({1e9 / (runner_ns * instances):.1f} steps per second)")
print(f"  Lua 5.4: {lua_ns:6.1f} ns per instance and step")
print(f"  ratio runner / Lua: {runner_ns / lua_ns:.2f} (rounds {min(rounds):.2f} to {max(rounds):.2f}; target at most 2)")
if sys.argv[6] != "-":
    s0, s1, l0, l1 = map(int, sys.argv[6:10])
    ours_i = (s1 - s0) / (isteps * instances)
    lua_i = (l1 - l0) / (isteps * instances)
    print(f"  instructions per instance and step: runner {ours_i:.0f}, Lua {lua_i:.0f}, ratio {ours_i / lua_i:.2f}")
REPORT
done
echo "load average after: $(load_average)"

#!/usr/bin/env bash
# World benchmark: a room with many instances of one object whose step event
# moves each by its own speed, wraps at the room edge and counts, played
# headless with --fast and seen through one 640 x 480 view (the instances
# have no sprite: drawing clears the view and walks them).
# Prints steps per second and the time per instance and step, from the CPU
# time of a run with the steps less that of a run without; and the same step
# written over plain Lua 5.4 tables (one table per instance, the same
# fields, the same loop), timed the same way in the same run, with the
# ratio of the two processor times (target at most 2.5).
# Optional arguments: instances (50000), steps (300), and a file to keep the
# packed game in (for profiling).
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
mkdir -p "$work/project/objects/obj_mover" "$work/project/rooms"
printf '[game]\nroom_order = room0\n' >"$work/project/game.ini"
cat >"$work/project/objects/obj_mover.ini" <<'OBJECT'
[create]
code = @obj_mover/create.brx

[step 0]
code = @obj_mover/step.brx
OBJECT
cat >"$work/project/objects/obj_mover/create.brx" <<'CODE'
hspeed_ = 1 + (x mod 3);
n = 0;
CODE
cat >"$work/project/objects/obj_mover/step.brx" <<'CODE'
x += hspeed_;
if (x > room_width) x = 0;
n += 1;
CODE
{
  printf 'width = 2000\nheight = 2000\nviews_enabled = true\n\n'
  printf '[view 0]\nvisible = true\nview_position = 0, 0\nview_size = 640, 480\n'
  printf 'port_position = 0, 0\nport_size = 640, 480\n\n[instances]\n'
  for ((i = 0; i < instances; i++)); do printf 'i%d = obj_mover, %d, %d\n' "$i" $((i % 2000)) $((i / 25)); done
} >"$work/project/rooms/room0.ini"
"$build/brixel-pack" "$work/project" -o "$work/bench.game"
if [ -n "$keep" ]; then cp "$work/bench.game" "$keep"; fi
# The yardstick: the room's instances as Lua tables made as the create event
# makes them, then the step event's code over each, step after step.
cat >"$work/step.lua" <<'LUA'
local instances, steps = tonumber(arg[1]), tonumber(arg[2])
room_width = 2000
local list = {}
for i = 0, instances - 1 do
  local o = {x = i % 2000, y = i // 25, n = 0}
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

# CPU time (user + system) of a run: waiting on a busy, shared machine stays
# out of the figures. The median of RUNS (default 3) runs each.
# The four runs take turns, so that they meet the same load.
cpu() {
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null
  awk '{ print $1 + $2 }' "$work/time"
}
for ((r = 0; r < ${RUNS:-3}; r++)); do
  cpu "$build/brixel-run" --headless --fast --steps 0 "$work/bench.game" >>"$work/start"
  cpu "$build/brixel-run" --headless --fast --steps "$steps" "$work/bench.game" >>"$work/full"
  cpu lua5.4 "$work/step.lua" "$instances" 0 >>"$work/lua_start"
  cpu lua5.4 "$work/step.lua" "$instances" "$steps" >>"$work/lua_full"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
python3 - "$instances" "$steps" "$(median "$work/start")" "$(median "$work/full")" \
  "$(median "$work/lua_start")" "$(median "$work/lua_full")" <<'REPORT'
import sys
instances, steps = int(sys.argv[1]), int(sys.argv[2])
start, full, lua_start, lua_full = map(float, sys.argv[3:7])
stepping = max(full - start, 1e-9)
lua = max(lua_full - lua_start, 1e-9)
print(f"{instances} instances, {steps} steps: {stepping:.2f} s of stepping (load and room start {start:.2f} s)")
print(f"steps per second: {steps / stepping:.1f}  (target at least 60)")
print(f"time per instance and step: {stepping / (steps * instances) * 1e9:.0f} ns")
print(f"Lua 5.4 tables: {lua:.2f} s of stepping, {lua / (steps * instances) * 1e9:.0f} ns per instance and step")
print(f"ratio runner / Lua: {stepping / lua:.2f}  (target at most 2.5)")
REPORT

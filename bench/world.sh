#!/usr/bin/env bash
# World benchmark: a room with many instances of one object whose step event
# moves each by its own speed, wraps at the room edge and counts, played
# headless with --fast and seen through one 640 x 480 view (the instances
# have no sprite: drawing clears the view and walks them).
# Prints steps per second and the time per instance and step, from the CPU
# time of a run with the steps less that of a run without.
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

# CPU time (user + system) of a run: waiting on a busy, shared machine stays
# out of the figures. The median of RUNS (default 3) runs each.
run() {
  for ((r = 0; r < ${RUNS:-3}; r++)); do
    /usr/bin/time -f '%U %S' -o "$work/time" "$build/brixel-run" --headless --fast --steps "$1" "$work/bench.game" >/dev/null
    awk '{ print $1 + $2 }' "$work/time"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
start_only=$(run 0)
full=$(run "$steps")
python3 - "$instances" "$steps" "$start_only" "$full" <<'REPORT'
import sys
instances, steps, start, full = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
stepping = max(full - start, 1e-9)
print(f"{instances} instances, {steps} steps: {stepping:.2f} s of stepping (load and room start {start:.2f} s)")
print(f"steps per second: {steps / stepping:.1f}  (target at least 60)")
print(f"time per instance and step: {stepping / (steps * instances) * 1e9:.0f} ns")
REPORT

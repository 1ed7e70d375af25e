#!/usr/bin/env bash
# World benchmark: a room with 10,000 instances of one object whose step
# event moves, wraps at the room edge and counts, played headless with --fast
# (the instances have no sprite: drawing clears the room and walks them).
# Prints steps per second and the time per instance-event.
# Optional arguments: instances (10000) and steps (300).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
instances=${1:-10000}
steps=${2:-300}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project/objects" "$work/project/rooms"
printf '[game]\nroom_order = room0\n' >"$work/project/game.ini"
cat >"$work/project/objects/obj_mover.ini" <<'OBJECT'
[step 0]
code = @obj_mover/step.gml
OBJECT
mkdir -p "$work/project/objects/obj_mover"
cat >"$work/project/objects/obj_mover/step.gml" <<'CODE'
x += 1;
if (x > room_width) x = 0;
global.count += 1;
CODE
{
  printf 'width = 1000\nheight = 1000\ncreation_code = global.count = 0;\n\n[instances]\n'
  for ((i = 0; i < instances; i++)); do printf 'i%d = obj_mover, %d, %d\n' "$i" $((i % 1000)) $((i / 10)); done
} >"$work/project/rooms/room0.ini"
"$build/brixel-pack" "$work/project" -o "$work/bench.game"

run() { /usr/bin/time -f '%e' "$build/brixel-run" --headless --fast --steps "$1" "$work/bench.game" 2>&1 >/dev/null | tail -n 1; }
start_only=$(run 0)
full=$(run "$steps")
python3 - "$instances" "$steps" "$start_only" "$full" <<'REPORT'
import sys
instances, steps, start, full = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
stepping = max(full - start, 1e-9)
print(f"{instances} instances, {steps} steps: {stepping:.2f} s of stepping (load and room start {start:.2f} s)")
print(f"steps per second: {steps / stepping:.1f}  (target at least 60)")
print(f"time per instance-event: {stepping / (steps * instances) * 1e9:.0f} ns")
REPORT

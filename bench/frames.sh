#!/usr/bin/env bash
# Headless frame benchmark: empty rooms of 256 x 256 and 1024 x 1024 played
# with --headless --fast; prints milliseconds per frame (wall and CPU), the
# start-up subtracted by timing a short and a long run. Target: the empty
# 1024 x 1024 room at most 1 ms a frame. A last line times the large room
# when a draw event reads a pixel each step, which makes every frame be
# drawn in full.
# Optional argument: steps (2000).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
steps=${1:-2000}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 256 1024; do
  mkdir -p "$work/room$size/rooms"
  printf '[game]\nroom_order = room0\n' >"$work/room$size/game.ini"
  printf 'width = %d\nheight = %d\ncolour = #202040\n' "$size" "$size" >"$work/room$size/rooms/room0.ini"
  "$build/brixel-pack" "$work/room$size" -o "$work/room$size.game" >/dev/null
done
cp -r "$work/room1024" "$work/read1024"
mkdir -p "$work/read1024/objects"
printf '[draw]\ncode = draw_getpixel(0, 0);\n' >"$work/read1024/objects/obj_reader.ini"
printf '\n[instances]\ni0 = obj_reader, 0, 0\n' >>"$work/read1024/rooms/room0.ini"
"$build/brixel-pack" "$work/read1024" -o "$work/read1024.game" >/dev/null

# Prints "wall cpu" seconds of one run; extra arguments go to the runner.
run() {
  /usr/bin/time -f '%e %U %S' "$build/brixel-run" --headless --fast "$@" 2>&1 >/dev/null | tail -n 1 |
    awk '{ print $1, $2 + $3 }'
}
report() {  # label, game, extra runner arguments...
  local label=$1 game=$2
  shift 2
  local short long
  short=$(run --steps 10 "$@" "$game")
  long=$(run --steps $((steps + 10)) "$@" "$game")
  python3 - "$label" "$steps" $short $long <<'REPORT'
import sys
label, steps = sys.argv[1], int(sys.argv[2])
wall0, cpu0, wall1, cpu1 = map(float, sys.argv[3:7])
# A frame that costs less than the runs' timing noise shows as 0, not below.
print("%-40s %8.3f ms wall %8.3f ms cpu per frame" % (label, max(wall1 - wall0, 0) * 1000 / steps,
                                                        max(cpu1 - cpu0, 0) * 1000 / steps))
REPORT
}
report "empty 256 x 256 room" "$work/room256.game"
report "empty 1024 x 1024 room (target 1)" "$work/room1024.game"
report "1024 x 1024 room, a pixel read a step" "$work/read1024.game"

#!/usr/bin/env bash
# Collision benchmark: moving 16x16 instances of two objects with collision
# events between them and with 200 solid walls, in a 2048x2048 room, played
# headless with --fast and no drawing. Movers wrap at the room edges and
# turn round when they hit a wall. The pass should cost in proportion to the
# instances and the events, so the time per instance and step should hardly
# grow with the count; the yardstick is the smallest count, in the same run.
#
# For each count it prints steps per second, the time per instance and step
# (the processor time of a run with the steps less that of a run without,
# the median of RUNS rounds, default 3, in which the runs take turns), the
# collision events between movers per step, and the ratio of the time per
# instance and step to that of the first count (target at 10,000: at most
# 1.5). Unless INSTRUCTIONS=0, the instructions per instance and step under
# callgrind (over ISTEPS steps, default 10) follow with the same ratio, a
# figure that the load does not move. The load average before and after
# goes beside them.
# Optional arguments: the counts of movers ("2000 5000 10000"), walls (200)
# and steps (200).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
read -r -a counts <<<"${1:-2000 5000 10000}"
walls=${2:-200}
steps=${3:-200}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/measure.sh
. "$root/bench/measure.sh"

# The game with `$1` movers.
make_game() {
  local movers=$1 project="$work/project$1"
  mkdir -p "$project/objects" "$project/rooms" "$project/sprites"
  printf '[game]\nroom_order = room0\n' >"$project/game.ini"
  python3 - "$project/sprites/spr_block.png" <<'PNG'
import struct, sys, zlib
w = h = 16
raw = b''.join(b'\x00' + b'\xff\x00\x00\xff' * w for _ in range(h))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
with open(sys.argv[1], 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
PNG
  for object in obj_red obj_blue; do
    local other
    other=$([ "$object" = obj_red ] && echo obj_blue || echo obj_red)
    cat >"$project/objects/$object.ini" <<OBJECT
sprite = spr_block

[create]
code = speed = 2; direction = random(360);

[step 0]
code = if (x < 0) x += room_width; if (x > room_width) x -= room_width; if (y < 0) y += room_height; if (y > room_height) y -= room_height;

[collision $other]
code = global.hits += 1;

[collision obj_wall]
code = direction += 180;
OBJECT
  done
  printf 'sprite = spr_block\nsolid = true\n' >"$project/objects/obj_wall.ini"
  # The first instance: its create event runs before the movers' (which
  # pick their directions at random).
  printf '[create]\ncode = global.hits = 0; random_set_seed(1);\n\n[other 3]\ncode = show_debug_message(string(global.hits));\n' \
    >"$project/objects/obj_count.ini"
  {
    printf 'width = 2048\nheight = 2048\n\n'
    printf '[instances]\ncount = obj_count, 0, 0\n'
    awk -v movers="$movers" -v walls="$walls" 'BEGIN {
      for (i = 0; i < movers; i++)
        printf "m%d = %s, %d, %d\n", i, (i % 2 == 0 ? "obj_red" : "obj_blue"), (i * 37) % 2039, (i * 53) % 2029
      for (i = 0; i < walls; i++) printf "w%d = obj_wall, %d, %d\n", i, (i % 20) * 100 + 40, int(i / 20) * 200 + 90
    }'
  } >"$project/rooms/room0.ini"
  "$build/brixel-pack" "$project" -o "$work/$movers.game" >/dev/null
}

runner() { echo "$build/brixel-run --headless --fast --steps $2 $work/$1.game"; }

for movers in "${counts[@]}"; do make_game "$movers"; done
echo "load average before: $(load_average)"
for ((r = 0; r < ${RUNS:-3}; r++)); do
  for movers in "${counts[@]}"; do
    # shellcheck disable=SC2046  # each command is split into its words
    cpu_seconds $(runner "$movers" 0) >>"$work/$movers.start"
    # shellcheck disable=SC2046
    cpu_seconds $(runner "$movers" "$steps") >>"$work/$movers.full"
    tail -n 1 "$work/out" >"$work/$movers.hits"  # the game end prints the events between movers
  done
done
for movers in "${counts[@]}"; do
  figures="- -"
  if instructions_wanted; then
    # shellcheck disable=SC2046
    figures="$(instructions $(runner "$movers" 0)) $(instructions $(runner "$movers" "${ISTEPS:-10}"))"
  fi
  echo "$movers $(median "$work/$movers.start") $(median "$work/$movers.full") $(cat "$work/$movers.hits") $figures"
done >"$work/table"
python3 - "$walls" "$steps" "${ISTEPS:-10}" "$work/table" <<'REPORT'
import sys
walls, steps, isteps = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
rows = [line.split() for line in open(sys.argv[4])]
first_time = first_count = None
for movers, start, full, hits, s0, s1 in rows:
    movers, start, full, hits = int(movers), float(start), float(full), int(hits)
    stepping = max(full - start, 1e-9)
    per = stepping / (steps * movers) * 1e6
    first_time = first_time or per
    line = (f"{movers:6d} movers, {walls} walls: {steps / stepping:7.1f} steps per second, "
            f"{per:.3f} us per instance and step, {hits / steps:.0f} events between movers per step, "
            f"ratio to {rows[0][0]}: {per / first_time:.2f}")
    if s0 != "-":
        count = (int(s1) - int(s0)) / (isteps * movers)
        first_count = first_count or count
        line += f"; {count:.0f} instructions per instance and step, ratio {count / first_count:.2f}"
    print(line)
print("target: at 10,000 movers at most 1.5 times the time per instance and step of 2,000")
REPORT
echo "load average after: $(load_average)"

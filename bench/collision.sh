#!/usr/bin/env bash
# Collision benchmark: 2,000 moving 16x16 instances of two objects with
# collision events between them and with 200 solid walls, in a 1600x1600
# room, played headless with --fast and no drawing. Movers wrap at the room
# edges and turn round when they hit a wall. Prints steps per second and the
# collision events between movers per step.
# Optional arguments: movers (2000), walls (200) and steps (300).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
movers=${1:-2000}
walls=${2:-200}
steps=${3:-300}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project/objects" "$work/project/rooms" "$work/project/sprites"
printf '[game]\nroom_order = room0\n' >"$work/project/game.ini"
python3 - "$work/project/sprites/spr_block.png" <<'PNG'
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
  other=$([ "$object" = obj_red ] && echo obj_blue || echo obj_red)
  cat >"$work/project/objects/$object.ini" <<OBJECT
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
printf 'sprite = spr_block\nsolid = true\n' >"$work/project/objects/obj_wall.ini"
printf '[other 3]\ncode = show_debug_message(string(global.hits));\n' >"$work/project/objects/obj_count.ini"
{
  printf 'width = 1600\nheight = 1600\ncreation_code = global.hits = 0;\n\n[instances]\ncount = obj_count, 0, 0\n'
  for ((i = 0; i < movers; i++)); do
    object=$([ $((i % 2)) = 0 ] && echo obj_red || echo obj_blue)
    printf 'm%d = %s, %d, %d\n' "$i" "$object" $(((i * 37) % 1600)) $(((i * 53) % 1600))
  done
  for ((i = 0; i < walls; i++)); do printf 'w%d = obj_wall, %d, %d\n' "$i" $(((i % 20) * 80 + 32)) $((i / 20 * 160 + 72)); done
} >"$work/project/rooms/room0.ini"
"$build/brixel-pack" "$work/project" -o "$work/bench.game"

# The game end prints the count of mover-against-mover collision events.
run() { /usr/bin/time -f '%e' "$build/brixel-run" --headless --fast --steps "$1" "$work/bench.game" 2>&1 >"$work/out" | tail -n 1; }
start_only=$(run 0)
full=$(run "$steps")
python3 - "$movers" "$walls" "$steps" "$start_only" "$full" "$(tail -n 1 "$work/out")" <<'REPORT'
import sys
movers, walls, steps = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
start, full, hits = float(sys.argv[4]), float(sys.argv[5]), int(sys.argv[6])
stepping = max(full - start, 1e-9)
print(f"{movers} movers, {walls} walls, {steps} steps: {stepping:.2f} s of stepping (load and room start {start:.2f} s)")
print(f"steps per second: {steps / stepping:.1f}  (target at least 60)")
print(f"collision events between movers per step: {hits / steps:.1f}")
REPORT

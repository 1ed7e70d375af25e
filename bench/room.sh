#!/usr/bin/env bash
# Room drawing benchmark: packs games whose room (800 x 600) holds N
# instances of one object with a 32 x 32 sprite, then prints frames per
# second of the runner's room drawing beside a minimal OpenGL program that
# draws the same quads in one batch, and the ratio of their frame times.
# Target: at 10,000 instances the room takes at most 1.25 x the minimal
# program's frame time.
# Optional arguments: instance counts (default 1000 10000 50000).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 50000)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" room_bench brixel-pack >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
games=()
for n in "${counts[@]}"; do
  project="$work/room$n"
  mkdir -p "$project/objects" "$project/rooms" "$project/sprites"
  printf '[game]\nroom_order = room0\n' >"$project/game.ini"
  printf 'sprite = spr_block\n' >"$project/objects/obj_block.ini"
  python3 - "$project" "$n" <<'MAKE'
import random, struct, sys, zlib
project, n = sys.argv[1], int(sys.argv[2])
# A 32 x 32 checker with some transparency, as a PNG.
rows = b""
for y in range(32):
    rows += b"\0" + b"".join(bytes((y * 8, x * 8, 255 if (x // 4 + y // 4) % 2 else 40, 200)) for x in range(32))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(project + "/sprites/spr_block.png", "wb").write(png)
random.seed(1234)
with open(project + "/rooms/room0.ini", "w") as room:
    room.write("width = 800\nheight = 600\ncolour = #202040\n\n[instances]\n")
    for i in range(n):
        room.write("i%d = obj_block, %d, %d\n" % (i, random.randrange(0, 768), random.randrange(0, 568)))
MAKE
  "$build/brixel-pack" "$project" -o "$work/room$n.game" >/dev/null
  games+=("$work/room$n.game")
done
SDL_VIDEODRIVER=offscreen "$build/bench/room_bench" "${games[@]}"

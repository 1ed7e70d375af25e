#!/usr/bin/env bash
# Room drawing benchmark: packs games whose room (800 x 600) holds N
# instances spread over K objects, each with its own 32 x 32 sprite, then
# prints frames per second of the runner's room drawing beside a minimal
# OpenGL program that draws the same quads in the same order (one draw call
# per run of quads with the same image), and the ratio of their frame times;
# "draws" is the room's draw calls in one frame, "(min)" the minimal
# program's. Targets: at 10,000 instances of one sprite the room takes at
# most 1.25 x the minimal program's frame time, and at 5,000 instances of
# ten sprites (which share a texture page) at most 1.1 x.
# Usage: bench/room.sh [--sprites K] [N...]   (default: both target cases
# and 1,000 and 50,000 instances of one sprite)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cases=()  # N:K
sprites=1
while [ $# -gt 0 ]; do
  case "$1" in
    --sprites) sprites="$2"; shift 2 ;;
    *) cases+=("$1:$sprites"); shift ;;
  esac
done
[ ${#cases[@]} -gt 0 ] || cases=(1000:1 10000:1 50000:1 5000:10)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" room_bench brixel-pack >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
games=()
for case in "${cases[@]}"; do
  n=${case%%:*} k=${case##*:}
  project="$work/room${n}_$k"
  mkdir -p "$project/objects" "$project/rooms" "$project/sprites"
  printf '[game]\nroom_order = room0\n' >"$project/game.ini"
  python3 - "$project" "$n" "$k" <<'MAKE'
import random, struct, sys, zlib
project, n, k = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
for s in range(k):
    # A 32 x 32 checker with some transparency, as a PNG; each sprite its own tint.
    rows = b""
    for y in range(32):
        rows += b"\0" + b"".join(bytes(((y * 8 + s * 40) % 256, x * 8, 255 if (x // 4 + y // 4) % 2 else 40, 200))
                                 for x in range(32))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    open("%s/sprites/spr_block%d.png" % (project, s), "wb").write(png)
    open("%s/objects/obj_block%d.ini" % (project, s), "w").write("sprite = spr_block%d\n" % s)
random.seed(1234)
with open(project + "/rooms/room0.ini", "w") as room:
    room.write("width = 800\nheight = 600\ncolour = #202040\n\n[instances]\n")
    for i in range(n):
        room.write("i%d = obj_block%d, %d, %d\n" % (i, random.randrange(k), random.randrange(0, 768),
                                                    random.randrange(0, 568)))
MAKE
  "$build/brixel-pack" "$project" -o "$work/room${n}_$k.game" >/dev/null
  games+=("$work/room${n}_$k.game")
done
SDL_VIDEODRIVER=offscreen "$build/bench/room_bench" "${games[@]}"

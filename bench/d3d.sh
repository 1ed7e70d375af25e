#!/usr/bin/env bash
# 3D drawing benchmark: a 640 x 480 room whose draw event draws N textured
# 16 x 16 x 16 blocks (default 2,000) on a grid seen in perspective, with
# fog and a point light, headless. Prints frames per second and draw calls
# per frame of the room drawing for the blocks drawn one by one with
# d3d_draw_block, each under its own transform (d3d_transform_set_translation),
# and for the same blocks kept in one model drawn once.
# Optional argument: the number of blocks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
blocks=${1:-2000}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" d3d_bench brixel-pack >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
games=()
for kind in blocks transformed model; do
  project="$work/d3d_${kind}_$blocks"
  mkdir -p "$project/objects" "$project/rooms" "$project/backgrounds"
  printf '[game]\nroom_order = room0\n' >"$project/game.ini"
  printf 'width = 640\nheight = 480\ncolour = #000000\n\n[instances]\nscene = obj_scene, 0, 0\n' \
    >"$project/rooms/room0.ini"
  python3 - "$project" "$blocks" "$kind" <<'MAKE'
import struct, sys, zlib
project, n, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = b"".join(b"\0" + b"".join(bytes((200, 80 + x * 4, 40, 255)) for x in range(32)) for y in range(32))
def chunk(k, body):
    return struct.pack(">I", len(body)) + k + body + struct.pack(">I", zlib.crc32(k + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(project + "/backgrounds/bg_box.png", "wb").write(png)
side = 1
while side * side < n:
    side += 1
create = ("d3d_start(); draw_set_color(c_white); d3d_set_fog(true, c_black, 200, 1400); d3d_set_lighting(true);"
          " d3d_light_define_point(0, %d, %d, 200, 2000, c_white); d3d_light_enable(0, true);"
          " d3d_light_define_direction(1, 0, 0, 0, c_gray); d3d_light_enable(1, true);"
          " n = %d; side = %d; model = d3d_model_create();"
          " for (i = 0; i < n; i += 1) d3d_model_block(model, (i mod side) * 24, (i div side) * 24, 0,"
          " (i mod side) * 24 + 16, (i div side) * 24 + 16, 16, 1, 1);") % (side * 12, side * 12, n, side)
camera = "d3d_set_projection(-200, %d, 400, %d, %d, 0, 0, 0, 1); tex = background_get_texture(bg_box);" % (
    side * 12, side * 12, side * 12)
draws = {
    "blocks": "for (i = 0; i < n; i += 1) d3d_draw_block((i mod side) * 24, (i div side) * 24, 0,"
              " (i mod side) * 24 + 16, (i div side) * 24 + 16, 16, tex, 1, 1);",
    "transformed": "for (i = 0; i < n; i += 1) { d3d_transform_set_translation((i mod side) * 24,"
                   " (i div side) * 24, 0); d3d_draw_block(0, 0, 0, 16, 16, 16, tex, 1, 1); }"
                   " d3d_transform_set_identity();",
    "model": "d3d_model_draw(model, 0, 0, 0, tex);",
}
with open(project + "/objects/obj_scene.ini", "w") as f:
    f.write("[create]\ncode = %s\n\n[draw]\ncode = %s %s\n" % (create, camera, draws[kind]))
MAKE
  "$build/brixel-pack" "$project" -o "$work/d3d_${kind}_$blocks.game" >/dev/null
  games+=("$work/d3d_${kind}_$blocks.game")
done
SDL_VIDEODRIVER=offscreen "$build/bench/d3d_bench" "${games[@]}"

#!/usr/bin/env bash
# Costs that once grew faster than the work: each line times one game run
# headless with --fast (less an empty game's run) or reports its memory peak.
#   - creating 200,000 lists and 200,000 maps;
#   - starting a game of 10,000 objects that each have events;
#   - 100 precise place_meeting tests between two sprites scaled 10,000 times;
#   - the memory peak of an empty game (one room, one object without a
#     sprite) over three runs, against the 60 MB it should stay within;
#   - the memory peak of an 8000 x 8000 sprite with a precise mask, and of a
#     background of that size, beside the size of the decoded image; then the
#     peak of loading that game alone (no window, no textures), which is the
#     loader's share: the decoded image, its mask and what reading costs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack load_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# project NAME: an empty project of one room with one object obj_main.
project() {
  local dir="$work/$1"
  mkdir -p "$dir/objects" "$dir/rooms" "$dir/sprites" "$dir/backgrounds"
  printf '[game]\nroom_order = room0\n' >"$dir/game.ini"
  printf '[instances]\nmain = obj_main, 0, 0\n' >"$dir/rooms/room0.ini"
  echo "$dir"
}
# png FILE W H: an opaque image with a transparent border (precise masks have work to do).
png() {
  python3 - "$@" <<'PNG'
import struct, sys, zlib
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
row_inner = b'\x00' + b'\x00\x00\x00\x00' + b'\xff\x00\x00\xff' * (w - 2) + b'\x00\x00\x00\x00'
row_edge = b'\x00' + b'\x00\x00\x00\x00' * w
raw = row_edge + row_inner * (h - 2) + row_edge
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
with open(path, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 1)) + chunk(b'IEND', b''))
PNG
}
# seconds GAME: wall time of a run of one step.
seconds() { /usr/bin/time -f '%e' "$build/brixel-run" --headless --fast --steps 1 "$1" 2>&1 >/dev/null | tail -n 1; }
# peak GAME: the largest resident size in MB.
peak() { /usr/bin/time -f '%M' "$build/brixel-run" --headless --fast --steps 1 "$1" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.0f", $1 / 1024}'; }
pack() { "$build/brixel-pack" "$1" -o "$1.game" >/dev/null; echo "$1.game"; }
# load_peak GAME: the peak in MB of a process that only reads and loads it.
load_peak() { "$build/bench/load_bench" --peak "$1" | sed 's/.*, \([0-9.]*\) MB after the load/\1/'; }

project empty >/dev/null
printf '[create]\ncode = x = 0;\n' >"$work/empty/objects/obj_main.ini"
base=$(pack "$work/empty")
empty=$(seconds "$base")
peaks="$(peak "$base") $(peak "$base") $(peak "$base")"
python3 -c "import sys; p = [int(v) for v in sys.argv[1:]]; print(f'empty game: peak {max(p)} MB over three runs ({\", \".join(map(str, p))}), {max(p) / 60:.2f} times the 60 MB it should stay within')" $peaks

dir=$(project ds)
printf '[create]\ncode = repeat (200000) { ds_list_create(); ds_map_create(); }\n' >"$dir/objects/obj_main.ini"
t=$(seconds "$(pack "$dir")")
python3 -c "print(f'200,000 lists and 200,000 maps created: {max($t - $empty, 0):.2f} s')"

dir=$(project objects)
printf '[create]\ncode = x = 0;\n' >"$dir/objects/obj_main.ini"
for ((i = 0; i < 10000; i++)); do
  printf 'parent = obj_main\n[step]\ncode = x += 1;\n[collision obj_o%d]\ncode = x = 0;\n' $(((i * 7) % 10000)) >"$dir/objects/obj_o$i.ini"
done
t=$(seconds "$(pack "$dir")")
python3 -c "print(f'game start with 10,000 objects: {max($t - $empty, 0):.2f} s')"

dir=$(project scaled)
png "$dir/sprites/spr_block.png" 32 32
printf 'mask = precise\n' >"$dir/sprites/spr_block.ini"
printf 'sprite = spr_block\n' >"$dir/objects/obj_big.ini"
printf '[instances]\nmain = obj_main, 0, 0\nbig = obj_big, 0, 0\n' >"$dir/rooms/room0.ini"
cat >"$dir/objects/obj_main.ini" <<'OBJECT'
sprite = spr_block
[other 4]
code = with (obj_big) { image_xscale = 10000; image_yscale = 10000; } image_xscale = 10000; image_yscale = 10000; n = 0; repeat (100) { n += place_meeting(5, 5, obj_big); }
OBJECT
t=$(seconds "$(pack "$dir")")
python3 -c "print(f'100 precise place_meeting tests, sprites scaled 10,000 times: {max($t - $empty, 0):.2f} s')"

decoded=$((8000 * 8000 * 4 / 1048576))
dir=$(project sprite)
png "$dir/sprites/spr_huge.png" 8000 8000
printf 'mask = precise\n' >"$dir/sprites/spr_huge.ini"
printf 'sprite = spr_huge\n' >"$dir/objects/obj_main.ini"
game=$(pack "$dir")
echo "8000 x 8000 sprite with a precise mask: peak $(peak "$game") MB (decoded image $decoded MB, empty game $(peak "$base") MB; the load alone $(load_peak "$game") MB)"
dir=$(project background)
png "$dir/backgrounds/bg_huge.png" 8000 8000
printf '[create]\ncode = x = 0;\n' >"$dir/objects/obj_main.ini"
game=$(pack "$dir")
echo "8000 x 8000 background: peak $(peak "$game") MB (decoded image $decoded MB; the load alone $(load_peak "$game") MB)"

#!/usr/bin/env bash
# Frame pacing benchmark: plays a room of 60 and one of 30 steps a second in
# a window (under Xvfb with a window manager, unless DISPLAY is given with
# PACING_DISPLAY=keep) for 300 steps, with --step-times, and prints the mean,
# standard deviation and worst of the intervals between steps (after the
# first ten, which start the game) beside the room's period, which is the
# yardstick, and the load average, since a busy machine delays steps. Each
# room is played with the precise timer alone (--vsync off) and with
# synchronisation asked for (--vsync on: presents wait for the refresh where
# the display's refresh rate is a multiple of the room speed).
# Targets: deviation at most 0.5 ms, no interval longer than 1.5 periods.
# Needs Xvfb and a window manager (twm; scripts/deps.sh installs both).
# Usage: bench/pacing.sh [STEPS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
steps=${1:-300}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

if [ "${PACING_DISPLAY:-}" != keep ]; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 50); do
    if xdpyinfo >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  manager=$(command -v twm || command -v x-window-manager || true)
  if [ -z "$manager" ]; then
    echo "pacing.sh: no window manager (install twm: scripts/deps.sh)" >&2
    exit 1
  fi
  "$manager" >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi

for speed in 60 30; do
  project="$work/speed$speed"
  mkdir -p "$project/objects" "$project/rooms" "$project/sprites"
  printf '[game]\nroom_order = room0\n' >"$project/game.ini"
  # Something moving and a little drawn every step, as a game would.
  printf 'sprite = spr_ball\n[create]\ncode = hspeed = 2;\n[step]\ncode = if (x > room_width) x = 0;\n' \
    >"$project/objects/obj_ball.ini"
  python3 - "$project/sprites/spr_ball.png" <<'MAKE'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
rows = b"".join(b"\0" + bytes((255, 200, 0, 255)) * 16 for _ in range(16))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0))
open(sys.argv[1], "wb").write(png + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
MAKE
  printf 'width = 320\nheight = 240\nspeed = %d\ncolour = #202040\n\n[instances]\n' "$speed" >"$project/rooms/room0.ini"
  for i in $(seq 0 19); do printf 'b%d = obj_ball, %d, %d\n' "$i" $((i * 16)) $((i * 11)) >>"$project/rooms/room0.ini"; done
  "$build/brixel-pack" "$project" -o "$work/speed$speed.game" >/dev/null
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-6s %10s %10s %10s %10s %8s\n' speed vsync "period ms" "mean ms" "sd ms" "worst ms" "worst/p"
for speed in 60 30; do
  for vsync in off on; do
    times="$work/times_${speed}_$vsync.txt"
    SDL_VIDEODRIVER=x11 "$build/brixel-run" --vsync "$vsync" --steps "$steps" --step-times "$times" \
      "$work/speed$speed.game" >/dev/null 2>&1
    python3 - "$times" "$speed" "$vsync" <<'STATS'
import statistics, sys
times = [int(line) for line in open(sys.argv[1]) if line.strip()]
speed = int(sys.argv[2])
# The first ten steps start the game (window, shaders, first textures).
intervals = [(b - a) / 1000 for a, b in zip(times, times[1:])][10:]
period = 1000 / speed
print("%-6d %-6s %10.3f %10.3f %10.3f %10.3f %8.2f" % (speed, sys.argv[3], period, statistics.mean(intervals),
      statistics.pstdev(intervals), max(intervals), max(intervals) / period))
STATS
  done
done

#!/usr/bin/env bash
# Path benchmark, played headless with --fast and no drawing:
# 1. 1,000 instances, each following its own closed smooth path of 50
#    points, against the same room whose instances run the step event
#    `x += hspeed` instead, and against idle instances; prints the cost per
#    instance and step of the path step and of the step event.
# 2. mp_grid_path on a 200 x 200 grid with 30 % of the cells forbidden:
#    100 queries between random free cells, with and without diagonals,
#    against the same game without the queries; prints the cost per query.
# Optional arguments: instances (1000), steps (1000) and queries (100).
# Times are processor times, the least of five turns of all the games.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
instances=${1:-1000}
steps=${2:-1000}
queries=${3:-100}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_game NAME CREATE_CODE STEP_CODE ROOM_CODE: a game of $instances
# instances of obj_walker.
make_game() {
  local project="$work/$1"
  mkdir -p "$project/objects" "$project/rooms"
  printf '[game]\nroom_order = room0\n' >"$project/game.ini"
  {
    printf '[create]\ncode = %s\n' "$2"
    if [ -n "$3" ]; then printf '\n[step 0]\ncode = %s\n' "$3"; fi
  } >"$project/objects/obj_walker.ini"
  {
    printf 'width = 1000\nheight = 1000\ncreation_code = %s\n\n[instances]\n' "$4"
    for ((i = 0; i < instances; i++)); do printf 'i%d = obj_walker, %d, %d\n' "$i" $((i % 1000)) $((i / 10)); done
  } >"$project/rooms/room0.ini"
  "$build/brixel-pack" "$project" -o "$work/$1.game"
}

# Each walker makes its own path of 50 random points round its place.
path_code='p = path_add(); path_set_kind(p, 1); repeat (50) path_add_point(p, x + random(200), y + random(200), 50 + random(100)); path_start(p, 4, 1, true);'
make_game idle 'hspeed = 1;' '' 'random_set_seed(1);'
make_game speed 'hspeed = 1;' 'x += hspeed;' 'random_set_seed(1);'
make_game paths "$path_code" '' 'random_set_seed(1);'

grid_code='random_set_seed(7); global.g = mp_grid_create(0, 0, 200, 200, 8, 8); for (i = 0; i < 200; i += 1) for (j = 0; j < 200; j += 1) if (random(1) < 0.3) mp_grid_add_cell(global.g, i, j); global.p = path_add();'
query_code="$grid_code"' found = 0; for (q = 0; q < '"$queries"'; q += 1) { found += mp_grid_path(global.g, global.p, random(1600), random(1600), random(1600), random(1600), q mod 2); } show_debug_message(string(found) + " of '"$queries"' queries found a path");'
instances=0
make_game grid '' '' "$grid_code"
make_game queries '' '' "$query_code"

"$build/brixel-run" --headless --fast --steps 1 "$work/queries.game"
instances=${1:-1000}
# Times are the processor time of each run (user and system, so that other
# work on a shared machine counts less), the least of five; the runs of the
# games take turns, so that they meet the same load.
python3 - "$build/brixel-run" "$work" "$instances" "$steps" "$queries" <<'REPORT'
import resource, subprocess, sys
run, work = sys.argv[1:3]
n, steps, queries = map(int, sys.argv[3:6])
runs = {"idle0": ("idle", 0), "idle": ("idle", steps), "speed": ("speed", steps), "paths0": ("paths", 0),
        "paths": ("paths", steps), "grid": ("grid", 1), "query": ("queries", 1)}
def cpu(game, count):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([run, "--headless", "--fast", "--steps", str(count), f"{work}/{game}.game"],
                   stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
best = {name: float("inf") for name in runs}
for _ in range(5):
    for name, (game, count) in runs.items():
        best[name] = min(best[name], cpu(game, count))
per = lambda t: max(t, 0) / (steps * n) * 1e9
step_event = per(best["speed"] - best["idle"])
path_step = per((best["paths"] - best["paths0"]) - (best["idle"] - best["idle0"]))
print(f"{n} instances, {steps} steps")
print(f"step event x += hspeed: {step_event:.0f} ns per instance and step")
print(f"path step (smooth, 50 points): {path_step:.0f} ns per instance and step"
      f" (target: at most the step event's; ratio {path_step / max(step_event, 1e-9):.2f})")
print(f"mp_grid_path, 200 x 200 cells, 30 % forbidden: {max(best['query'] - best['grid'], 0) / queries * 1e3:.3f} ms per query"
      " (target at most 1 ms)")
REPORT

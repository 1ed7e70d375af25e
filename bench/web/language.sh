#!/usr/bin/env bash
# The game language in Chromium against the native runner, in the same run:
# each program of bench/language/ becomes a small game (its main part the
# room's creation code, each #define a script) that times itself with
# current_time and prints the milliseconds, played ROUNDS times (default 3,
# alternating) by the native release build (brixel-run --headless) and by
# the browser build in headless Chromium (tools/web/brixel-web-run). Prints
# the best time of each, their ratio (browser / native; the target is at
# most 2) and fails when the two checksums differ. The times are the game's
# own wall clock around the program, so neither start-up counts.
set -euo pipefail
source "$(dirname "$0")/common.sh" language.sh

# bench/language/NAME.brx as a project in $work/NAME: the lines before the
# first #define are the program, each "#define NAME" starts a script.
make_game() {
  local prog=$1 project=$2
  mkdir -p "$project/rooms" "$project/scripts"
  printf '[game]\nroom_order = room0\n' >"$project/game.ini"
  printf 'creation_code = @room0.brx\n' >"$project/rooms/room0.ini"
  awk -v project="$project" '
    /^#define / { file = project "/scripts/" $2 ".brx"; next }
    { if (file) print > file; else program = program $0 "\n" }
    END {
      printf "var bench_start; bench_start = current_time;\n%s", program > (project "/rooms/room0.brx")
      print "show_debug_message(\"ms \" + string(current_time - bench_start));" >> (project "/rooms/room0.brx")
      print "game_end();" >> (project "/rooms/room0.brx")
    }' "$prog"
  "$build/brixel-pack" "$project" -o "$project.game" >/dev/null
}

# Runs a game; its checksum lines to $work/out, its milliseconds to standard output.
game_ms() {
  "$@" --headless --steps 2 >"$work/all" 2>&1 || { cat "$work/all" >&2; return 1; }
  grep -v '^ms ' "$work/all" >"$work/out" || true
  sed -n 's/^ms //p' "$work/all"
}

status=0
printf '%-10s %10s %10s %7s  %s\n' program browser native ratio checksum
rounds=${ROUNDS:-3}
for prog in "$root"/bench/language/${PROGRAMS:-*}.brx; do
  name="$(basename "$prog" .brx)"
  make_game "$prog" "$work/$name"
  best_web=999999999
  best_native=999999999
  for ((round = 0; round < rounds; round++)); do
    ms=$(game_ms "$build/brixel-run" "$work/$name.game")
    native=$(cat "$work/out")
    ((ms < best_native)) && best_native=$ms
    ms=$(game_ms "$root/tools/web/brixel-web-run" "$work/$name.game")
    web=$(cat "$work/out")
    ((ms < best_web)) && best_web=$ms
  done
  if [ "$web" != "$native" ]; then
    echo "$name: checksums differ: browser '$web', native '$native'" >&2
    status=1
  fi
  ratio=$(awk -v a="$best_web" -v b="$best_native" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-10s %8sms %8sms %7s  %s\n' "$name" "$best_web" "$best_native" "$ratio" "$(echo $native)"
done
exit $status

#!/usr/bin/env bash
# From loading a small game's page in headless Chromium to the end of its
# first step, against the native runner's start to the end of its first
# step (brixel-run --headless --steps 1), in the same run: the game made by
# brixel-pack --new, ROUNDS times each (default 5, alternating). Prints the
# median wall time of each and their ratio (browser / native; the target is
# at most 2). The browser's own start is not counted: the page is loaded
# into a browser that is already running.
set -euo pipefail
source "$(dirname "$0")/common.sh" startup.sh
"$build/brixel-pack" --new "$work/small" >/dev/null
"$build/brixel-pack" "$work/small" -o "$work/small.game" >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
rounds=${ROUNDS:-5}
: >"$work/native"
: >"$work/web"
for ((round = 0; round < rounds; round++)); do
  start=$(date +%s%N)
  "$build/brixel-run" "$work/small.game" --headless --steps 1 >/dev/null 2>&1
  echo $((($(date +%s%N) - start) / 1000000)) >>"$work/native"
  "$root/tools/web/brixel-web-run" --time "$work/small.game" --headless --steps 1 2>&1 >/dev/null |
    sed -n 's/.*page loaded and played in \([0-9.]*\) ms.*/\1/p' >>"$work/web"
done
native=$(median <"$work/native")
web=$(median <"$work/web")
printf 'page load to the end of step 1: browser %s ms, native start %s ms, ratio %s\n' "$web" "$native" \
  "$(awk -v a="$web" -v b="$native" 'BEGIN { printf "%.2f", a / b }')"

#!/usr/bin/env bash
# Builds the runner in release mode and plays the multiplayer benchmark game
# (bench/multiplayer) as two runners on 127.0.0.1, headless and without
# waiting between steps: the mean round trip of a guaranteed message (sent,
# echoed by the other game, received), then how many guaranteed and
# unguaranteed messages a second one game receives while the other sends as
# fast as it can. Both games poll once a step, so the figures include the
# game loop's own time; multiplayer_bench measures the same without it (two
# sessions in one process, each polled by a thread of its own).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack multiplayer_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/brixel-pack" "$root/bench/multiplayer" -o "$work/bench.game"
port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
run() { timeout 120 "$build/brixel-run" --headless --fast --steps 100000000 "$work/bench.game" -- "$@"; }
run host "$port" > "$work/host.txt" &
host=$!
run join "$port" > "$work/join.txt"
wait "$host"
echo "two runners:"
cat "$work/host.txt" "$work/join.txt"
echo "one process, no game loop:"
"$build/bench/multiplayer_bench"

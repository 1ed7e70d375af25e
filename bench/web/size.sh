#!/usr/bin/env bash
# The size of the browser build's runner (build/web/brixel-run.wasm, made by
# scripts/web.sh) against its targets: at most 6 MB, and 2 MB as a web
# server sends it compressed (gzip -9). Prints each size and its ratio to
# the target (at most 1 meets it); fails when a target is missed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
wasm="$root/build/web/brixel-run.wasm"
[ -f "$wasm" ] || { echo "size.sh: no browser build: run scripts/web.sh" >&2; exit 1; }
bytes=$(stat -c %s "$wasm")
gzipped=$(gzip -9 -c "$wasm" | wc -c)
status=0
report() {
  local what=$1 size=$2 target=$3
  local ratio
  ratio=$(awk -v a="$size" -v b="$target" 'BEGIN { printf "%.2f", a / b }')
  printf '%-16s %6.2f MB  target %4.1f MB  ratio %s\n' "$what" "$(awk -v a="$size" 'BEGIN { print a / 1048576 }')" \
    "$(awk -v b="$target" 'BEGIN { print b / 1048576 }')" "$ratio"
  awk -v r="$ratio" 'BEGIN { exit !(r > 1) }' && status=1
  return 0
}
report "wasm" "$bytes" $((6 << 20))
report "wasm, gzipped" "$gzipped" $((2 << 20))
exit $status

# What the web benchmarks share (sourced): the native release build in
# build/bench (brixel-run and brixel-pack) to measure against, the browser
# build from scripts/web.sh in build/web, and a scratch folder $work removed
# at the end (the working folder is the empty $work/play). $1 names the
# script for its messages.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/bench"
# The build goes through ccache by itself (CMakeLists.txt).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF >/dev/null
ninja -C "$build" brixel-run brixel-pack >/dev/null
[ -f "$root/build/web/brixel-run.wasm" ] || { echo "$1: no browser build: run scripts/web.sh" >&2; exit 1; }
export BRIXEL_PACK="$build/brixel-pack" BRIXEL_WEB_RUNNER="$root/build/web"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# brixel-web-run mirrors the working folder into the page, and what the page
# left there back onto it: an empty folder of its own, not the checkout with
# its builds, nor the scratch folder with the files the scripts write.
mkdir "$work/play"
cd "$work/play"

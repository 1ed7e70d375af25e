#!/usr/bin/env bash
# Builds the browser build of the runner into build/web (brixel-run.js and
# brixel-run.wasm, with the page's files beside them), after installing what
# it needs, but only what is missing, so a second run costs nothing:
# - from Debian's archive: emscripten (emcc, with its own clang and
#   binaryen), Chromium (which plays the web game tests), Node.js and the
#   DejaVu fonts the page carries, and tclsh, which makes SQLite's one-file
#   source;
# - from npm: puppeteer-core into tools/web/node_modules (with no browser
#   download: it drives Debian's Chromium);
# - the libraries' C sources from Debian's source packages
#   (scripts/web_sources.sh, outside the checkout).
# emcc's compiles go through ccache, shared with the native build.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium fonts-dejavu-core ccache dpkg-dev tcl)
# A Node.js from elsewhere serves as well as Debian's.
for tool in nodejs npm; do
  command -v "${tool%js}" >/dev/null 2>&1 || command -v "$tool" >/dev/null 2>&1 || packages+=("$tool")
done
scripts/deps.sh "${packages[@]}"

# puppeteer-core, at the version tools/web/package.json names.
if [ ! -d tools/web/node_modules/puppeteer-core ]; then
  echo "Installing puppeteer-core into tools/web/node_modules" >&2
  (cd tools/web && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent >/dev/null)
fi

sources=$(scripts/web_sources.sh)

# emcc finds acorn (which it needs to link) in Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# CMakeLists.txt puts ccache in front of emcc too, when it is there.
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_WEB_SOURCES="$sources" >/dev/null
cmake --build build/web -j "${WEB_JOBS:-$(nproc)}"
ls -l build/web/brixel-run.wasm | awk '{ printf "web build: build/web/brixel-run.wasm, %.1f MB\n", $5 / 1048576 }' >&2

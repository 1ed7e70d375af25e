#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan and runs every test: the unit tests,
# the packed game tests (natively and in a browser), and a bounded run of the
# fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
jobs=$(nproc)

# The layers of src/ only look down (src/README.md); this reads the includes.
scripts/check_layers.sh

# The browser build (scripts/web.sh: emcc and Chromium from Debian's archive),
# made first so that configuring below registers the web game tests, which
# play the game tests in headless Chromium.
scripts/web.sh

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIXEL_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"

# Fuzzing needs clang's libFuzzer; each target runs for a bounded time on a
# seed corpus made from the example and test projects.
if command -v clang++ >/dev/null 2>&1; then
  scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
else
  echo "test.sh: clang++ not found; fuzz targets skipped." >&2
fi

# The Debian package from a release build, installed and played as a user
# would (skipped, with a message, without root or sudo). Its result counts
# after the ctest run below, whose summary closes the output.
package_status=0
scripts/package_test.sh || package_status=$?

# Mesa's software renderer draws on helper threads by default; the leak
# checker cannot stop threads that come and go under it, so draw on one.
export LP_NUM_THREADS=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build/asan
ctest --output-on-failure -j "$jobs"
if [ "$package_status" -ne 0 ]; then
  echo "test.sh: scripts/package_test.sh failed (status $package_status; its output is above the tests')" >&2
  exit 1
fi

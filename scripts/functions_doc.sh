#!/usr/bin/env bash
# Writes docs/functions.md and docs/actions.md from the function registry.
# Run it after adding a built-in function or action, or changing its entry
# in src/code/Function_Signatures.cpp; the test docs/functions fails until
# the files are written again. Uses the build in $BRIXEL_BUILD (default
# build/asan, as ./test.sh makes it), building brixel-run first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BRIXEL_BUILD:-build/asan}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  echo "functions_doc.sh: no build in $build; run ./test.sh first or set BRIXEL_BUILD" >&2
  exit 1
fi
cmake --build "$build" --target brixel-run >/dev/null
ASAN_OPTIONS=detect_leaks=0 "$build/brixel-run" --function-reference > docs/functions.md
echo "wrote docs/functions.md"
ASAN_OPTIONS=detect_leaks=0 "$build/brixel-run" --action-reference > docs/actions.md
echo "wrote docs/actions.md"

#!/usr/bin/env bash
# Writes the references of the built-in names from the tables in the code:
# docs/functions.md, docs/actions.md, docs/variables.md, docs/constants.md
# and the developers' docs/function-status.md. Run it after adding or
# changing a built-in function, action, variable or constant; the test
# docs/functions fails until the files are written again. Uses the build in
# $BRIXEL_BUILD (default build/asan, as ./test.sh makes it), building
# brixel-run first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BRIXEL_BUILD:-build/asan}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  echo "functions_doc.sh: no build in $build; run ./test.sh first or set BRIXEL_BUILD" >&2
  exit 1
fi
cmake --build "$build" --target brixel-run >/dev/null
# Each document with the option that prints it; tests/docs_functions.py reads this list.
while read -r doc option; do
  ASAN_OPTIONS=detect_leaks=0 "$build/brixel-run" "$option" > "docs/$doc"
  echo "wrote docs/$doc"
done <<'LIST'
functions.md --function-reference
actions.md --action-reference
variables.md --variable-reference
constants.md --constant-reference
function-status.md --function-status
LIST

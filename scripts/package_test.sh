#!/usr/bin/env bash
# The Debian package as a user gets it: builds it from a release build
# (build/package), installs it on this machine with apt (which brings its
# dependencies), and plays games through what it installed:
#   - the installed brixel-run on a game packed by the installed brixel-pack;
#   - the file-manager route under Xvfb: xdg-mime gives the game file type for
#     a game file (by its .game name, and by its content without it), gives
#     the installed desktop entry as the type's default, and the entry's Exec
#     line, run as it stands with the game file, plays the game in a window;
#   - a bundle made by the installed brixel-pack (tests/bundle/check_bundle.py).
#   - the documentation and the manual pages: installed where --help says,
#     and read cleanly by man and lexgrog.
# The package is removed again at the end. Installing needs root or sudo;
# without them, and when a brixel package is already installed, this says so
# and skips.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "package_test: $*"; }
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo_cmd=(sudo -n)
  else
    say "skipped: installing the package needs root or sudo"
    exit 0
  fi
fi
if dpkg-query -W -f='${Status}' brixel 2>/dev/null | grep -q 'ok installed'; then
  say "skipped: a brixel package is already installed here, and this test does not replace it"
  exit 0
fi

build=build/package
launchers=()
if command -v ccache >/dev/null 2>&1; then
  launchers=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
started=$SECONDS
# The package installs under /usr; the programs' help names the docs there.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXEL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  "${launchers[@]}" >/dev/null
if ! cmake --build "$build" -j "$(nproc)" --target brixel-run brixel-pack man >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  say "FAIL: the release build"
  exit 1
fi
rm -f "$build"/brixel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/brixel_*.deb)
say "built $deb in $((SECONDS - started)) s"
depends=$(dpkg-deb -f "$deb" Depends)
say "Depends: $depends"
for needed in libsdl2 libopenal libc6; do
  case "$depends" in *"$needed"*) ;; *) say "FAIL: the package does not depend on $needed"; exit 1 ;; esac
done

work=$(mktemp -d)
cleanup() {
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 remove -y -qq brixel >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "./$deb" >/dev/null

failures=0
passes=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    say "ok: $1"
    passes=$((passes + 1))
  else
    say "FAIL: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

for file in /usr/bin/brixel-run /usr/bin/brixel-pack /usr/share/man/man1/brixel-run.1.gz \
            /usr/share/man/man1/brixel-pack.1.gz /usr/share/applications/brixel-run.desktop \
            /usr/share/mime/packages/brixel.xml /usr/share/icons/hicolor/scalable/apps/brixel.svg \
            /usr/share/icons/hicolor/48x48/apps/brixel.png /usr/share/nvim/site/syntax/brx.vim \
            /usr/share/brixel/editors/vscode/syntaxes/brx.tmLanguage.json; do
  check "installed $file" yes "$([ -f "$file" ] && echo yes || echo no)"
done

# The installed programs, by the names a user types.
export PATH=/usr/bin:$PATH
check "brixel-run is the installed one" /usr/bin/brixel-run "$(command -v brixel-run)"

# The documentation is where both programs' help says; every page of docs/ is there.
docs=/usr/share/doc/brixel
for page in README.md docs/*.md; do
  check "installed $docs/$page" yes "$([ -f "$docs/$page" ] && echo yes || echo no)"
done
for program in brixel-run brixel-pack; do
  check "$program --help names $docs/docs/" yes "$("$program" --help | grep -q "$docs/docs/" && echo yes || echo no)"
  # The manual page reads cleanly: no warning from groff, its name line found
  # by lexgrog (what apropos and whatis read), and its options as a list.
  page=/usr/share/man/man1/$program.1.gz
  check "man -l $page has no warnings" "" "$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  check "lexgrog finds the name line of $program" 0 "$(lexgrog "$page" >/dev/null 2>&1; echo $?)"
  check "the manual page of $program lists --version as an option" yes \
    "$(MANWIDTH=80 man -l "$page" 2>/dev/null | grep -qE '^ {7}--version$' && echo yes || echo no)"
done
check "the manual page of brixel-pack gives each form of its command line" yes \
  "$(MANWIDTH=80 man -l /usr/share/man/man1/brixel-pack.1.gz 2>/dev/null |
     grep -qE '^ {7}brixel-pack --dump GAME DIR \[--force\]$' && echo yes || echo no)"
brixel-pack tests/package/ending -o "$work/ending.game" >/dev/null
check "the installed brixel-run plays a game headless" played \
  "$(brixel-run --headless "$work/ending.game" 2>/dev/null || echo "status $?")"

# The file manager's route, under Xvfb.
cp "$work/ending.game" "$work/ending-without-extension"
type=application/x-brixel-game
check "xdg-mime: a .game file" "$type" "$(xvfb-run -a xdg-mime query filetype "$work/ending.game")"
check "xdg-mime: a game file by its content" "$type" \
  "$(xvfb-run -a xdg-mime query filetype "$work/ending-without-extension")"
check "xdg-mime: the type's default application" brixel-run.desktop \
  "$(xvfb-run -a xdg-mime query default "$type")"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/brixel-run.desktop)
command_line=${exec_line//%f/\"$work/ending.game\"}
check "the desktop entry's Exec line plays the game in a window" played \
  "$(timeout 120 xvfb-run -a sh -c "$command_line" 2>/dev/null || echo "status $?")"

# A game to share, made by the installed brixel-pack around the installed runner.
if python3 tests/bundle/check_bundle.py --pack /usr/bin/brixel-pack --run /usr/bin/brixel-run \
     --work "$work/bundle" tests/bundle/lasting; then
  say "ok: a bundle made by the installed brixel-pack"
  passes=$((passes + 1))
else
  say "FAIL: a bundle made by the installed brixel-pack"
  failures=$((failures + 1))
fi

say "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

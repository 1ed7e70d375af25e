#!/usr/bin/env bash
# Fetches the C and C++ sources of the libraries the web build links from
# Debian's source packages (apt-get source), into a folder outside the
# checkout: $BRIXEL_WEB_SOURCES, by default ~/.cache/brixel/web-sources. Each
# package is unpacked once; a second run costs nothing. Prints the folder.
#
# apt-get source needs a deb-src line for the release the machine runs; one
# is added beside the machine's own deb lines when there is none.
set -euo pipefail

sources=${BRIXEL_WEB_SOURCES:-$HOME/.cache/brixel/web-sources}
# Debian's source package names, and the folder each unpacks into begins with.
# SQLite's package holds its source tree; the one-file form the web build
# compiles (sqlite3.c) is made from it here, once, with the machine's own
# compiler and tclsh, into sqlite3-amalgamation-VERSION.
packages=(zlib libdeflate libpng1.6 freetype imgui libstb sqlite3 libsndfile)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

have_deb_src() {
  grep -rqsE '^\s*(deb-src\s|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

add_deb_src() {
  local file=/etc/apt/sources.list.d/brixel-deb-src.sources
  local text=""
  # The machine's own deb entries, as deb-src: the same release and mirrors
  # (the security archive serves no sources here: its binaries' sources
  # differ only in patches the web build does not need).
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    text+=$(awk 'BEGIN { RS=""; ORS="\n\n" } /(^|\n)Types:[^\n]*deb/ && /debian/ && !/security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$list")
    text+=$'\n'
  done
  if [ -f /etc/apt/sources.list ]; then
    local lines
    lines=$(sed -n '/security/d; s/^\s*deb\s\+\(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list)
    if [ -n "$lines" ]; then
      file=/etc/apt/sources.list.d/brixel-deb-src.list
      text="$lines"
    fi
  fi
  if [ -z "${text//[$'\n ']/}" ]; then
    echo "web_sources.sh: no Debian deb line found to add a deb-src line for" >&2
    exit 1
  fi
  echo "web_sources.sh: adding $file for apt-get source" >&2
  printf '%s\n' "$text" | "${sudo_cmd[@]}" tee "$file" >/dev/null
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
}

mkdir -p "$sources"
cd "$sources"
missing=()
for p in "${packages[@]}"; do
  compgen -G "$p-[0-9]*/" >/dev/null || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  have_deb_src || add_deb_src
  for p in "${missing[@]}"; do
    echo "web_sources.sh: fetching the source of $p" >&2
    if ! apt-get source -qq "$p" >/dev/null 2>apt-source.log; then
      # The package lists may predate the deb-src line.
      "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
      apt-get source -qq "$p" >/dev/null 2>apt-source.log || { grep -v unsandboxed apt-source.log >&2; exit 1; }
    fi
    # Only the unpacked tree is kept.
    rm -f ./*.dsc ./*.tar.* ./*.asc ./*.diff.gz apt-source.log
  done
fi

sqlite_tree=$(compgen -G "sqlite3-[0-9]*/" | head -n 1)
sqlite_tree=${sqlite_tree%/}
amalgamation="sqlite3-amalgamation-${sqlite_tree#sqlite3-}"
if [ ! -f "$amalgamation/sqlite3.c" ]; then
  echo "web_sources.sh: making $amalgamation/sqlite3.c from $sqlite_tree" >&2
  rm -rf "$amalgamation.part" && mkdir "$amalgamation.part"
  if ! (cd "$amalgamation.part" && "../$sqlite_tree/configure" --disable-tcl >configure.log 2>&1 &&
        make sqlite3.c >make.log 2>&1); then
    tail -n 20 "$amalgamation.part"/*.log >&2
    echo "web_sources.sh: SQLite's one-file source could not be made (see above)" >&2
    exit 1
  fi
  mkdir "$amalgamation.new"
  mv "$amalgamation.part/sqlite3.c" "$amalgamation.part/sqlite3.h" "$amalgamation.new/"
  rm -rf "$amalgamation.part" "$amalgamation"
  mv "$amalgamation.new" "$amalgamation"
fi
echo "$sources"

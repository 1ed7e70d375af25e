#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (seconds, default 20) on a seed corpus made from the example and test
# projects. A crash or a sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIXEL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz

work=build/fuzz/corpus
rm -rf "$work"
mkdir -p "$work/load" "$work/compile" "$work/games" "$work/records"

# Seeds for the loader: every project packed, after its mark and as a body.
games=()
for settings in examples/*/game.ini tests/games/*/*/game.ini tests/games/*/game.ini \
    tests/unit/pack/projects/*/game.ini; do
  [ -f "$settings" ] || continue
  project=$(dirname "$settings")
  game="$work/games/$(echo "$project" | tr '/' '_').game"
  if build/fuzz/brixel-pack "$project" -o "$game" 2>/dev/null; then games+=("$game"); fi
done
build/fuzz/fuzz/fuzz_seeds "$work/load" "$work/records" "${games[@]}"
# The game target plays the same record lists as the record target reads.
cp -r "$work/records" "$work/game"

# Seeds for the sound decoders: the loader's bodies, and every sound file of
# the projects behind an even byte.
mkdir -p "$work/sound"
cp "$work"/load/body_* "$work/sound/" 2>/dev/null || true
for clip in $(find examples tests/games -name '*.wav' -o -name '*.mid' -o -name '*.ogg'); do
  { printf '\0'; cat "$clip"; } > "$work/sound/clip_$(echo "$clip" | tr '/' '_')"
done

# Seeds for the compiler: every code file of the projects.
find examples tests/games -name '*.brx' -exec cp {} "$work/compile/" \; 2>/dev/null || true

# Seeds for the saved-game reader: the saves the saved-game test writes.
mkdir -p "$work/save_read" "$work/saves"
runner=$(pwd)/build/fuzz/brixel-run
if build/fuzz/brixel-pack tests/games/system/saved_games -o "$work/saves/game" 2>/dev/null; then
  (cd "$work/saves" && "$runner" --headless --fast --steps 2 game >/dev/null 2>&1) || true
fi
cp "$work"/saves/*.sav "$work/save_read/" 2>/dev/null || true

# Seeds for the INI reader: every INI file of the projects, behind a line
# naming a section and a key.
mkdir -p "$work/ini"
for file in $(find examples tests/games -name '*.ini' | head -n 200); do
  { printf 'game\troom_order\n'; cat "$file"; } > "$work/ini/$(echo "$file" | tr '/' '_')"
done

# Seeds for the project's settings reader and the dump's writer: the
# settings files of the projects, and lines for the writer after a NUL byte.
mkdir -p "$work/project_ini"
for file in $(find examples tests/games tests/unit/pack/projects -name '*.ini' | head -n 200); do
  cp "$file" "$work/project_ini/$(echo "$file" | tr '/' '_')"
done
printf '[game]\ngame_id = 1\n\0included\tfile\tlevels.txt' > "$work/project_ini/writer"
printf '\0a]\nfile = /x\n[b\tname\t x # y ' > "$work/project_ini/writer_hostile"

# Seeds for the game controller mappings: a few lines as SDL's database has them.
mkdir -p "$work/controller_mappings"
printf '# Linux\n030000005e0400008e02000014010000,X360 Controller,a:b0,b:b1,leftx:a0,platform:Linux,\n03000000de2800000112000001000000,Steam Controller,a:b0,platform:Windows,\n' \
  > "$work/controller_mappings/db"

# Seeds for the registry store: writes under odd keys, and a database file
# (after a zero byte) holding a few values.
mkdir -p "$work/registry"
printf '\001Software\\Brixel\\Scores\\12\000Rank1\000Alice 100' > "$work/registry/score"
printf '\002\\\\a\\\\B\\\000Name\000' > "$work/registry/slashes"
python3 - "$work/registry/database" <<'DATABASE'
import os, shutil, sqlite3, sys, tempfile
folder = tempfile.mkdtemp()
path = os.path.join(folder, "registry.sqlite")
db = sqlite3.connect(path)
db.execute("CREATE TABLE registry_values (root INTEGER NOT NULL, key TEXT NOT NULL, name TEXT NOT NULL,"
           " text_value TEXT, real_value REAL, PRIMARY KEY (root, key, name))")
db.execute("INSERT INTO registry_values VALUES (1, 'software\\game', 'score', NULL, 5.5)")
db.execute("INSERT INTO registry_values VALUES (0, 'software\\game', 'name', 'Ann', NULL)")
db.commit()
db.close()
open(sys.argv[1], "wb").write(b"\0" + open(path, "rb").read())
shutil.rmtree(folder)
DATABASE

# Seeds for the rich-text reader: the formatted texts of the projects.
mkdir -p "$work/rich_text"
find examples tests/games -name '*.rtf' -exec cp {} "$work/rich_text/" \; 2>/dev/null || true

# Seeds for the model reader: a model of a triangle list and each shape.
mkdir -p "$work/model_read"
printf '100\n5\n0 4 0 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0 0 0\n3 10 0 0 255 1 0 0 0 0 0\n1 0 0 0 0 0 0 0 0 0 0\n10 0 0 0 8 8 8 1 1 0 0\n' \
  > "$work/model_read/triangles"
printf '100\n4\n11 0 0 0 4 4 9 1 1 1 12\n12 0 0 0 4 4 9 2 1 0 3\n13 0 0 0 5 5 5 1 1 8 0\n15 0 0 0 9 9 0 3 3 0 0\n' \
  > "$work/model_read/shapes"

# Seeds for the multiplayer message decoder: one message of each kind
# (query, answer, hello, welcome, refuse, joined, left, message, data, end).
mkdir -p "$work/mplay_message"
seed=0
for bytes in '\x01\x01\x07\x00\x00\x00\x02\x00\x00\x00\x00\x00' '\x02\x01\x07\x00\x00\x00\x01\x00\x04\x00\x05\x00\x00\x00Arena' \
    '\x03\x01\x01\x00\x00\x00B' '\x04\x02\x00\x00\x00\x01\x00\x00\x00S\x02\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00A\x02\x00\x00\x00\x01\x00\x00\x00B' \
    '\x05\x04\x00\x00\x00full' '\x06\x03\x00\x00\x00\x01\x00\x00\x00C' '\x07\x03\x00\x00\x00' \
    '\x08\x02\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x01\x02\x00\x00\x00hi' \
    '\x08\x02\x00\x00\x00\x01\x00\x00\x00\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\xf8\x3f' \
    '\x09\x02\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x45\x40\x0f\x27\x01\x01\x00\x00\x00x' '\x0a'; do
  printf "$bytes" > "$work/mplay_message/seed_$seed"
  seed=$((seed + 1))
done

# Seeds for the language server: conversations of an editor about the
# target's project ("$ROOT"), each message framed as on the wire.
mkdir -p "$work/lsp"
python3 - "$work/lsp" <<'LSP'
import json, sys
def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body
def at(path, line, character):
    return {"textDocument": {"uri": "file://$ROOT/" + path}, "position": {"line": line, "character": character}}
talks = {
    "open_and_ask": [
        {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
            "uri": "file://$ROOT/objects/obj_a.ini", "languageId": "ini", "version": 1,
            "text": "[create]\ncode = scr_a(LIMIT);\n[step : 0]\naction = action_move(\"000010000\", 4)\n"}}},
        {"jsonrpc": "2.0", "id": 1, "method": "textDocument/completion", "params": at("objects/obj_a.ini", 1, 10)},
        {"jsonrpc": "2.0", "id": 2, "method": "textDocument/signatureHelp", "params": at("objects/obj_a.ini", 3, 23)},
        {"jsonrpc": "2.0", "id": 3, "method": "textDocument/hover", "params": at("objects/obj_a.ini", 1, 8)},
        {"jsonrpc": "2.0", "id": 4, "method": "textDocument/definition", "params": at("objects/obj_a.ini", 1, 8)},
        {"jsonrpc": "2.0", "id": 5, "method": "textDocument/documentSymbol",
         "params": {"textDocument": {"uri": "file://$ROOT/objects/obj_a.ini"}}}],
    "edit_code": [
        {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
            "uri": "file://$ROOT/scripts/scr_a.brx", "languageId": "brx", "version": 1, "text": "return 1;\n"}}},
        {"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
            "textDocument": {"uri": "file://$ROOT/scripts/scr_a.brx", "version": 2},
            "contentChanges": [{"range": {"start": {"line": 0, "character": 7}, "end": {"line": 0, "character": 8}},
                                "text": "scr_b(\"x\" + "}]}},
        {"jsonrpc": "2.0", "id": 6, "method": "textDocument/codeAction", "params": {
            "textDocument": {"uri": "file://$ROOT/scripts/scr_a.brx"},
            "range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}}, "context": {"diagnostics": []}}},
        {"jsonrpc": "2.0", "method": "textDocument/didClose", "params": {"textDocument": {"uri": "file://$ROOT/scripts/scr_a.brx"}}},
        {"jsonrpc": "2.0", "id": 7, "method": "shutdown"},
        {"jsonrpc": "2.0", "method": "exit"}],
    "settings": [
        {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
            "uri": "file://$ROOT/game.ini", "languageId": "ini", "version": 1,
            "text": "[game]\nroom_order = rm\n[settings]\nscaling = -1\n[constants]\nLIMIT = (\n"}}},
        {"jsonrpc": "2.0", "id": 8, "method": "textDocument/completion", "params": at("game.ini", 2, 1)}],
}
for name, messages in talks.items():
    with open(sys.argv[1] + "/" + name, "wb") as out:
        out.write(b"".join(frame(m) for m in messages))
LSP

# Seeds for the video decoder: short videos written with libavcodec.
mkdir -p "$work/video"
build/fuzz/fuzz/video_seeds "$work/video"

# Inputs that once found a fault (fuzz/found/TARGET/) are seeds of that
# target, so every run tries them again.
for found in fuzz/found/*/; do
  name=$(basename "$found")
  mkdir -p "$work/$name"
  cp "$found"* "$work/$name/"
done

for target in build/fuzz/fuzz/fuzz_*; do
  name=$(basename "$target")
  [ "$name" = fuzz_seeds ] && continue
  # Absolute paths: a target may change its working folder (fuzz_game plays in one of its own).
  corpus="$PWD/$work/${name#fuzz_}"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds}s on $(ls "$corpus" | wc -l) seeds"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
    -artifact_prefix="$PWD/build/fuzz/$name-" "$corpus" 2>"build/fuzz/$name.log" || {
    echo "fuzz: $name failed; its log:" >&2
    tail -n 60 "build/fuzz/$name.log" >&2
    exit 1
  }
done

// CGameData: everything a game file holds, in the order it is stored, and the
// readers and writer of the whole file.
//
// Layout of a game file: the runner's own bytes, filler up to the mark, the
// mark, the container header (version, debug flag, settings, the graphics
// support library) and the scrambled body. The body holds the game id and
// identifier and then sixteen sections in fixed order. Each resource kind is a
// table whose index is the resource number; a slot may be empty.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "data/Background_Class.h"
#include "data/DataFile_Record.h"
#include "data/Extension_Package.h"
#include "data/Font_Class.h"
#include "data/Object_Class.h"
#include "data/Option_Main.h"
#include "data/Path_Record.h"
#include "data/Record_Transfer.h"
#include "data/Room_Class.h"
#include "data/Script_Class.h"
#include "data/Sound_Record.h"
#include "data/Sprite_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Trigger_Class.h"

namespace brixel::data {

constexpr int32_t kHeaderVersion = 800;

// A resource table: index = resource number, a null slot holds nothing.
template <class T>
struct ResourceTable {
  std::vector<std::unique_ptr<T>> items;
  std::vector<std::string> names;

  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  bool Exists(int32_t index) const { return index >= 0 && index < Count() && items[index]; }
  T* Get(int32_t index) const { return Exists(index) ? items[index].get() : nullptr; }
  const std::string& Name(int32_t index) const {
    static const std::string kUndefined = "<undefined>";
    return Exists(index) ? names[index] : kUndefined;
  }
  void Add(std::string name, std::unique_ptr<T> item) {
    names.push_back(std::move(name));
    items.push_back(std::move(item));
  }
  void Resize(int32_t count) {
    items.clear();
    items.resize(static_cast<size_t>(count));
    names.assign(static_cast<size_t>(count), std::string());
  }
};

// Entry framing: version, count, then per entry a compressed block holding
// `bool exists` and, when it does, the name and the record.
template <class IO, class T>
bool TransferEntries(IO& io, int32_t version, ResourceTable<T>& table) {
  if (!io.Version(version)) return false;
  int32_t count = table.Count();
  io.Count(count, 4);
  if constexpr (IO::kReading) table.Resize(count);
  for (int32_t i = 0; i < count; ++i) {
    bool ok = io.Compressed([&](auto& entry) {
      bool exists = table.items[i] != nullptr;
      entry.Bool(exists);
      if (!exists) return true;
      entry.String(table.names[i]);
      if constexpr (IO::kReading) table.items[i] = std::make_unique<T>();
      return table.items[i]->Transfer(entry);
    });
    if (!ok) return false;
  }
  return true;
}

struct RConstant {
  std::string name;
  std::string value;
  bool operator==(const RConstant&) const = default;
};

struct CGameData {
  // Container header.
  bool debug = false;
  GameSettings settings;
  std::string support_library_name = "D3DX8.dll";
  std::vector<uint8_t> support_library;

  // Body header.
  bool reserved = false;
  // Keys everything the game keeps between runs: its save file, registry
  // area, highscores, player settings and work folder. A game stored
  // without one (0) is given DerivedGameId of its contents when read, so
  // that two such games never share those.
  int32_t game_id = 0;
  // game_id was derived so: the game stores none, and is written back
  // (and dumped) without one, so that it keeps the same bytes.
  bool game_id_derived = false;
  std::array<uint8_t, 16> game_identifier{};

  // Sections, in stored order.
  std::vector<CExtensionPackage> extension_packages;
  ResourceTable<CTrigger> triggers;  // names mirror the triggers' own names
  std::vector<RConstant> constants;
  ResourceTable<CSound> sounds;
  ResourceTable<CSprite> sprites;
  ResourceTable<CBackground> backgrounds;
  ResourceTable<CPath> paths;
  ResourceTable<CScript> scripts;
  ResourceTable<CFont> fonts;
  ResourceTable<CTimeLine> time_lines;
  ResourceTable<CObject> objects;
  ResourceTable<CRoom> rooms;
  int32_t last_instance_id = 100000;
  int32_t last_tile_id = 10000000;
  IncludedFiles included_files;
  GameInformation information;
  std::vector<std::string> library_init_code;
  std::vector<int32_t> room_order;
};

enum class ReadOutcome {
  kOk,
  kNotAGame,       // no mark at any candidate offset
  kWrongVersion,   // header version is not 800
  kResourceError,  // a section or record refused its data
};

// Reports each section as it is read: percent and text of the load sequence.
using ProgressFn = std::function<void(int percent, const std::string& text)>;

// Finds the mark and reads the container header up to and including the
// settings. Throws StreamError on a truncated or damaged file.
ReadOutcome ReadGameHeader(CStream& file, CGameData& game);
// The same, for a stream already positioned just after the mark.
ReadOutcome ReadHeaderAfterMark(CStream& file, CGameData& game);
// Reads the rest: the support library, the body and the sections in order.
// Throws StreamError on a truncated or damaged file.
ReadOutcome ReadGameBody(CStream& file, CGameData& game, const ProgressFn& progress);
// The same, but the body is unscrambled in the file's own memory rather than
// in a copy, and the file is left empty. The runner loads its game this way.
ReadOutcome TakeGameBody(CStream& file, CGameData& game, const ProgressFn& progress);

// Reads an unscrambled body: its header and the sections. Throws StreamError
// on a truncated or damaged body.
ReadOutcome ReadGameSections(CStream& body, CGameData& game, const ProgressFn& progress);

// The id of a game stored without one: a checksum of `contents` (the body
// from its reserved flag on: identifier and every section), 1 to 2^31 - 1,
// the same for the same game and different for practically any two.
int32_t DerivedGameId(std::span<const uint8_t> contents);

// Appends the whole game data (filler, mark, header, scrambled body) to `out`,
// placing the mark at the first candidate offset at or after out.Size().
void WriteGameData(CStream& out, CGameData& game, std::mt19937& random);

}  // namespace brixel::data

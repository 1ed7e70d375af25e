// A game as a list of uncompressed records, for the fuzz targets that reach
// record values: each entry is a kind byte, a length (int32) and the record's
// bytes as its reader takes them, outside any compressed block, so that a
// mutation changes values instead of breaking a zlib stream. The seeds are
// written from packed game files (fuzz_seeds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Game_Data.h"

namespace brixel::fuzz {

enum RecordKind : uint8_t {
  kSettings, kTrigger, kSound, kSprite, kBackground, kPath, kScript, kFont, kTimeLine, kObject, kRoom,
  kIncludedFile, kExtensionPackage, kInformation, kConstant, kRoomOrder, kIds, kLibraryCode, kKindCount
};

namespace detail {

// A constant, a room in the room order, the id counters and a piece of
// library code, which the body stores outside records, as small records.
struct RConstantRecord {
  data::RConstant* constant;
  template <class IO>
  bool Transfer(IO& io) {
    io.String(constant->name);
    io.String(constant->value);
    return true;
  }
};
struct RIntRecord {
  int32_t* value;
  template <class IO>
  bool Transfer(IO& io) {
    io.Int(*value);
    return true;
  }
};
struct RIdsRecord {
  data::CGameData* game;
  template <class IO>
  bool Transfer(IO& io) {
    io.Int(game->last_instance_id);
    io.Int(game->last_tile_id);
    return true;
  }
};
struct RStringRecord {
  std::string* value;
  template <class IO>
  bool Transfer(IO& io) {
    io.String(*value);
    return true;
  }
};

template <class Record>
void Write(data::CStream& out, RecordKind kind, Record& record) {
  data::CStream body;
  data::WriteRecord(body, record);
  out.WriteBytes(reinterpret_cast<const uint8_t*>(&kind), 1);
  out.WriteInt(static_cast<int32_t>(body.Size()));
  out.WriteBytes(body.Bytes().data(), body.Size());
}

template <class T>
void WriteTable(data::CStream& out, RecordKind kind, data::ResourceTable<T>& table) {
  for (auto& item : table.items)
    if (item) Write(out, kind, *item);
}

// Reads a record into the next slot of a table; a refused one leaves no slot.
template <class T>
void ReadInto(data::CStream& body, data::ResourceTable<T>& table) {
  auto item = std::make_unique<T>();
  if (data::ReadRecord(body, *item)) table.Add("resource" + std::to_string(table.Count()), std::move(item));
}

}  // namespace detail

// Every record of `game`, in the order of the body.
inline void WriteRecordList(data::CStream& out, data::CGameData& game) {
  using namespace detail;
  Write(out, kSettings, game.settings);
  for (auto& package : game.extension_packages) Write(out, kExtensionPackage, package);
  WriteTable(out, kTrigger, game.triggers);
  for (auto& constant : game.constants) {
    RConstantRecord record{&constant};
    Write(out, kConstant, record);
  }
  WriteTable(out, kSound, game.sounds);
  WriteTable(out, kSprite, game.sprites);
  WriteTable(out, kBackground, game.backgrounds);
  WriteTable(out, kPath, game.paths);
  WriteTable(out, kScript, game.scripts);
  WriteTable(out, kFont, game.fonts);
  WriteTable(out, kTimeLine, game.time_lines);
  WriteTable(out, kObject, game.objects);
  WriteTable(out, kRoom, game.rooms);
  RIdsRecord ids{&game};
  Write(out, kIds, ids);
  for (auto& file : game.included_files)
    if (file) Write(out, kIncludedFile, *file);
  Write(out, kInformation, game.information);
  for (auto& code : game.library_init_code) {
    RStringRecord record{&code};
    Write(out, kLibraryCode, record);
  }
  for (auto& room : game.room_order) {
    RIntRecord record{&room};
    Write(out, kRoomOrder, record);
  }
}

// Reads a record list into `game`; entries that are cut short or refused are
// skipped. Any input ends in a game, however odd its values.
inline void ReadRecordList(const uint8_t* data, size_t size, data::CGameData& game) {
  using namespace detail;
  size_t at = 0;
  while (size - at >= 5) {
    const uint8_t kind = data[at];
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(data[at + 1 + i]) << (8 * i);
    at += 5;
    if (length > size - at) break;
    data::CStream body(std::vector<uint8_t>(data + at, data + at + length));
    at += length;
    try {
      switch (kind % kKindCount) {
        case kSettings: data::ReadRecord(body, game.settings); break;
        case kTrigger: ReadInto(body, game.triggers); break;
        case kSound: ReadInto(body, game.sounds); break;
        case kSprite: ReadInto(body, game.sprites); break;
        case kBackground: ReadInto(body, game.backgrounds); break;
        case kPath: ReadInto(body, game.paths); break;
        case kScript: ReadInto(body, game.scripts); break;
        case kFont: ReadInto(body, game.fonts); break;
        case kTimeLine: ReadInto(body, game.time_lines); break;
        case kObject: ReadInto(body, game.objects); break;
        case kRoom: ReadInto(body, game.rooms); break;
        case kIncludedFile: {
          auto file = std::make_unique<data::CDataFile>();
          if (data::ReadRecord(body, *file)) game.included_files.push_back(std::move(file));
          break;
        }
        case kExtensionPackage: {
          data::CExtensionPackage package;
          if (data::ReadRecord(body, package)) game.extension_packages.push_back(std::move(package));
          break;
        }
        case kInformation: data::ReadRecord(body, game.information); break;
        case kConstant: {
          data::RConstant constant;
          RConstantRecord record{&constant};
          data::ReadRecord(body, record);
          game.constants.push_back(std::move(constant));
          break;
        }
        case kRoomOrder: {
          int32_t room = 0;
          RIntRecord record{&room};
          data::ReadRecord(body, record);
          game.room_order.push_back(room);
          break;
        }
        case kIds: {
          RIdsRecord record{&game};
          data::ReadRecord(body, record);
          break;
        }
        case kLibraryCode: {
          std::string code;
          RStringRecord record{&code};
          data::ReadRecord(body, record);
          game.library_init_code.push_back(std::move(code));
          break;
        }
        default: break;
      }
    } catch (const std::exception&) {
      // Read past its end, or memory refused: the record is left out.
    }
  }
}

}  // namespace brixel::fuzz

// The table of code origins and its trailer; see Code_Origins.h.
//
// Trailer, at the very end of the game file:
//   compressed block: int32 version, int32 count, count × (string key,
//                     string file, int32 line, int32 column)
//   int32 size of the compressed block with its length field
//   int32 kTrailerMark
#include "data/Code_Origins.h"

#include <algorithm>

namespace brixel::data {

namespace {

constexpr int32_t kTrailerMark = 0x49445842;  // "BXDI" as stored bytes
constexpr int32_t kTrailerVersion = 1;
constexpr size_t kTrailerTail = 8;  // the size and the mark
// The table inflates to at most this many bytes for each byte of the whole
// game file (and to 1 MB in any case): a game's table describes its code,
// which the game carries, so a larger one is damaged, and is not read.
constexpr size_t kTableBytesPerGameByte = 16;
constexpr size_t kSmallestTableLimit = size_t{1} << 20;

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return static_cast<int32_t>(value);
}

std::string ActionTail(int32_t action, int32_t piece) {
  return " action " + std::to_string(action) + " piece " + std::to_string(piece);
}

}  // namespace

std::string CCodeOrigins::ScriptKey(int32_t script) { return "script " + std::to_string(script); }
std::string CCodeOrigins::TriggerKey(int32_t trigger) { return "trigger " + std::to_string(trigger); }
std::string CCodeOrigins::RoomKey(int32_t room) { return "room " + std::to_string(room); }
std::string CCodeOrigins::InstanceKey(int32_t room, int32_t instance_id) {
  return "room " + std::to_string(room) + " instance " + std::to_string(instance_id);
}
std::string CCodeOrigins::ObjectActionKey(int32_t object, int32_t kind, int32_t number, int32_t action,
                                          int32_t piece) {
  return "object " + std::to_string(object) + " event " + std::to_string(kind) + " " + std::to_string(number) +
         ActionTail(action, piece);
}
std::string CCodeOrigins::MomentActionKey(int32_t time_line, int32_t moment, int32_t action, int32_t piece) {
  return "time line " + std::to_string(time_line) + " moment " + std::to_string(moment) + ActionTail(action, piece);
}

const RCodeOrigin* CCodeOrigins::Find(const std::string& key) const {
  const auto it = origins_.find(key);
  return it == origins_.end() ? nullptr : &it->second;
}

void CCodeOrigins::AppendTrailer(CStream& game_file) const {
  CStream table;
  table.WriteInt(kTrailerVersion);
  table.WriteInt(static_cast<int32_t>(origins_.size()));
  for (const auto& [key, origin] : origins_) {
    table.WriteString(key);
    table.WriteString(origin.file);
    table.WriteInt(origin.line);
    table.WriteInt(origin.column);
  }
  game_file.Seek(game_file.Size());
  const size_t start = game_file.Position();
  game_file.WriteCompressedBlock(table);
  game_file.WriteInt(static_cast<int32_t>(game_file.Position() - start));
  game_file.WriteInt(kTrailerMark);
}

std::optional<CCodeOrigins> CCodeOrigins::ReadTrailer(const CStream& game_file) {
  const std::vector<uint8_t>& bytes = game_file.Bytes();
  if (bytes.size() < kTrailerTail || IntAt(bytes, bytes.size() - 4) != kTrailerMark) return std::nullopt;
  const int32_t size = IntAt(bytes, bytes.size() - kTrailerTail);
  if (size < 4 || static_cast<size_t>(size) > bytes.size() - kTrailerTail) return std::nullopt;
  const size_t start = bytes.size() - kTrailerTail - static_cast<size_t>(size);
  const size_t block = static_cast<size_t>(IntAt(bytes, start));
  if (block != static_cast<size_t>(size) - 4) return std::nullopt;  // the block's length, then the block
  const size_t limit = std::max(kSmallestTableLimit, bytes.size() * kTableBytesPerGameByte);
  try {
    std::vector<uint8_t> inflated;
    InflateInto(bytes.data() + start + 4, block, inflated, std::min(limit, kMaxInflatedBytes));
    CStream table(std::move(inflated));
    if (table.ReadInt() != kTrailerVersion) return std::nullopt;
    const int32_t count = table.ReadInt();
    if (count < 0 || static_cast<size_t>(count) > table.Remaining() / 16) return std::nullopt;
    CCodeOrigins origins;
    for (int32_t i = 0; i < count; ++i) {
      std::string key = table.ReadString();
      RCodeOrigin origin;
      origin.file = table.ReadString();
      origin.line = table.ReadInt();
      origin.column = table.ReadInt();
      // Places count from 1.
      if (origin.line < 1 || origin.column < 1) return std::nullopt;
      origins.Add(key, std::move(origin));
    }
    return origins;
  } catch (const StreamError&) {
    return std::nullopt;
  }
}

std::string OriginText(const RCodeOrigin& origin, int32_t line, int32_t column) {
  // In 64 bits: a place far down a file plus one within the piece stays a place.
  const int64_t file_line = int64_t{origin.line} + line - 1;
  const int64_t file_column = line == 1 ? int64_t{origin.column} + column - 1 : column;
  return origin.file + ":" + std::to_string(file_line) + ":" + std::to_string(file_column);
}

}  // namespace brixel::data

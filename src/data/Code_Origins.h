// Where each piece of a game's code was written in its project: the project
// file, line and column at which the piece's text starts. The runner adds
// that place to its error messages, so that a run-time error names the line
// the maker wrote.
//
// A game packed with debug information carries the table in a trailer after
// the game data: a reader that knows nothing of it never reads that far, and
// a game packed without it has no trailer at all.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "data/Support_Stream.h"

namespace brixel::data {

struct RCodeOrigin {
  std::string file;  // relative to the project folder, with '/' between folders
  int32_t line = 1;  // from 1
  int32_t column = 1;  // from 1
};

// The pieces of an action: the action itself (its settings line), its
// program (code and variable actions, actions that execute code), or one of
// its arguments (0 to 7).
constexpr int32_t kActionItself = -2;
constexpr int32_t kActionProgram = -1;

class CCodeOrigins {
 public:
  static std::string ScriptKey(int32_t script);
  static std::string TriggerKey(int32_t trigger);
  static std::string RoomKey(int32_t room);
  static std::string InstanceKey(int32_t room, int32_t instance_id);
  // Action `action` of event (kind, number) of object `object`; `piece` is
  // kActionItself, kActionProgram or an argument's index.
  static std::string ObjectActionKey(int32_t object, int32_t kind, int32_t number, int32_t action, int32_t piece);
  static std::string MomentActionKey(int32_t time_line, int32_t moment, int32_t action, int32_t piece);

  void Add(const std::string& key, RCodeOrigin origin) { origins_[key] = std::move(origin); }
  // Null when the piece's place is not known. Stays valid while the table lives.
  const RCodeOrigin* Find(const std::string& key) const;
  bool Empty() const { return origins_.empty(); }
  size_t Count() const { return origins_.size(); }

  // The trailer after the game data, and reading it back from the end of a
  // whole game file. A file without a trailer (or with a damaged one) gives nothing.
  void AppendTrailer(CStream& game_file) const;
  static std::optional<CCodeOrigins> ReadTrailer(const CStream& game_file);

 private:
  std::map<std::string, RCodeOrigin> origins_;
};

// "FILE:LINE:COLUMN" of a character of a piece: `line` and `column` (from 1)
// are its place within the piece's text.
std::string OriginText(const RCodeOrigin& origin, int32_t line = 1, int32_t column = 1);

}  // namespace brixel::data

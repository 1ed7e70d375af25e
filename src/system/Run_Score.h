// TScoreForm as data: the table of the ten best scores of a game, kept in
// the player's store under "\Software\Brixel\Scores\" + game id, one value
// "Rank1" ... "Rank10" a rank, each in the encoded form below; the form's
// options (kept for the run); inserting a score; and the rows the form and
// draw_highscore show.
//
// Encoded rank (game id g): 16 bytes of the score (least significant first)
// then the name's bytes; the k-th byte (from 1) becomes (v + k + g) mod 256;
// each byte is written as two letters 'A' + v / 16, 'A' + v % 16.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brixel::platform {
class IRegistryStore;
}

namespace brixel::system {

constexpr int32_t kScoreRanks = 10;

struct RScoreEntry {
  std::string name = "<nobody>";
  int32_t score = 0;
  bool operator==(const RScoreEntry&) const = default;
};

std::string EncodeScoreEntry(const RScoreEntry& entry, int32_t game_id);
// Decodes at most the first 256 bytes (so a name keeps 240 characters); an
// odd last letter is dropped.
RScoreEntry DecodeScoreEntry(std::string_view text, int32_t game_id);

// Where the table is kept: string values under a key of the player's store.
class IScoreStore {
 public:
  virtual ~IScoreStore() = default;
  virtual std::optional<std::string> Read(const std::string& key, const std::string& name) = 0;
  // False when the value could not be written.
  virtual bool Write(const std::string& key, const std::string& name, const std::string& value) = 0;
};

// A store that lives as long as the run (tests, and runs without a store).
class CMemoryScoreStore : public IScoreStore {
 public:
  std::optional<std::string> Read(const std::string& key, const std::string& name) override;
  bool Write(const std::string& key, const std::string& name, const std::string& value) override;

 private:
  std::vector<std::pair<std::string, std::string>> values_;  // key + "\\" + name, value
};

// The table in the player's registry (current user's root), so that it
// lasts from run to run. `open` gives the store when first needed; without
// one the table lives for the run only. A value that is not a string reads
// as missing, and nothing is ever reported.
class CRegistryScoreStore : public IScoreStore {
 public:
  explicit CRegistryScoreStore(std::function<platform::IRegistryStore*()> open) : open_(std::move(open)) {}

  std::optional<std::string> Read(const std::string& key, const std::string& name) override;
  bool Write(const std::string& key, const std::string& name, const std::string& value) override;

 private:
  platform::IRegistryStore* Store();

  std::function<platform::IRegistryStore*()> open_;
  platform::IRegistryStore* store_ = nullptr;
  bool opened_ = false;
  CMemoryScoreStore fallback_;
};

struct RScoreOptions {
  int32_t background = -1;  // shown when that background exists
  bool border = true;
  int32_t new_colour = 0x0000FF;
  int32_t other_colour = 0x000000;
  int32_t form_colour = 0xFFFFFF;
  std::string font_name = "Times New Roman";
  int32_t font_size = 10;
  int32_t font_style = 0;
  std::string caption = "Top Ten Players";
  std::string nobody = "<nobody>";
  std::string bottom = "press <Escape> to close";
};

class TScoreTable {
 public:
  TScoreTable(IScoreStore& store, int32_t game_id) : store_(store), game_id_(game_id) {}

  std::string Key() const;
  // Rank 1 to 10; a rank never written, or outside 1..10, is "<nobody>" with 0.
  RScoreEntry Get(int32_t rank) const;
  void Set(int32_t rank, const RScoreEntry& entry);
  void Clear();
  // Puts the score at the first rank whose score is lower (an equal score
  // goes below), moving the rest down; the rank taken, or -1.
  int32_t Insert(const std::string& name, int32_t score);
  std::array<RScoreEntry, kScoreRanks> All() const;

 private:
  IScoreStore& store_;
  int32_t game_id_;
};

// What the form shows: the options, the ten rows, and the new rank being
// named (-1: none).
struct RScoreView {
  RScoreOptions options;
  std::array<RScoreEntry, kScoreRanks> rows;
  int32_t new_rank = -1;
};

}  // namespace brixel::system

// The highscore table; see Run_Score.h.
#include "system/Run_Score.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "platform/Platform_Registry.h"

namespace brixel::system {

namespace {

// Wraps any integer into 0..255, negatives included: Mod256(-3) is 253, where plain % would give
// -3.
int32_t Mod256(int64_t value) { return static_cast<int32_t>(((value % 256) + 256) % 256); }

// The root of the current user's keys.
constexpr int32_t kCurrentUserRoot = 0;

std::string RankName(int32_t rank) { return "Rank" + std::to_string(rank); }

}  // namespace

// Each byte is shifted by its one-based position plus game_id, wrapped to 0..255 and written as
// two letters from A to P. For example, byte 5 at position 1 with game_id 7 gives 13, written
// "AN". Only the first 4 of the 16 score bytes carry bits; the name's bytes start at position 17.
std::string EncodeScoreEntry(const RScoreEntry& entry, int32_t game_id) {
  std::vector<int32_t> bytes;
  // The score's 32 bits, then zeros up to 16 bytes.
  uint32_t bits = static_cast<uint32_t>(entry.score);
  for (int i = 0; i < 16; ++i) {
    bytes.push_back(static_cast<int32_t>(bits & 0xFF));
    bits >>= 8;
  }
  for (char c : entry.name) bytes.push_back(static_cast<unsigned char>(c));
  std::string text;
  text.reserve(bytes.size() * 2);
  for (size_t k = 0; k < bytes.size(); ++k) {
    const int32_t v = Mod256(int64_t{bytes[k]} + static_cast<int64_t>(k + 1) + game_id);
    text += static_cast<char>('A' + v / 16);
    text += static_cast<char>('A' + v % 16);
  }
  return text;
}

RScoreEntry DecodeScoreEntry(std::string_view text, int32_t game_id) {
  RScoreEntry entry{"", 0};
  uint32_t score = 0;
  // At most 256 letter pairs are read and an odd trailing letter is ignored, so a name longer than
  // 240 bytes comes back cut short.
  const size_t count = std::min<size_t>(text.size() / 2, 256);
  for (size_t k = 0; k < count; ++k) {
    // Subtracting 1105 (16 × 'A' + 'A') turns two letters back into the number the encoder wrote;
    // letters outside A..P still give a value after the wrap rather than an error.
    const int64_t pair = 16 * static_cast<unsigned char>(text[2 * k]) + static_cast<unsigned char>(text[2 * k + 1]) - 1105;
    const int32_t v = Mod256(pair - static_cast<int64_t>(k + 1) - game_id);
    // Bytes 4 to 15 are read but discarded.
    if (k < 4) {
      score |= static_cast<uint32_t>(v) << (8 * k);
    } else if (k >= 16) {
      entry.name += static_cast<char>(v);
    }
  }
  entry.score = static_cast<int32_t>(score);
  return entry;
}

// Key and name are joined with a backslash and searched linearly, so "a\b" with "c" and "a" with
// "b\c" are the same entry.
std::optional<std::string> CMemoryScoreStore::Read(const std::string& key, const std::string& name) {
  const std::string full = key + "\\" + name;
  for (const auto& [k, v] : values_)
    if (k == full) return v;
  return std::nullopt;
}

// Overwrites a matching entry in place, otherwise appends one; always reports success.
bool CMemoryScoreStore::Write(const std::string& key, const std::string& name, const std::string& value) {
  const std::string full = key + "\\" + name;
  for (auto& [k, v] : values_) {
    if (k == full) {
      v = value;
      return true;
    }
  }
  values_.emplace_back(full, value);
  return true;
}

// Opens the store at most once; if open_ is empty or gives null, every later read and write goes
// to the in-memory fallback for the life of this object.
platform::IRegistryStore* CRegistryScoreStore::Store() {
  if (!opened_) {
    opened_ = true;
    if (open_) store_ = open_();
  }
  return store_;
}

std::optional<std::string> CRegistryScoreStore::Read(const std::string& key, const std::string& name) {
  platform::IRegistryStore* store = Store();
  if (!store) return fallback_.Read(key, name);
  const std::optional<platform::RegistryValue> value = store->Read(kCurrentUserRoot, key, name);
  // A value stored under the name in a non-string form reads as absent.
  const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
  if (!text) return std::nullopt;
  return *text;
}

bool CRegistryScoreStore::Write(const std::string& key, const std::string& name, const std::string& value) {
  platform::IRegistryStore* store = Store();
  return store ? store->Write(kCurrentUserRoot, key, name, value) : fallback_.Write(key, name, value);
}

std::string TScoreTable::Key() const { return "\\Software\\Brixel\\Scores\\" + std::to_string(game_id_); }

// A rank outside 1..kScoreRanks, or one never written, reads as an empty entry with score 0.
RScoreEntry TScoreTable::Get(int32_t rank) const {
  if (rank < 1 || rank > kScoreRanks) return {};
  const std::optional<std::string> text = store_.Read(Key(), RankName(rank));
  if (!text) return {};
  return DecodeScoreEntry(*text, game_id_);
}

void TScoreTable::Set(int32_t rank, const RScoreEntry& entry) {
  if (rank < 1 || rank > kScoreRanks) return;
  store_.Write(Key(), RankName(rank), EncodeScoreEntry(entry, game_id_));
}

void TScoreTable::Clear() {
  for (int32_t rank = 1; rank <= kScoreRanks; ++rank) Set(rank, {});
}

// Scans from the top for the first row with a lower score, so a tie goes below the existing equal
// scores. The rows below move down one, bottom first, from the copy read at the start, and the
// last row is dropped. Example: with scores 100 and 50, inserting 70 returns 2. Returns -1 when no
// row is lower.
int32_t TScoreTable::Insert(const std::string& name, int32_t score) {
  std::array<RScoreEntry, kScoreRanks> rows = All();
  for (int32_t rank = 1; rank <= kScoreRanks; ++rank) {
    if (rows[static_cast<size_t>(rank - 1)].score >= score) continue;
    for (int32_t moved = kScoreRanks - 1; moved >= rank; --moved) Set(moved + 1, rows[static_cast<size_t>(moved - 1)]);
    Set(rank, {name, score});
    return rank;
  }
  return -1;
}

std::array<RScoreEntry, kScoreRanks> TScoreTable::All() const {
  std::array<RScoreEntry, kScoreRanks> rows;
  for (int32_t rank = 1; rank <= kScoreRanks; ++rank) rows[static_cast<size_t>(rank - 1)] = Get(rank);
  return rows;
}

}  // namespace brixel::system

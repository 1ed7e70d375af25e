// Locating, scrambling and substituting the game data; see Game_Container.h.
#include "data/Game_Container.h"

#include <algorithm>
#include <numeric>

namespace brixel::data {

bool LocateGameData(CStream& stream) {
  for (size_t candidate = kFirstMarkOffset; candidate <= stream.Size(); candidate += kMarkStep) {
    stream.Seek(candidate);
    if (stream.ReadInt() == kGameDataMark) return true;
  }
  return false;
}

size_t MarkOffsetAfter(size_t runner_size) {
  if (runner_size <= kFirstMarkOffset) return kFirstMarkOffset;
  size_t steps = (runner_size - kFirstMarkOffset + kMarkStep - 1) / kMarkStep;
  return kFirstMarkOffset + steps * kMarkStep;
}

namespace {

PermutationTable Inverse(const PermutationTable& table) {
  PermutationTable inverse{};
  for (int i = 0; i < 256; ++i) inverse[table[i]] = static_cast<uint8_t>(i);
  return inverse;
}

size_t SwapPartner(size_t i, const PermutationTable& table) {
  size_t shift = table[i % 256];
  return i >= shift ? i - shift : 0;
}

}  // namespace

void Unscramble(std::vector<uint8_t>& bytes, const PermutationTable& table) {
  const PermutationTable inverse = Inverse(table);
  uint8_t* b = bytes.data();
  const size_t n = bytes.size();
  // Downward, so b[i - 1] still holds its stored byte when b[i] is computed.
  for (size_t i = n; i-- > 1;) b[i] = static_cast<uint8_t>(inverse[b[i]] - b[i - 1] - i);
  // Then the swaps, downward too; the partner lies at most 255 bytes back.
  for (size_t i = n; i-- > 0;) {
    const size_t shift = table[i & 255];
    const size_t j = i >= shift ? i - shift : 0;
    const uint8_t t = b[i];
    b[i] = b[j];
    b[j] = t;
  }
}

void Scramble(std::vector<uint8_t>& b, const PermutationTable& table) {
  for (size_t i = 0; i < b.size(); ++i) std::swap(b[i], b[SwapPartner(i, table)]);
  // Upward: each stored byte depends on the stored byte before it.
  for (size_t i = 1; i < b.size(); ++i)
    b[i] = table[static_cast<uint8_t>(b[i] + b[i - 1] + i)];
}

CStream ReadScrambledBody(CStream& stream) {
  int32_t skip_a = stream.ReadCount(4);
  int32_t skip_b = stream.ReadCount(4);
  stream.Seek(stream.Position() + static_cast<size_t>(skip_a) * 4);
  PermutationTable table{};
  stream.ReadBytes(table.data(), table.size());
  if (static_cast<size_t>(skip_b) > stream.Remaining() / 4) throw StreamError("count larger than the data that remains");
  stream.Seek(stream.Position() + static_cast<size_t>(skip_b) * 4);
  int32_t length = stream.ReadCount(1);
  CStream body(stream.ReadBytes(static_cast<size_t>(length)));
  Unscramble(body.Bytes(), table);
  body.Seek(0);
  return body;
}

void WriteScrambledBody(CStream& stream, const CStream& body, std::mt19937& random) {
  std::uniform_int_distribution<int32_t> skip(0, 40);
  std::uniform_int_distribution<int32_t> filler;
  PermutationTable table{};
  std::iota(table.begin(), table.end(), uint8_t{0});
  std::shuffle(table.begin(), table.end(), random);
  const int32_t skip_a = skip(random);
  const int32_t skip_b = skip(random);
  stream.WriteInt(skip_a);
  stream.WriteInt(skip_b);
  for (int32_t i = 0; i < skip_a; ++i) stream.WriteInt(filler(random));
  stream.WriteBytes(table.data(), table.size());
  for (int32_t i = 0; i < skip_b; ++i) stream.WriteInt(filler(random));
  std::vector<uint8_t> bytes = body.Bytes();
  Scramble(bytes, table);
  stream.WriteInt(static_cast<int32_t>(bytes.size()));
  stream.WriteBytes(bytes);
}

namespace {

// The table F of the seeded substitution: byte value F[i] is stored for i.
PermutationTable SubstitutionTable(int32_t seed) {
  int32_t s = seed % 250 + 6;
  int32_t t = seed / 250;
  if (s < 0) s += 256;
  if (t < 0) t += 256;
  PermutationTable f{};
  std::iota(f.begin(), f.end(), uint8_t{0});
  for (int64_t i = 1; i <= 10000; ++i) {
    // A seed far below zero leaves t negative even after the correction, and a
    // truncating remainder would then reach outside the table: take the
    // remainder into 0..253 instead, which is the same for every other seed.
    int64_t r = (i * s + t) % 254;
    if (r < 0) r += 254;
    int64_t j = r + 1;
    std::swap(f[static_cast<size_t>(j)], f[static_cast<size_t>(j + 1)]);
  }
  return f;
}

void Substitute(CStream& stream, int32_t start, int32_t length, const PermutationTable& map) {
  auto& bytes = stream.Bytes();
  size_t from = static_cast<size_t>(std::max(start, 0));
  size_t to = length < 1 ? bytes.size() : std::min(bytes.size(), from + static_cast<size_t>(length));
  for (size_t i = from; i < to; ++i) bytes[i] = map[bytes[i]];
}

}  // namespace

void SeededSubstitution(CStream& stream, int32_t seed, int32_t start, int32_t length) {
  Substitute(stream, start, length, Inverse(SubstitutionTable(seed)));
}

void SeededSubstitutionEncode(CStream& stream, int32_t seed, int32_t start, int32_t length) {
  Substitute(stream, start, length, SubstitutionTable(seed));
}

}  // namespace brixel::data

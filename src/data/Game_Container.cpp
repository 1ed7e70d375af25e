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

bool LocateGameDataWithVersion(CStream& stream, int32_t version) {
  for (size_t candidate = kFirstMarkOffset; candidate + 8 <= stream.Size(); candidate += kMarkStep) {
    stream.Seek(candidate);
    if (stream.ReadInt() != kGameDataMark) continue;
    if (stream.ReadInt() == version) {
      stream.Seek(candidate + 4);
      return true;
    }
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

void Scramble(std::vector<uint8_t>& b, const PermutationTable& table) {
  for (size_t i = 0; i < b.size(); ++i) std::swap(b[i], b[SwapPartner(i, table)]);
  // Upward: each stored byte depends on the stored byte before it.
  for (size_t i = 1; i < b.size(); ++i)
    b[i] = table[static_cast<uint8_t>(b[i] + b[i - 1] + i)];
}

namespace {

struct BodyFraming {
  PermutationTable table{};
  size_t length = 0;  // the scrambled bytes follow at the stream's position
};

BodyFraming ReadBodyFraming(CStream& stream) {
  BodyFraming framing;
  int32_t skip_a = stream.ReadCount(4);
  int32_t skip_b = stream.ReadCount(4);
  stream.Seek(stream.Position() + static_cast<size_t>(skip_a) * 4);
  stream.ReadBytes(framing.table.data(), framing.table.size());
  if (static_cast<size_t>(skip_b) > stream.Remaining() / 4) throw StreamError("count larger than the data that remains");
  stream.Seek(stream.Position() + static_cast<size_t>(skip_b) * 4);
  framing.length = static_cast<size_t>(stream.ReadCount(1));
  return framing;
}

}  // namespace

CStream ReadScrambledBody(CStream& stream) {
  const BodyFraming framing = ReadBodyFraming(stream);
  CStream body(stream.ReadBytes(framing.length));
  Unscramble(body.Bytes(), framing.table);
  body.Seek(0);
  return body;
}

CStream TakeScrambledBody(CStream& stream) {
  const BodyFraming framing = ReadBodyFraming(stream);
  const size_t start = stream.Position();
  std::vector<uint8_t> bytes = std::move(stream.Bytes());
  stream.Clear();
  // Unscrambled to the front of the same memory, then cut to the body.
  Unscramble(bytes.data() + start, bytes.data(), framing.length, framing.table);
  bytes.resize(framing.length);
  return CStream(std::move(bytes));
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

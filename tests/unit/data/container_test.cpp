// Locating the game data, the body scrambling and the seeded substitution.
#include <gtest/gtest.h>

#include <numeric>

#include "data/Game_Container.h"

using namespace brixel::data;

namespace {

PermutationTable Shifted() {
  PermutationTable t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i + 1);
  return t;
}

}  // namespace

TEST(Container, UnscrambleFollowsBothPasses) {
  // Worked by hand with T[i] = i + 1: pass one gives 10, 8, 7; pass two swaps
  // index 2 with 0, then 1 with 0.
  std::vector<uint8_t> bytes = {10, 20, 30};
  Unscramble(bytes, Shifted());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{8, 7, 10}));

  std::vector<uint8_t> one = {200};  // pass one is empty, pass two swaps byte 0 with itself
  Unscramble(one, Shifted());
  EXPECT_EQ(one, std::vector<uint8_t>{200});
}

TEST(Container, ScrambleIsTheExactInverse) {
  std::mt19937 random(7);
  PermutationTable table{};
  std::iota(table.begin(), table.end(), uint8_t{0});
  std::shuffle(table.begin(), table.end(), random);
  for (size_t length : {0, 1, 2, 255, 256, 257, 70000}) {
    std::vector<uint8_t> plain(length);
    for (auto& b : plain) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> bytes = plain;
    Scramble(bytes, table);
    Unscramble(bytes, table);
    EXPECT_EQ(bytes, plain) << length;
  }
}

TEST(Container, UnscrambleIntoLowerMemoryMatchesInPlace) {
  // The runner unscrambles the body to the front of the file's own memory:
  // the result must not depend on how far below the stored bytes it lands.
  std::mt19937 random(11);
  PermutationTable table{};
  std::iota(table.begin(), table.end(), uint8_t{0});
  std::shuffle(table.begin(), table.end(), random);
  for (size_t length : {0, 1, 2, 255, 256, 257, 513, 70000}) {
    std::vector<uint8_t> stored(length);
    for (auto& b : stored) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> expected = stored;
    Unscramble(expected, table);
    for (size_t gap : {0, 1, 3, 300}) {
      std::vector<uint8_t> memory(gap, 0xEE);
      memory.insert(memory.end(), stored.begin(), stored.end());
      Unscramble(memory.data() + gap, memory.data(), length, table);
      memory.resize(length);
      EXPECT_EQ(memory, expected) << "length " << length << ", gap " << gap;
    }
  }
}

TEST(Container, FastAndPortableUnscrambleAgree) {
  // The fast kernel works on 64-byte registers and 256-byte blocks: lengths
  // around those edges, tables with swaps of every reach (0 and 255 among
  // them), in place and into lower memory. Where the processor lacks the
  // instructions both runs take the portable kernel.
  std::mt19937 random(5);
  for (int t = 0; t < 4; ++t) {
    PermutationTable table{};
    std::iota(table.begin(), table.end(), uint8_t{0});
    if (t > 0) std::shuffle(table.begin(), table.end(), random);
    if (t == 3) std::reverse(table.begin(), table.end());
    for (size_t length : {511, 512, 513, 575, 767, 768, 1000, 4096, 65536 + 77}) {
      std::vector<uint8_t> stored(length);
      for (auto& b : stored) b = static_cast<uint8_t>(random());
      std::vector<uint8_t> expected(length);
      Unscramble(stored.data(), expected.data(), length, table, UnscrambleKernel::kPortable);
      for (size_t gap : {0, 1, 300}) {
        std::vector<uint8_t> memory(gap, 0xEE);
        memory.insert(memory.end(), stored.begin(), stored.end());
        Unscramble(memory.data() + gap, memory.data(), length, table, UnscrambleKernel::kFastest);
        memory.resize(length);
        EXPECT_EQ(memory, expected) << "table " << t << ", length " << length << ", gap " << gap;
      }
    }
  }
}

TEST(Container, BodyFramingRoundTrips) {
  std::mt19937 random(3);
  CStream body(std::vector<uint8_t>{1, 2, 3, 4, 5, 250});
  CStream file;
  WriteScrambledBody(file, body, random);
  file.WriteInt(1234);
  file.Seek(0);
  CStream back = ReadScrambledBody(file);
  EXPECT_EQ(back.Bytes(), body.Bytes());
  EXPECT_EQ(file.ReadInt(), 1234);

  // Taking the body unscrambles it in the file's memory and empties the file.
  file.Seek(0);
  CStream taken = TakeScrambledBody(file);
  EXPECT_EQ(taken.Bytes(), body.Bytes());
  EXPECT_EQ(taken.Position(), 0u);
  EXPECT_EQ(file.Size(), 0u);

  // A body longer than the bytes that remain is refused and leaves the file.
  CStream cut;
  WriteScrambledBody(cut, body, random);
  cut.Bytes().pop_back();
  const std::vector<uint8_t> before = cut.Bytes();
  cut.Seek(0);
  EXPECT_THROW(TakeScrambledBody(cut), StreamError);
  EXPECT_EQ(cut.Bytes(), before);
}

TEST(Container, MarkIsFoundOnlyAtCandidateOffsets) {
  for (size_t k : {0, 3}) {
    const size_t at = kFirstMarkOffset + k * kMarkStep;
    CStream file(std::vector<uint8_t>(at + 8, 0));
    file.Seek(at);
    file.WriteInt(kGameDataMark);
    ASSERT_TRUE(LocateGameData(file)) << k;
    EXPECT_EQ(file.Position(), at + 4);
  }
  CStream elsewhere(std::vector<uint8_t>(kFirstMarkOffset + 3 * kMarkStep + 8, 0));
  elsewhere.Seek(kFirstMarkOffset + 5);
  elsewhere.WriteInt(kGameDataMark);
  EXPECT_FALSE(LocateGameData(elsewhere));

  CStream small(std::vector<uint8_t>(1000, 0));
  EXPECT_FALSE(LocateGameData(small));
  // A file ending fewer than four bytes after a candidate fails while reading.
  CStream cut(std::vector<uint8_t>(kFirstMarkOffset + 2, 0));
  EXPECT_THROW(LocateGameData(cut), StreamError);
}

TEST(Container, MarkOffsetAfterRunner) {
  EXPECT_EQ(MarkOffsetAfter(0), kFirstMarkOffset);
  EXPECT_EQ(MarkOffsetAfter(kFirstMarkOffset), kFirstMarkOffset);
  EXPECT_EQ(MarkOffsetAfter(kFirstMarkOffset + 1), kFirstMarkOffset + kMarkStep);
  EXPECT_EQ(MarkOffsetAfter(kFirstMarkOffset + 3 * kMarkStep), kFirstMarkOffset + 3 * kMarkStep);
}

TEST(Container, SeededSubstitution) {
  std::vector<uint8_t> all(300);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
  for (int32_t seed : {0, 1, 249, 250, 123456, -1, -987654}) {
    CStream s(all);
    SeededSubstitutionEncode(s, seed, 1, -1);
    EXPECT_EQ(s.Bytes()[0], 0) << "outside the range";
    EXPECT_NE(s.Bytes(), all) << seed;
    SeededSubstitution(s, seed, 1, 0);
    EXPECT_EQ(s.Bytes(), all) << seed;
  }
  // Byte value 0 maps to itself whatever the seed.
  CStream zeros(std::vector<uint8_t>(16, 0));
  SeededSubstitution(zeros, 98765, 0, -1);
  EXPECT_EQ(zeros.Bytes(), std::vector<uint8_t>(16, 0));
  // A length limits the range.
  CStream part(all);
  SeededSubstitution(part, 5, 10, 3);
  EXPECT_EQ(std::vector<uint8_t>(part.Bytes().begin() + 13, part.Bytes().end()),
            std::vector<uint8_t>(all.begin() + 13, all.end()));
}

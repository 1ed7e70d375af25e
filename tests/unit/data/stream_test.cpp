// The primitive values of the game-data stream and their failure modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/Support_Stream.h"

using brixel::data::CStream;
using brixel::data::StreamError;
using brixel::data::TBitmap32;

namespace {

// Writes each value as an int32 and rewinds, so the test reads back from the first value.
CStream Ints(std::initializer_list<int32_t> values) {
  CStream s;
  for (int32_t v : values) s.WriteInt(v);
  s.Seek(0);
  return s;
}

// Each byte is its index times 37 plus 11, cut to eight bits (byte 0 is 11, byte 1 is 48, byte 7
// is 270 mod 256 = 14), so a byte read from the wrong place or order shows up in a comparison.
TBitmap32 Checker(int w, int h) {
  TBitmap32 image(w, h);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37 + 11);
  return image;
}

}  // namespace

// Each case stores one int32 and reads it as a bool: only values above zero read true, so -1 and
// INT32_MIN are false even though they are nonzero.
TEST(Stream, BoolIsTrueOnlyAboveZero) {
  struct Case {
    int32_t stored;
    bool value;
  };
  for (Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{2, true}, Case{INT32_MIN, false}}) {
    CStream s = Ints({c.stored});
    EXPECT_EQ(s.ReadBool(), c.value) << c.stored;
  }
  // Written bools come back as the ints 1 and 0, whatever values are accepted on reading.
  CStream w;
  w.WriteBool(true);
  w.WriteBool(false);
  w.Seek(0);
  EXPECT_EQ(w.ReadInt(), 1);
  EXPECT_EQ(w.ReadInt(), 0);
}

// A length of 0 or below reads as the empty string and consumes only its own four bytes, so the 77
// that follows must be the next int read.
TEST(Stream, EmptyAndNegativeStringsConsumeOnlyTheirLength) {
  for (int32_t length : {0, -1, -1000}) {
    CStream s = Ints({length, 77});
    EXPECT_EQ(s.ReadString(), "");
    EXPECT_EQ(s.ReadInt(), 77) << length;
  }
}

TEST(Stream, PrimitivesRoundTrip) {
  CStream s;
  s.WriteInt(-123456);
  s.WriteDouble(-0.1);
  // The explicit length keeps the literal's embedded NUL and the 0xFF byte, so the round trip
  // shows strings are counted by length, not ended by a NUL.
  s.WriteString(std::string("a\0b\xff", 4));
  s.Seek(0);
  EXPECT_EQ(s.ReadInt(), -123456);
  EXPECT_EQ(s.ReadDouble(), -0.1);
  EXPECT_EQ(s.ReadString(), std::string("a\0b\xff", 4));
  // Nothing is left after the string, so the three writes add no padding or terminator.
  EXPECT_EQ(s.Remaining(), 0u);
  // -123456 is 0xFFFE1DC0, so the first stored byte is its low byte 0xC0.
  EXPECT_EQ(s.Bytes()[0], 0xC0);  // little-endian
}

// Lengths and counts that claim more than the file holds are corruption, and
// must fail before anything is allocated for them.
TEST(Stream, ClaimsBeyondTheEndThrow) {
  // A label for the failure message and the read to attempt on a stream whose first value claims
  // far more than follows.
  struct Case {
    const char* what;
    std::function<void(CStream&)> read;
  };
  // The stream holds two ints, 8 bytes: the int case seeks to leave 2 of the 4 bytes it needs and
  // the double case 4 of 8, while the other cases read the 0x7FFFFFF0 as a length or count.
  const Case cases[] = {
      {"int", [](CStream& s) { s.Seek(s.Size() - 2), s.ReadInt(); }},
      {"double", [](CStream& s) { s.Seek(s.Size() - 4), s.ReadDouble(); }},
      {"string", [](CStream& s) { s.ReadString(); }},
      {"raw block", [](CStream& s) { s.ReadRawBlock(); }},
      {"compressed block", [](CStream& s) { s.ReadCompressedBlock(); }},
      {"count", [](CStream& s) { s.ReadCount(4); }},
  };
  for (const Case& c : cases) {
    // 0x7FFFFFF0 is close to INT32_MAX, yet only one int of 4 bytes follows it, so every claim
    // runs past the end.
    CStream s = Ints({0x7FFFFFF0, 1});
    EXPECT_THROW(c.read(s), StreamError) << c.what;
  }
  // A negative raw-block length is refused, unlike a negative string length, which reads as empty.
  CStream negative = Ints({-5});
  EXPECT_THROW(negative.ReadRawBlock(), StreamError);
}

TEST(Stream, CompressedBlocksRoundTripAndRejectDamage) {
  std::vector<uint8_t> content(100000);
  // The ^ binds after % and >>, so each byte is (i % 251) ^ (i >> 9); for i = 1000 that is 247 ^ 1
  // = 246, a pattern that repeats enough to compress without being uniform.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i % 251 ^ i >> 9);
  CStream s;
  s.WriteCompressedBlock(CStream(content));
  // The int after the block checks that reading the block consumed exactly its bytes and no more.
  s.WriteInt(42);
  s.Seek(0);
  EXPECT_EQ(s.ReadCompressedBlock().Bytes(), content);
  EXPECT_EQ(s.ReadInt(), 42);

  // The copy shares nothing with s; byte 10 sits six bytes into the packed data, after the
  // four-byte length.
  CStream damaged = s;
  damaged.Bytes()[10] ^= 0x5A;
  damaged.Seek(0);
  EXPECT_THROW(damaged.ReadCompressedBlock(), StreamError);

  // A block cut short inside the zlib stream.
  CStream cut;
  // The block is stored as an int32 length followed by that many packed bytes; giving the true
  // length of the half kept means the failure has to come from inflating, not from a length past
  // the end.
  std::vector<uint8_t> packed = brixel::data::Deflate(content.data(), content.size());
  cut.WriteInt(static_cast<int32_t>(packed.size() / 2));
  cut.WriteBytes(packed.data(), packed.size() / 2);
  cut.Seek(0);
  EXPECT_THROW(cut.ReadCompressedBlock(), StreamError);
}

// Every way a compressed block is inflated (whole into a fresh or a reused
// buffer, or opened and read as it is inflated) takes the same blocks and
// refuses the others with the same message.
TEST(Stream, CompressedBlocksInflateOrNameTheirFault) {
  using brixel::data::CBlockInflater;
  using brixel::data::kMaxInflatedBytes;
  // The same 100000-byte pattern as the round-trip test, (i % 251) ^ (i >> 9).
  std::vector<uint8_t> content(100000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i % 251 ^ i >> 9);
  const auto packed = [](const std::vector<uint8_t>& bytes) {
    return brixel::data::Deflate(bytes.data(), bytes.size());
  };
  const std::vector<uint8_t> good = packed(content);
  // Copies the good block with one byte flipped by the mask.
  const auto changed = [&](size_t at, uint8_t mask) {
    std::vector<uint8_t> bytes = good;
    bytes[at] ^= mask;
    return bytes;
  };
  // content is compared only when error is null; limit defaults to kMaxInflatedBytes and is
  // lowered only by the two limit cases.
  struct Case {
    const char* name;
    std::vector<uint8_t> packed;
    std::vector<uint8_t> content;  // when it inflates
    const char* error;             // when it does not
    size_t limit = kMaxInflatedBytes;
  };
  // Five bytes after the end of the zlib stream are ignored: that case still expects the full
  // content.
  std::vector<uint8_t> trailed = good;
  trailed.insert(trailed.end(), {1, 2, 3, 4, 5});
  // With a limit of 4096, 4096 bytes inflate and 4097 are refused, so the limit is inclusive.
  const std::vector<uint8_t> at_limit(4096, 7), over_limit(4097, 7);
  const Case cases[] = {
      {"a good block", good, content, nullptr},
      {"a block of nothing", packed({}), {}, nullptr},
      {"bytes after the stream's end", trailed, content, nullptr},
      {"a block exactly at the limit", packed(at_limit), at_limit, nullptr, 4096},
      {"a block one byte over the limit", packed(over_limit), {}, "compressed block too large", 4096},
      {"a block cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), {},
       "compressed block cut short"},
      {"a block without its checksum", std::vector<uint8_t>(good.begin(), good.end() - 4), {},
       "compressed block cut short"},
      {"no compressed bytes", {}, {}, "compressed block cut short"},
      {"a damaged checksum", changed(good.size() - 1, 1), {}, "damaged compressed block"},
      {"a damaged header", changed(0, 0x10), {}, "damaged compressed block"},
      {"damaged bytes in the stream", changed(good.size() / 3, 0xA5), {}, "damaged compressed block"},
  };
  // Each way's result as bytes or an error message, so every way can be compared on both.
  struct Outcome {
    std::vector<uint8_t> content;
    std::string error;
  };
  // Only StreamError becomes a message; any other exception leaves the lambda and fails the test.
  const auto outcome = [](const std::function<std::vector<uint8_t>()>& inflate) {
    try {
      return Outcome{inflate(), ""};
    } catch (const StreamError& e) {
      return Outcome{{}, e.what()};
    }
  };
  for (const Case& c : cases) {
    // A null error becomes "", the error text a successful inflate reports.
    const std::string expected_error = c.error ? c.error : "";
    std::vector<std::pair<std::string, Outcome>> ways;
    ways.emplace_back("whole, fresh buffer", outcome([&] {
                        std::vector<uint8_t> out;
                        brixel::data::InflateInto(c.packed.data(), c.packed.size(), out, c.limit);
                        return out;
                      }));
    ways.emplace_back("whole, reused buffer", outcome([&] {
                        // The buffer has room for 300000 bytes and 20 stale 0xEE bytes, so the
                        // result must be exactly the block's bytes, not the block appended to or
                        // overlaid on old content.
                        std::vector<uint8_t> out(300000, 0xEE);
                        out.resize(20);
                        brixel::data::InflateInto(c.packed.data(), c.packed.size(), out, c.limit);
                        return out;
                      }));
    // Opening takes its own whole limit and not c.limit, so the two small-limit cases would not be
    // refused this way and are left to the whole-buffer ways.
    if (c.limit == kMaxInflatedBytes) {
      // A second run with a whole limit of 64 bytes, far below the 100000-byte content, must give
      // the same bytes and the same errors as the default limit.
      for (size_t whole_limit : {brixel::data::kWholeBlockBytes, size_t{64}}) {
        ways.emplace_back("opened, whole limit " + std::to_string(whole_limit), outcome([&] {
                            CStream s;
                            // Lays the block out as the stream stores it: an int32 length, then
                            // the packed bytes.
                            s.WriteInt(static_cast<int32_t>(c.packed.size()));
                            s.WriteBytes(c.packed);
                            s.Seek(0);
                            CStream block;
                            CBlockInflater inflater;
                            s.OpenCompressedBlock(block, inflater, whole_limit);
                            // For refused blocks content is empty and nothing is read, so their
                            // error must come from opening or closing the block.
                            std::vector<uint8_t> out(c.content.size());
                            block.ReadBytes(out.data(), out.size());
                            block.CloseCompressedBlock();
                            return out;
                          }));
      }
    }
    // Every way must match the expected error, and for accepted blocks the expected bytes, with
    // the case and way named on failure.
    for (const auto& [way, got] : ways) {
      EXPECT_EQ(got.error, expected_error) << c.name << ", " << way;
      if (!c.error) {
        EXPECT_EQ(got.content, c.content) << c.name << ", " << way;
      }
    }
  }
}

TEST(Stream, CompressedBlocksReuseTheBufferOfTheLastOne) {
  // A reader inflates every block of a section into the same buffer: a
  // smaller block after a larger one must hold only its own bytes, and a
  // larger one after it all of its own.
  auto content = [](size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    // The seed and the i >> 8 term make each block's bytes differ from its neighbours', so
    // leftovers of a previous block would not compare equal.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
  };
  // Sizes shrink from 300000 to 10 and 0 and then grow to 700000, the orders the comment above
  // requires.
  const std::vector<std::vector<uint8_t>> blocks = {content(300000, 1), content(10, 2), content(0, 3),
                                                     content(700000, 4), content(40000, 5)};
  CStream s;
  for (const auto& b : blocks) s.WriteCompressedBlock(CStream(b));
  s.Seek(0);
  // One block stream is reused for every read, as the comment above describes.
  CStream block;
  for (const auto& b : blocks) {
    s.ReadCompressedBlock(block);
    EXPECT_EQ(block.Bytes(), b);
    // After each read the block is rewound to its start.
    EXPECT_EQ(block.Position(), 0u);
  }
}

TEST(Stream, PackedBoolsFollowTheBoolRule) {
  // Each stored int32 is one bit: set only when the value is above zero,
  // whatever its low byte (256 is true, -1 and INT32_MIN false). 37 values
  // cover a full group of sixteen and a tail that ends inside a byte.
  const int32_t pattern[] = {0, 1, -1, 2, 256, INT32_MIN, INT32_MAX, 0x01000000, -256};
  std::vector<int32_t> stored;
  // Because 5 and 9 share no factor, i * 5 % 9 runs through all nine pattern values in every nine
  // entries.
  for (size_t i = 0; i < 37; ++i) stored.push_back(pattern[(i * 5) % 9]);
  CStream s;
  for (int32_t v : stored) s.WriteInt(v);
  // The 77 marks where the 37 values end, so the read must consume exactly 37 ints.
  s.WriteInt(77);
  s.Seek(0);
  // 37 bits need five bytes; all start as 0xFF so any bit the read leaves unset would show.
  std::vector<uint8_t> bits(5, 0xFF);  // stale bits must not survive
  s.ReadPackedBools(bits.data(), stored.size());
  EXPECT_EQ(s.ReadInt(), 77);
  // Bit i is stored in byte i / 8 at bit i % 8, low bit first: value 10 goes to byte 1, bit 2.
  for (size_t i = 0; i < stored.size(); ++i)
    EXPECT_EQ((bits[i / 8] >> (i % 8)) & 1, stored[i] > 0 ? 1 : 0) << "value " << i << " = " << stored[i];
  // Values 32 to 36 fill bits 0 to 4 of byte 4; bits 5 to 7 lie past the count and must be
  // cleared.
  EXPECT_EQ(bits[4] >> 5, 0) << "bits past the count stay clear";

  // Written back, every bit is the bool 1 or 0.
  CStream out;
  // Each bit is written back as a full int32 of 1 or 0.
  out.WritePackedBools(bits.data(), stored.size());
  out.Seek(0);
  for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(out.ReadInt(), stored[i] > 0 ? 1 : 0);
  EXPECT_EQ(out.Remaining(), 0u);

  // More bools than the bytes that remain.
  CStream short_stream;
  short_stream.WriteInt(1);
  short_stream.Seek(0);
  // Two bools need eight bytes but the stream holds four, so the read throws.
  EXPECT_THROW(short_stream.ReadPackedBools(bits.data(), 2), StreamError);
}

TEST(Stream, Image32) {
  CStream s;
  s.WriteImage32(Checker(3, 2));
  // A width of 0 with a height of 5.
  s.WriteImage32(TBitmap32(0, 5));
  s.WriteInt(99);
  s.Seek(0);
  TBitmap32 a, b;
  ASSERT_TRUE(s.ReadImage32(a));
  EXPECT_EQ(a, Checker(3, 2));
  ASSERT_TRUE(s.ReadImage32(b));  // width 0: no block follows the height
  EXPECT_EQ(b.width, 0);
  EXPECT_EQ(s.ReadInt(), 99);

  // Each list is version, width, height, then a block length and its bytes; version 799 is refused
  // with false rather than an exception.
  CStream wrong_version = Ints({799, 1, 1, 4, 0});
  EXPECT_FALSE(wrong_version.ReadImage32(a));
  // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes, but the block holds only one int of 4.
  CStream short_pixels = Ints({800, 2, 2, 4, 0});  // 16 bytes needed, 4 stored
  EXPECT_FALSE(short_pixels.ReadImage32(a));
}

TEST(Stream, BitmapRoundTripsAndUndecodableReadsAsAbsent) {
  CStream s;
  s.WriteBitmap(Checker(5, 3));
  s.WriteBitmap(std::nullopt);
  s.WriteBool(true);
  // Built by hand as a present flag and a compressed block whose bytes begin with "BM" but cannot
  // be decoded; it reads as absent, and the 7 after it shows the block was still consumed.
  s.WriteCompressedBlock(CStream(std::vector<uint8_t>{'B', 'M', 1, 2, 3}));
  s.WriteInt(7);
  s.Seek(0);
  auto image = s.ReadBitmap();
  ASSERT_TRUE(image);
  EXPECT_EQ(*image, Checker(5, 3));
  EXPECT_FALSE(s.ReadBitmap());
  EXPECT_FALSE(s.ReadBitmap());
  EXPECT_EQ(s.ReadInt(), 7);
}

TEST(Stream, BmpDecoderReadsBottomUp24BitFiles) {
  // 2 x 2, 24 bits, rows padded to 4 bytes, bottom row first.
  std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                              1,   0,   24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Two pixel rows of 3 bytes per pixel, each padded from 6 to 8 bytes; the first row in the file
  // is the bottom row of the image.
  for (uint8_t b : {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}) bmp.push_back(b);
  auto image = brixel::data::DecodeBmp(bmp);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 2);
  const uint8_t top_left[] = {7, 8, 9, 255};
  const uint8_t bottom_right[] = {4, 5, 6, 255};
  // The top-left pixel comes from the second stored row, its three bytes kept in order, with alpha
  // set to 255.
  EXPECT_EQ(0, memcmp(image->Pixel(0, 0), top_left, 4));
  EXPECT_EQ(0, memcmp(image->Pixel(1, 1), bottom_right, 4));
}

TEST(Stream, HexTextBothWays) {
  // ToHex writes two uppercase digits per byte, with no separators.
  CStream s(std::vector<uint8_t>{0x00, 0xAB, 0x7F, 0x10});
  EXPECT_EQ(s.ToHex(), "00AB7F10");
  CStream back;
  back.WriteInt(5);
  // FromHex takes lower or upper case digits, replaces the int written before, and leaves the
  // position at 0.
  back.FromHex("00ab7F10");
  EXPECT_EQ(back.Bytes(), s.Bytes());
  EXPECT_EQ(back.Position(), 0u);
}

// Compressed blocks read as they are inflated: a record read from a block too
// large to inflate whole must load, or fail, exactly as from a whole block.
// The readers here shrink the whole-block limit so that small records take
// the inflating path, refilling a few bytes at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "data/Background_Class.h"
#include "data/Sprite_Class.h"
#include "record_test_util.h"

namespace brixel::data {
namespace {

using test::FilledImage;

// A read either loads (Compressed returns true), is refused (it returns false), or throws
// StreamError.
enum class Outcome { kLoaded, kRefused, kThrows };

// Lets EXPECT_EQ print outcomes by name when they differ.
std::ostream& operator<<(std::ostream& out, Outcome outcome) {
  return out << (outcome == Outcome::kLoaded ? "loaded" : outcome == Outcome::kRefused ? "refused" : "throws");
}

// The content of an entry: exists, name, record.
template <class Record>
std::vector<uint8_t> Entry(Record record) {
  // ReadEntry reads these fields back in the same order and refuses the entry unless the flag is
  // true and the name matches.
  CStream entry;
  RecordWriter io(entry);
  bool exists = true;
  std::string name = "spr_entry";
  io.Bool(exists);
  io.String(name);
  record.Transfer(io);
  return entry.Bytes();
}

// Fixes the template to CSprite for the case table's lambdas.
std::vector<uint8_t> SpriteEntry(const CSprite& sprite) { return Entry(sprite); }

// A stream holding one compressed block of `packed` bytes, then a marker.
CStream BlockStream(const std::vector<uint8_t>& packed) {
  // The block is its byte count as an int, then the bytes; the stream is rewound so ReadEntry
  // starts at the count.
  CStream s;
  s.WriteInt(static_cast<int32_t>(packed.size()));
  s.WriteBytes(packed);
  s.WriteInt(4321);
  s.Seek(0);
  return s;
}

template <class Record>
Outcome ReadEntry(const std::vector<uint8_t>& packed, size_t whole_limit, Record& record) {
  CStream s = BlockStream(packed);
  RecordReader io(s, whole_limit);
  try {
    const bool ok = io.Compressed([&](auto& entry) {
      bool exists = false;
      std::string name;
      entry.Bool(exists);
      entry.String(name);
      return exists && name == "spr_entry" && record.Transfer(entry);
    });
    if (ok) {
      // Only a successful read checks the marker, proving the outer stream stands just past the
      // block.
      EXPECT_EQ(s.ReadInt(), 4321) << "the stream goes on after the block";
    }
    return ok ? Outcome::kLoaded : Outcome::kRefused;
  } catch (const StreamError&) {
    return Outcome::kThrows;
  }
}

// Origin 5, 6; frame f is filled with f * 90; there is one mask per frame when separate, else one;
// the pattern shifts by the mask's number m. Zero frames make no masks, and the bounding box is
// computed after the masks exist.
CSprite Sprite(int frames, int32_t w, int32_t h, bool separate) {
  CSprite sprite;
  sprite.x_origin = 5;
  sprite.y_origin = 6;
  for (int f = 0; f < frames; ++f) sprite.frames.push_back(FilledImage(w, h, static_cast<uint8_t>(f * 90)));
  sprite.separate_masks = separate;
  if (frames > 0)
    for (int m = 0; m < (separate ? frames : 1); ++m) {
      TMask mask(w, h);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) mask.Set(x, y, (x * 3 + y + m) % 4 == 0);
      mask.box = {0, 0, w - 1, h - 1};
      sprite.masks.push_back(mask);
    }
  sprite.ComputeBoundingBox();
  return sprite;
}

// Keeps only the first keep bytes, to end content or compressed bytes early.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

std::vector<uint8_t> Packed(const std::vector<uint8_t>& content) { return Deflate(content.data(), content.size()); }

// packed is built only when the case runs; expected is the outcome of a read with the full
// whole-block limit.
struct Case {
  const char* name;
  std::function<std::vector<uint8_t>()> packed;
  Outcome expected;
};

// Sizes: a 7 x 5 frame is 140 bytes of pixels; its mask 140 bytes of bools.
// An entry starts with 4 + 4 + 9 bytes, then the record's 16 before frames.
constexpr size_t kEntryHead = 4 + 4 + 9;
// The first frame's pixels follow the record's 16 bytes and the frame's own 16, so with kEntryHead
// at 17 they start at byte 49.
constexpr size_t kFirstPixels = kEntryHead + 16 + 16;
// Where a 7 x 5 sprite's frames end: its separate-masks bool.
constexpr size_t FramesEnd(size_t frames) { return kEntryHead + 16 + frames * (16 + 140); }

// Cuts are traced through these offsets: 49 + 70 = 119 ends halfway through the first frame's 140
// pixel bytes, and 49 + 140 + 16 + 3 = 208 is 3 bytes into the second frame's; FramesEnd(2) = 17 +
// 16 + 2 * 156 = 345. Cuts inside the frames are expected to be refused, cuts from there on to
// throw.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"several frames, separate masks", [] { return Packed(SpriteEntry(Sprite(3, 7, 5, true))); },
       Outcome::kLoaded},
      {"several frames, one mask", [] { return Packed(SpriteEntry(Sprite(4, 7, 5, false))); }, Outcome::kLoaded},
      {"zero frames", [] { return Packed(SpriteEntry(Sprite(0, 7, 5, true))); }, Outcome::kLoaded},
      {"a large frame", [] { return Packed(SpriteEntry(Sprite(2, 90, 70, true))); }, Outcome::kLoaded},
      {"a mask of another size than its frame",
       [] {
         CSprite sprite = Sprite(2, 7, 5, false);
         sprite.masks[0] = TMask(3, 9);
         sprite.masks[0].Set(2, 8, true);
         return Packed(SpriteEntry(sprite));
       },
       Outcome::kLoaded},
      {"content running on after the record",
       [] {
         std::vector<uint8_t> content = SpriteEntry(Sprite(2, 7, 5, true));
         content.insert(content.end(), 5000, 0xAB);
         return Packed(content);
       },
       Outcome::kLoaded},
      {"content ending inside the first frame",
       [] { return Packed(Cut(SpriteEntry(Sprite(2, 7, 5, true)), kFirstPixels + 70)); }, Outcome::kRefused},
      {"content ending inside the second frame",
       [] { return Packed(Cut(SpriteEntry(Sprite(2, 7, 5, true)), kFirstPixels + 140 + 16 + 3)); },
       Outcome::kRefused},
      {"content ending after the frames",
       [] { return Packed(Cut(SpriteEntry(Sprite(2, 7, 5, true)), FramesEnd(2))); },
       Outcome::kThrows},
      {"content ending inside a mask",
       [] { return Packed(Cut(SpriteEntry(Sprite(2, 7, 5, true)), FramesEnd(2) + 4 + 28 + 60)); },
       Outcome::kThrows},
      {"content ending inside the second mask",
       [] {
         const std::vector<uint8_t> whole = SpriteEntry(Sprite(2, 7, 5, true));
         return Packed(Cut(whole, whole.size() - 9));
       },
       Outcome::kThrows},
      {"a frame count larger than the content",
       [] {
         std::vector<uint8_t> content = SpriteEntry(Sprite(1, 7, 5, true));
         content[kEntryHead + 12] = 0xFF;  // the count's low byte: 255 frames
         return Packed(content);
       },
       Outcome::kThrows},
      {"a mask claiming more bits than the content",
       [] {
         std::vector<uint8_t> content = SpriteEntry(Sprite(1, 7, 5, true));
         content[FramesEnd(1) + 4 + 4 + 3] = 0x40;  // the mask width's high byte
         return Packed(content);
       },
       Outcome::kThrows},
      {"a wrong mask version after the frames",
       [] {
         std::vector<uint8_t> content = SpriteEntry(Sprite(2, 7, 5, true));
         content[FramesEnd(2) + 4] = 0x21;
         return Packed(content);
       },
       Outcome::kRefused},
      {"a wrong mask version, and the block cut later",
       [] {
         // The same wrong version alone is refused, yet once the compressed bytes are cut the read
         // is expected to throw.
         std::vector<uint8_t> content = SpriteEntry(Sprite(2, 7, 5, true));
         content[FramesEnd(2) + 4] = 0x21;
         const std::vector<uint8_t> packed = Packed(content);
         return Cut(packed, packed.size() - 6);
       },
       Outcome::kThrows},
      {"compressed bytes cut inside the frames",
       [] {
         const std::vector<uint8_t> packed = Packed(SpriteEntry(Sprite(3, 40, 30, true)));
         return Cut(packed, packed.size() / 4);
       },
       Outcome::kThrows},
      {"a damaged checksum",
       [] {
         std::vector<uint8_t> packed = Packed(SpriteEntry(Sprite(2, 7, 5, true)));
         // Flips one bit of the last compressed byte; the read must throw.
         packed.back() ^= 1;
         return packed;
       },
       Outcome::kThrows},
      {"damaged compressed bytes",
       [] {
         std::vector<uint8_t> packed = Packed(SpriteEntry(Sprite(3, 40, 30, true)));
         for (size_t i = packed.size() / 3; i < packed.size() / 3 + 8; ++i) packed[i] ^= 0xA5;
         return packed;
       },
       Outcome::kThrows},
      {"no compressed bytes", [] { return std::vector<uint8_t>(); }, Outcome::kThrows},
  };
  return cases;
}

// The whole-block read gives the reference outcome, checked against the table; each smaller limit
// forces the inflating path and must give that same outcome and, when loaded, a sprite equal to
// the whole-block one.
TEST(BlockStream, SpriteEntriesLoadOrFailAsFromWholeBlocks) {
  for (const Case& c : Cases()) {
    const std::vector<uint8_t> packed = c.packed();
    CSprite whole;
    const Outcome expected = ReadEntry(packed, kWholeBlockBytes, whole);
    EXPECT_EQ(expected, c.expected) << c.name;
    for (size_t limit : {size_t{64}, size_t{100}, size_t{1000}, size_t{4096}}) {
      CSprite streamed;
      EXPECT_EQ(ReadEntry(packed, limit, streamed), expected) << c.name << ", limit " << limit;
      if (expected == Outcome::kLoaded) {
        EXPECT_EQ(streamed, whole) << c.name << ", limit " << limit;
      }
    }
  }
}

// The pixels are stored as a raw block whose length claims 300 bytes more than the image; the
// loaded background must still equal the original, so the reader has to pass over those 300 bytes
// of 0x11.
TEST(BlockStream, BackgroundPixelsInflateStraightIntoTheImage) {
  CBackground background;
  background.image = FilledImage(300, 200, 77);
  CStream entry(Entry(background));
  // A raw block longer than the pixels: the rest is passed over.
  entry.Bytes().resize(entry.Size() - background.image.pixels.size());
  const int32_t stored_length = static_cast<int32_t>(background.image.pixels.size() + 300);
  // After the resize, the last 4 bytes of the entry are the block's length, written just before
  // the pixels.
  std::memcpy(entry.Bytes().data() + entry.Size() - 4, &stored_length, 4);
  entry.Bytes().insert(entry.Bytes().end(), background.image.pixels.begin(), background.image.pixels.end());
  entry.Bytes().insert(entry.Bytes().end(), 300, 0x11);
  const std::vector<uint8_t> packed = Packed(entry.Bytes());
  for (size_t limit : {size_t{64}, size_t{5000}, kWholeBlockBytes}) {
    CBackground loaded;
    EXPECT_EQ(ReadEntry(packed, limit, loaded), Outcome::kLoaded) << limit;
    EXPECT_EQ(loaded, background) << limit;
  }
  // Cut inside the pixels: refused, as a whole block refuses it.
  const std::vector<uint8_t> cut = Packed(Cut(entry.Bytes(), entry.Size() - 5000));
  for (size_t limit : {size_t{64}, size_t{5000}, kWholeBlockBytes}) {
    CBackground loaded;
    EXPECT_EQ(ReadEntry(cut, limit, loaded), Outcome::kRefused) << limit;
  }
}

// A limit of 100 makes every read below span several refills.
TEST(BlockStream, ReadsOfAnOpenedBlockAcrossRefills) {
  CStream content;
  content.WriteString(std::string(3000, 'q'));
  content.WriteInt(-7);
  for (int i = 0; i < 500; ++i) content.WriteDouble(i * 0.5);
  content.WriteBytes(std::vector<uint8_t>(20000, 9));
  content.WriteString("end");
  CStream s;
  s.WriteCompressedBlock(content);
  s.WriteInt(99);
  s.Seek(0);
  CBlockInflater inflater;
  CStream block;
  s.OpenCompressedBlock(block, inflater, 100);
  EXPECT_EQ(s.ReadInt(), 99) << "the outer stream is already past the block";
  EXPECT_EQ(block.ReadString(), std::string(3000, 'q'));
  EXPECT_EQ(block.ReadInt(), -7);
  EXPECT_EQ(block.ReadCount(8), 0);  // the first double's low word
  // The 4 bytes are the first double's high word, and 499 * 8 skips the other doubles.
  block.Skip(4 + 499 * 8);
  EXPECT_EQ(block.ReadBytes(20000), std::vector<uint8_t>(20000, 9));
  EXPECT_EQ(block.ReadString(), "end");
  // Nothing follows "end", so a further int throws, and closing the block afterwards must still
  // succeed.
  EXPECT_THROW(block.ReadInt(), StreamError);
  EXPECT_NO_THROW(block.CloseCompressedBlock());
}

}  // namespace
}  // namespace brixel::data

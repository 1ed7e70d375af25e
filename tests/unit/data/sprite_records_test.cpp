// Sprite, mask, background, path and font records, the sprite bounding box
// and the external sprite and background files.
#include <gtest/gtest.h>

#include "data/Background_Class.h"
#include "data/Font_Class.h"
#include "data/Path_Record.h"
#include "data/Sprite_File.h"
#include "record_test_util.h"

namespace brixel::data {
namespace {

using test::FilledImage;
using test::RoundTrip;
using test::Written;

// Box edges are inclusive, so {1, 0, 2, 1} sets a 2 by 2 block.
TMask BoxMask(int32_t w, int32_t h, RBox box) {
  TMask mask(w, h);
  mask.box = box;
  for (int32_t y = box.top; y <= box.bottom; ++y)
    for (int32_t x = box.left; x <= box.right; ++x) mask.Set(x, y, true);
  return mask;
}

TEST(SpriteRecord, RoundTripWithSeparateMasks) {
  CSprite sprite;
  sprite.x_origin = 3;
  sprite.y_origin = -2;
  sprite.frames = {FilledImage(4, 3, 255), FilledImage(4, 3, 0)};
  sprite.separate_masks = true;
  // The masks are given rather than generated, so frame 1 being fully clear does not matter here.
  sprite.masks = {BoxMask(4, 3, {1, 0, 2, 1}), BoxMask(4, 3, {0, 1, 3, 2})};
  CSprite loaded = RoundTrip(sprite);
  // Reading computes the bounding box, so the original needs it too before comparing: the union of
  // {1, 0, 2, 1} and {0, 1, 3, 2} is {0, 0, 3, 2}.
  sprite.ComputeBoundingBox();
  EXPECT_EQ(loaded, sprite);
  EXPECT_EQ(loaded.bounding_box, (RBox{0, 0, 3, 2}));
}

TEST(SpriteRecord, WithoutFramesStoresNoMasksAndHasAnEmptyBox) {
  CStream s;
  for (int32_t v : {800, 1, 2, 0, 1}) s.WriteInt(v);  // version, origin, 0 frames, separate masks
  s.Seek(0);
  CSprite sprite;
  ASSERT_TRUE(ReadRecord(s, sprite));
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_TRUE(sprite.masks.empty());
  EXPECT_EQ(sprite.bounding_box, RBox());
  // Separate masks is set, but with no frames no mask is read; a sprite without frames reports
  // width 1, not 0.
  EXPECT_EQ(sprite.Width(), 1);
}

TEST(SpriteRecord, SharedMaskIsStoredOnceForAllFrames) {
  CSprite sprite;
  // Five frames share one mask; all bytes being used with one mask loaded shows it is written
  // once, and the bounding box is that mask's box.
  sprite.frames.assign(5, FilledImage(2, 2, 255));
  sprite.masks = {BoxMask(2, 2, {0, 0, 1, 0})};
  CStream stream = Written(sprite);
  CSprite loaded;
  ASSERT_TRUE(ReadRecord(stream, loaded));
  EXPECT_EQ(stream.Remaining(), 0u);
  ASSERT_EQ(loaded.masks.size(), 1u);
  EXPECT_EQ(loaded.bounding_box, (RBox{0, 0, 1, 0}));
}

TEST(SpriteRecord, MaskBoxIsStoredLeftRightBottomTop) {
  CStream s;
  // Version, width 2, height 1, the box, then one int per pixel: 0, then 1.
  for (int32_t v : {800, 2, 1, /*left*/ 1, /*right*/ 1, /*bottom*/ 0, /*top*/ 0, 0, 1}) s.WriteInt(v);
  s.Seek(0);
  TMask mask;
  ASSERT_TRUE(ReadRecord(s, mask));
  EXPECT_EQ(mask.box, (RBox{1, 0, 1, 0}));
  EXPECT_FALSE(mask.At(0, 0));
  EXPECT_TRUE(mask.At(1, 0));
}

TEST(SpriteRecord, MaskBitsAreReadRowByRowAndWrittenBackAsStored) {
  // 7 x 5 bits: rows end inside bytes and the run crosses a group of sixteen.
  auto on = [](int32_t x, int32_t y) { return (x * 3 + y) % 4 == 0; };
  CStream s;
  // Version, width 7, height 5, then the box as left 0, right 6, bottom 4, top 0, followed by one
  // int per pixel.
  for (int32_t v : {800, 7, 5, 0, 6, 4, 0}) s.WriteInt(v);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) s.WriteInt(on(x, y) ? 1 : 0);
  const std::vector<uint8_t> stored = s.Bytes();
  s.Seek(0);
  TMask mask;
  ASSERT_TRUE(ReadRecord(s, mask));
  EXPECT_EQ(s.Remaining(), 0u);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(mask.At(x, y), on(x, y)) << x << "," << y;
  EXPECT_TRUE(mask.HasAllBits());
  TMask short_of_bits = mask;  // collisions leave such a mask unused
  // Dropping one packed element is enough for HasAllBits to fail.
  short_of_bits.packed.pop_back();
  EXPECT_FALSE(short_of_bits.HasAllBits());
  // Writing gives back the stored bytes exactly, one int per pixel in the same order.
  EXPECT_EQ(Written(mask).Bytes(), stored);
  EXPECT_EQ(RoundTrip(mask), mask);
}

TEST(SpriteRecord, BadDataIsRefused) {
  // A mask claiming more bits than the bytes that remain.
  CStream big;
  // 30000 by 30000 is 900,000,000 bits with nothing behind them; this overrun throws rather than
  // returning false.
  for (int32_t v : {800, 30000, 30000, 0, 0, 0, 0}) big.WriteInt(v);
  big.Seek(0);
  TMask mask;
  EXPECT_THROW(ReadRecord(big, mask), StreamError);
  // A frame count larger than the bytes that remain.
  CStream frames;
  // Origin 0, 0, then a million frames with no image data.
  for (int32_t v : {800, 0, 0, 1000000}) frames.WriteInt(v);
  frames.Seek(0);
  CSprite sprite;
  EXPECT_THROW(ReadRecord(frames, sprite), StreamError);
  // A frame image with a wrong version fails the record.
  CStream image;
  // One frame whose image starts with 799; a version mismatch is returned as false, not thrown.
  for (int32_t v : {800, 0, 0, 1, 799, 0, 0, 0}) image.WriteInt(v);
  image.Seek(0);
  EXPECT_FALSE(ReadRecord(image, sprite));
}

TEST(BackgroundRecord, RoundTripAndVersion) {
  CBackground background;
  background.image = FilledImage(3, 2, 128);
  EXPECT_EQ(RoundTrip(background), background);
  // The image inside carries 800; the record itself must be 710.
  CStream stream = Written(background);
  stream.Bytes()[0] = 0x20;  // 800 = 0x320
  stream.Bytes()[1] = 0x03;
  CBackground loaded;
  EXPECT_FALSE(ReadRecord(stream, loaded));
}

TEST(PathRecord, RoundTrip) {
  CPath path;
  path.kind = 1;
  path.closed = false;
  path.precision = 7;
  path.points = {{0, 0, 100}, {10.5, -3.25, 50}};
  EXPECT_EQ(RoundTrip(path), path);
}

TEST(FontRecord, RoundTripAlwaysHoldsAllGlyphs) {
  CFont font;
  font.font_name = "Arial";
  font.size = 14;
  font.bold = true;
  font.first_character = 65;
  font.last_character = 66;
  font.glyphs[65] = {0, 0, 5, 9, 6, 1};
  font.glyphs[66] = {5, 0, 4, 9, 5, 0};
  font.atlas_width = 9;
  font.atlas_height = 9;
  font.atlas.assign(81, 7);
  // Glyph values for all 256 characters are written although only 65 and 66 are set: 4 + 9 + 20 +
  // 6144 + 8 + 4 + 81 = 6270 bytes.
  CStream stream = Written(font);
  // Version, name, five fields, 256 x 6 glyph values, atlas size, raw block.
  EXPECT_EQ(stream.Size(), 4 + (4 + 5) + 5 * 4 + 256 * 6 * 4 + 8 + 4 + 81u);
  EXPECT_EQ(RoundTrip(font), font);
}

TEST(FontRecord, AtlasShorterThanItsSizeIsRefused) {
  CFont font;
  font.atlas_width = 4;
  font.atlas_height = 4;
  font.atlas.assign(16, 1);
  CStream stream = Written(font);
  // A raw block is a four-byte length followed by its bytes, so cutting 20 bytes removes the 16
  // atlas bytes and their length.
  stream.Bytes().resize(stream.Size() - 16 - 4);  // replace the raw block by a short one
  stream.Seek(stream.Size());
  // Three bytes for a 4 by 4 atlas that needs 16 makes the read return false.
  stream.WriteRawBlock(CStream(std::vector<uint8_t>(3, 1)));
  stream.Seek(0);
  CFont loaded;
  EXPECT_FALSE(ReadRecord(stream, loaded));
}

TEST(SpriteFile, GeneratesMasksFromTheStoredOptions) {
  CSprite sprite;
  sprite.x_origin = 1;
  sprite.frames = {FilledImage(4, 4, 255), FilledImage(4, 4, 255)};
  MaskOptions options;
  options.shape = MaskShape::kRectangle;
  options.separate_masks = true;
  options.box_kind = BoxKind::kManual;
  // Bottom 9 lies past the 4 by 4 image and is clamped to 3.
  options.manual_box = {1, 1, 2, 9};
  CStream file;
  WriteSpriteFile(file, sprite, options);
  file.Seek(0);
  CSprite loaded;
  // No masks are passed to WriteSpriteFile; the two that come back are generated while reading,
  // one per frame because separate masks is set.
  ASSERT_TRUE(ReadSpriteFile(file, loaded));
  EXPECT_EQ(loaded.frames, sprite.frames);
  EXPECT_EQ(loaded.x_origin, 1);
  ASSERT_EQ(loaded.masks.size(), 2u);
  EXPECT_EQ(loaded.masks[1].box, (RBox{1, 1, 2, 3}));  // clamped to the image
  EXPECT_EQ(loaded.bounding_box, (RBox{1, 1, 2, 3}));
}

TEST(SpriteFile, RefusalsLeaveOrEmptyTheSprite) {
  CSprite sprite;
  sprite.x_origin = 9;
  CStream no_mark(std::vector<uint8_t>{1, 2, 3, 4, 5});
  // Without the leading mark the file is refused before the sprite is touched.
  EXPECT_FALSE(ReadSpriteFile(no_mark, sprite));
  EXPECT_EQ(sprite.x_origin, 9);  // unchanged

  CStream block;
  block.WriteInt(700);
  CStream wrong_version;
  wrong_version.WriteInt(kResourceFileMark);
  // The mark matches, but the block inside starts with 700, a wrong version.
  wrong_version.WriteCompressedBlock(block);
  wrong_version.Seek(0);
  // Once the mark matches, the sprite is reset before the body is read, so a later failure leaves
  // it empty.
  EXPECT_FALSE(ReadSpriteFile(wrong_version, sprite));
  EXPECT_EQ(sprite.x_origin, 0);  // emptied first
}

TEST(SpriteFile, NamesAndBackgroundFiles) {
  // The extension check ignores case.
  EXPECT_TRUE(IsSpriteFileName("Hero.KVSPR"));
  EXPECT_FALSE(IsSpriteFileName("hero.png"));
  EXPECT_TRUE(IsBackgroundFileName("sky.kvbck"));
  CBackground background;
  background.image = FilledImage(2, 2, 255);
  CStream file;
  WriteBackgroundFile(file, background);
  file.Seek(0);
  CBackground loaded;
  // A background file round trips whole, the equality covering the image.
  ASSERT_TRUE(ReadBackgroundFile(file, loaded));
  EXPECT_EQ(loaded, background);
}

}  // namespace
}  // namespace brixel::data

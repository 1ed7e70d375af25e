// Mask generation: shapes, boxes, merged masks and the sprite bounding box.
#include <gtest/gtest.h>

#include <string>

#include "data/Sprite_Mask.h"
#include "record_test_util.h"

namespace brixel::data {
namespace {

// A frame drawn from rows of text: '#' opaque, '+' alpha 100, '.' clear.
TBitmap32 Frame(std::initializer_list<const char*> rows) {
  // Width comes from the first row, so every row must be as long; only the alpha byte of each
  // pixel is set.
  const int32_t h = static_cast<int32_t>(rows.size());
  const int32_t w = static_cast<int32_t>(std::string(*rows.begin()).size());
  TBitmap32 image(w, h);
  int32_t y = 0;
  for (const char* row : rows) {
    for (int32_t x = 0; x < w; ++x) image.Pixel(x, y)[3] = row[x] == '#' ? 255 : row[x] == '+' ? 100 : 0;
    ++y;
  }
  return image;
}

// Rows are written top to bottom, each closed by '/', so a 5 by 4 mask reads as four
// five-character groups.
std::string Bits(const TMask& mask) {
  std::string text;
  for (int32_t y = 0; y < mask.height; ++y) {
    for (int32_t x = 0; x < mask.width; ++x) text += mask.At(x, y) ? '#' : '.';
    text += '/';
  }
  return text;
}

// Defaults give an automatic box and tolerance 0.
MaskOptions Options(MaskShape shape, BoxKind box = BoxKind::kAutomatic, int32_t tolerance = 0) {
  MaskOptions o;
  o.shape = shape;
  o.box_kind = box;
  o.alpha_tolerance = tolerance;
  return o;
}

TEST(MaskGeneration, ShapesAndBoxes) {
  const TBitmap32 frame = Frame({".....", ".#+..", "..#..", "....."});
  struct Case {
    const char* name;
    MaskOptions options;
    RBox box;
    const char* bits;
  };
  MaskOptions manual = Options(MaskShape::kRectangle, BoxKind::kManual);
  // RBox runs left, top, right, bottom; on the 5 by 4 frame this box clamps to {0, 2, 4, 3}: left
  // -3 to 0, right 9 to 4, bottom 7 to 3.
  manual.manual_box = {-3, 2, 9, 7};
  // The '+' pixel has alpha 100 and drops out at tolerance 100, so a pixel must exceed the
  // tolerance; the box stays {1, 1, 2, 2} because the two '#' pixels span it alone.
  const Case cases[] = {
      {"precise", Options(MaskShape::kPrecise), {1, 1, 2, 2}, "...../.##../..#../...../"},
      {"precise above tolerance", Options(MaskShape::kPrecise, BoxKind::kAutomatic, 100), {1, 1, 2, 2},
       "...../.#.../..#../...../"},
      {"rectangle", Options(MaskShape::kRectangle), {1, 1, 2, 2}, "...../.##../.##../...../"},
      {"rectangle full", Options(MaskShape::kRectangle, BoxKind::kFullImage), {0, 0, 4, 3},
       "#####/#####/#####/#####/"},
      {"manual box clamped", manual, {0, 2, 4, 3}, "...../...../#####/#####/"},
      {"ellipse full", Options(MaskShape::kEllipse, BoxKind::kFullImage), {0, 0, 4, 3},
       ".###./#####/#####/.###./"},
      {"diamond full", Options(MaskShape::kDiamond, BoxKind::kFullImage), {0, 0, 4, 3},
       "..#../.###./.###./..#../"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMask mask = MakeMask(frame, c.options);
    EXPECT_EQ(mask.box, c.box);
    EXPECT_EQ(Bits(mask), c.bits);
  }
}

TEST(MaskGeneration, ClearFrameKeepsTheInvertedBoxAndNoBits) {
  TMask mask = MakeMask(Frame({"...", "..."}), Options(MaskShape::kRectangle));
  // The box comes back inverted: left 2 and top 1 are the last column and row of the 3 by 2 frame,
  // right and bottom are 0, and the rectangle draws nothing.
  EXPECT_EQ(mask.box, (RBox{2, 1, 0, 0}));
  EXPECT_EQ(Bits(mask), ".../.../");
}

TEST(MaskGeneration, MergedMasksUniteBoxesByShape) {
  CSprite sprite;
  sprite.frames = {Frame({"#....", "....."}), Frame({".....", "....#"})};
  // Without separate masks both frames share one mask holding the pixels of either, and the
  // sprite's box is their union, {0, 0, 4, 1}.
  GenerateMasks(sprite, Options(MaskShape::kPrecise));
  ASSERT_EQ(sprite.masks.size(), 1u);
  EXPECT_EQ(Bits(sprite.masks[0]), "#..../....#/");
  EXPECT_EQ(sprite.bounding_box, (RBox{0, 0, 4, 1}));

  // Regenerating replaces the mask; a rectangle fills the whole united box, here every pixel.
  GenerateMasks(sprite, Options(MaskShape::kRectangle));
  EXPECT_EQ(Bits(sprite.masks[0]), "#####/#####/");
}

TEST(MaskGeneration, SeparateMasksGiveTheUnionAsBoundingBox) {
  CSprite sprite;
  sprite.frames = {Frame({"....", ".#..", "...."}), Frame({"....", "....", "...#"})};
  MaskOptions options = Options(MaskShape::kPrecise);
  options.separate_masks = true;
  GenerateMasks(sprite, options);
  // One mask per frame, each with its own box; the first frame's lone pixel gives {1, 1, 1, 1},
  // and the sprite's box spans it and the second frame's pixel at (3, 2).
  ASSERT_EQ(sprite.masks.size(), 2u);
  EXPECT_EQ(sprite.masks[0].box, (RBox{1, 1, 1, 1}));
  EXPECT_EQ(sprite.bounding_box, (RBox{1, 1, 3, 2}));

  CSprite empty;
  // A sprite without frames gets no masks and a default RBox.
  GenerateMasks(empty, options);
  EXPECT_TRUE(empty.masks.empty());
  EXPECT_EQ(empty.bounding_box, RBox());
}

}  // namespace
}  // namespace brixel::data

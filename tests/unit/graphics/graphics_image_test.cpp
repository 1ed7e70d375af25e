// Image preparation on small images written out pixel by pixel (ARGB).
#include <gtest/gtest.h>

#include "graphics/Graphics_Image.h"
#include "graphics/render_fixture.h"

namespace brixel::graphics {
namespace {

using testing::ArgbAt;
using testing::Image;

std::vector<uint32_t> Pixels(const data::TBitmap32& image) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) pixels.push_back(ArgbAt(image, x, y));
  }
  return pixels;
}

TEST(ImagePreparation, TransparentColourIsTheBottomLeftPixelWithinTheTolerance) {
  data::TBitmap32 image = Image(3, 2, {0xFF102030, 0xFF0E2232, 0xFF0D2030,  //
                                       0xFF102030, 0xFFFFFFFF, 0x80102031});
  MakeColourTransparent(image, 2);
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0x00102030, 0x00102030, 0xFF0D2030,  //
                                                  0x00102030, 0xFFFFFFFF, 0x00102030}));
  data::TBitmap32 empty;
  MakeColourTransparent(empty, 5);  // nothing to key on, nothing happens
}

TEST(ImagePreparation, AlphaFromAnotherImageOverTheSharedArea) {
  data::TBitmap32 image = Image(2, 2, {0xFF000000, 0xFF000000, 0x80000000, 0xFF000000});
  const data::TBitmap32 mask = Image(1, 2, {0xFFFFFFFF, 0xFF808080});
  AlphaFromImage(image, mask);
  // 128 × 384 / 765 = 64.25, rounded down; the second column is outside the mask.
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0x40000000, 0xFF000000}));
}

TEST(ImagePreparation, SoftEdgesJudgeNeighboursBeforeTheChange) {
  data::TBitmap32 image = Image(4, 1, {0x00000000, 0x30000000, 0x1F000000, 0xFF000000});
  SoftenEdges(image);
  // The second pixel drops to 16; the third is too faint to lose anything and
  // the fourth has no transparent neighbour, even after the change.
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0x00000000, 0x10000000, 0x1F000000, 0xFF000000}));
}

TEST(ImagePreparation, TransparentPixelsTakeTheFirstOpaqueNeighboursColour) {
  data::TBitmap32 image = Image(3, 3, {0x00000000, 0xFF0000FF, 0x00000000,  //
                                       0xFFFF0000, 0x00000000, 0x00000000,  //
                                       0x00000000, 0x00000000, 0x8000FF00});
  FixTransparentColours(image);
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0x000000FF, 0xFF0000FF, 0x000000FF,  //
                                                  0xFFFF0000, 0x00FF0000, 0x0000FF00,  //
                                                  0x00FF0000, 0x0000FF00, 0x8000FF00}));
}

}  // namespace
}  // namespace brixel::graphics

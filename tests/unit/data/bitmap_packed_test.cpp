// Packed images: what goes in comes out, whole and band by band.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>

#include "data/Bitmap_Packed.h"

namespace brixel::data {
namespace {

using Fill = uint32_t (*)(int32_t x, int32_t y, std::mt19937& random);

// Each case gives an image size, the band size in bytes handed to Pack, and the function that
// paints each pixel; the name labels the test instance and is what PrintTo shows.
struct PackCase {
  std::string name;
  int32_t width, height;
  size_t band_bytes;
  Fill fill;
};

// gtest prints a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const PackCase& c, std::ostream* out) { *out << c.name; }

// The generator is seeded with 7, so each call paints the same image for the same case; pixels go
// row by row, and each is copied into the four bytes Pixel(x, y) points at.
TBitmap32 Painted(const PackCase& c) {
  std::mt19937 random(7);
  TBitmap32 image(c.width, c.height);
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = 0; x < c.width; ++x) {
      const uint32_t pixel = c.fill(x, y, random);
      std::memcpy(image.Pixel(x, y), &pixel, 4);
    }
  return image;
}

class PackedBitmap : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedBitmap, UnpacksToWhatWasPacked) {
  const PackCase& c = GetParam();
  // The original stays untouched as the reference; Pack works in place on its copy.
  const TBitmap32 original = Painted(c);
  TBitmap32 image = original;
  CPackedBitmap::Pack(image, c.band_bytes);
  ASSERT_TRUE(image.Packed());
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.height, c.height);

  // Band by band, each as the rows it stands for.
  const CPackedBitmap& packed = *image.packed;
  int32_t y = 0;
  // Bands are read in order, with y counting the rows each one covered, so band b must match the
  // original from row y onward, byte for byte.
  for (int32_t b = 0; b < packed.Bands(); ++b) {
    const TBitmap32 rows = packed.Band(b);
    ASSERT_EQ(rows.width, c.width);
    ASSERT_EQ(0, std::memcmp(rows.pixels.data(), original.Pixel(0, y), rows.pixels.size())) << "band " << b;
    y += rows.height;
  }
  EXPECT_EQ(y, c.height);
  // Asking for the band one past the last gives an empty image rather than failing.
  EXPECT_TRUE(packed.Band(packed.Bands()).Empty());

  // A copy shares the packed pixels; unpacking one leaves the other packed.
  TBitmap32 copy = image;
  // Unpacking one image must leave the packed pixels it shares with copy as they were, so copy can
  // still unpack to the original.
  image.Unpack();
  EXPECT_FALSE(image.Packed());
  EXPECT_EQ(image, original);
  EXPECT_TRUE(copy.Packed());
  copy.Unpack();
  EXPECT_EQ(copy, original);
}

uint32_t Flat(int32_t, int32_t, std::mt19937&) { return 0xFF102030u; }
// Noise draws from the shared generator, so its pixels depend on the order Painted visits them.
uint32_t Noise(int32_t, int32_t, std::mt19937& random) { return static_cast<uint32_t>(random()); }
// Runs of one, two and three alternate, so literals and runs meet at every offset.
uint32_t ShortRuns(int32_t x, int32_t y, std::mt19937&) { return static_cast<uint32_t>((x + y) % 7 < 3 ? x : x / 2); }
// A transparent border around an opaque picture, as sprites often are.
uint32_t Framed(int32_t x, int32_t y, std::mt19937&) {
  // Outside columns 3 to 40 and rows 2 to 20 the pixel is zero; inside, x * 40 + y gives each
  // pixel its own low bits.
  return x < 3 || y < 2 || x > 40 || y > 20 ? 0u : 0xFF000000u | static_cast<uint32_t>(x * 40 + y);
}

// The band sizes range from 1 byte, smaller than any row here, up to 1 << 20, larger than any of
// these images; the last argument names each instance by its case's name.
INSTANTIATE_TEST_SUITE_P(Images, PackedBitmap,
                         ::testing::Values(PackCase{"flat", 50, 30, 1 << 20, Flat},
                                           PackCase{"noise", 37, 23, 600, Noise},
                                           PackCase{"short_runs", 64, 9, 256, ShortRuns},
                                           PackCase{"framed_one_row_bands", 45, 24, 1, Framed},
                                           PackCase{"single_pixel", 1, 1, 1 << 20, Noise},
                                           PackCase{"one_column", 1, 40, 12, ShortRuns}),
                         [](const auto& info) { return info.param.name; });

// With Framed, only the corner up to column 40 and row 20 is painted, so most of the 1048576 raw
// bytes are zero and must pack below a fiftieth of that; random pixels may grow by less than 4096
// bytes.
TEST(PackedBitmapSize, FlatArtShrinksAndPhotographsKeepTheirSize) {
  TBitmap32 flat = Painted({"", 512, 512, 1 << 20, Framed});
  CPackedBitmap::Pack(flat);
  EXPECT_LT(flat.packed->Bytes(), 512u * 512 * 4 / 50);
  TBitmap32 noise = Painted({"", 512, 512, 1 << 20, Noise});
  CPackedBitmap::Pack(noise);
  EXPECT_LT(noise.packed->Bytes(), 512u * 512 * 4 + 4096);
}

// Pack ignores an image with no pixels, or with fewer bytes than its size needs (8 for a 4 x 4
// image); packing twice keeps the same packed pointer; Unpack on an image that was never packed
// changes nothing.
TEST(PackedBitmapSize, ImagesWithoutTheirPixelsAreLeftAlone) {
  TBitmap32 empty;
  CPackedBitmap::Pack(empty);
  EXPECT_FALSE(empty.Packed());
  TBitmap32 short_of_pixels(4, 4);
  short_of_pixels.pixels.resize(8);
  CPackedBitmap::Pack(short_of_pixels);
  EXPECT_FALSE(short_of_pixels.Packed());
  TBitmap32 twice(4, 4);
  CPackedBitmap::Pack(twice);
  const auto first = twice.packed;
  CPackedBitmap::Pack(twice);
  EXPECT_EQ(twice.packed, first);
  TBitmap32 plain(2, 2);
  plain.Unpack();
  EXPECT_EQ(plain, TBitmap32(2, 2));
}

}  // namespace
}  // namespace brixel::data

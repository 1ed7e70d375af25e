// Image files and the changes games ask for when a picture becomes a sprite
// or a background.
#include <gtest/gtest.h>

#include "data/Support_Image.h"
#include "data/Support_Png.h"
#include "data/Support_Stream.h"

namespace brixel::data {
namespace {

// Pixel (x, y) as 0xAARRGGBB.
uint32_t At(const TBitmap32& image, int32_t x, int32_t y) {
  // The bytes are read as blue, green, red, alpha at p[0] to p[3], and packed here as alpha, red,
  // green, blue.
  const uint8_t* p = image.Pixel(x, y);
  return static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

// The inverse of At: splits 0xAARRGGBB into the blue, green, red, alpha bytes.
void Put(TBitmap32& image, int32_t x, int32_t y, uint32_t argb) {
  uint8_t* p = image.Pixel(x, y);
  p[0] = argb & 0xFF, p[1] = (argb >> 8) & 0xFF, p[2] = (argb >> 16) & 0xFF, p[3] = argb >> 24;
}

// Columns of a colour each: red, green, blue, then one white left over.
TBitmap32 Strip() {
  // Seven columns two pixels high; three frames of width 7 / 3 = 2 leave the white seventh column
  // over.
  TBitmap32 strip(7, 2);
  const uint32_t colours[] = {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 7; ++x) Put(strip, x, y, colours[x]);
  return strip;
}

TEST(SupportImage, StripIsCutIntoEqualFramesAndJoinedBack) {
  // Frame 1 takes columns 2 and 3 (green) and frame 2 columns 4 and 5 (blue); the white column is
  // dropped.
  const std::vector<TBitmap32> frames = SplitStrip(Strip(), 3);
  ASSERT_EQ(frames.size(), 3u);
  for (const TBitmap32& frame : frames) EXPECT_EQ(frame.width, 2);
  EXPECT_EQ(At(frames[1], 1, 1), 0xFF00FF00u);
  EXPECT_EQ(At(frames[2], 0, 0), 0xFF0000FFu);
  // Zero frames, or more frames than the 7 columns, gives no frames.
  EXPECT_TRUE(SplitStrip(Strip(), 0).empty());
  EXPECT_TRUE(SplitStrip(Strip(), 8).empty());
  // The joined strip is 3 * 2 = 6 wide, without the dropped white column.
  const TBitmap32 joined = JoinStrip(frames);
  EXPECT_EQ(joined.width, 6);
  EXPECT_EQ(At(joined, 4, 0), 0xFF0000FFu);
}

TEST(SupportImage, BackgroundColourIsTakenFromTheBottomLeftAndEdgesSmoothed) {
  // A black 3 x 3 image with one white pixel at its centre.
  TBitmap32 image(3, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) Put(image, x, y, x == 1 && y == 1 ? 0xFFFFFFFF : 0xFF000000);
  RemoveBackground(image);
  EXPECT_EQ(At(image, 0, 0) >> 24, 0u);
  EXPECT_EQ(At(image, 1, 1), 0xFFFFFFFFu);
  // The white centre, now next to transparent pixels on every side, is left with alpha 0x7F.
  SmoothEdges(image);
  EXPECT_EQ(At(image, 1, 1) >> 24, 0x7Fu);
}

TEST(SupportImage, AlphaComesFromTheIntensityOfAnotherImageStretched) {
  TBitmap32 image = Strip();
  TBitmap32 source(1, 1);
  Put(source, 0, 0, 0xFF808080);
  // A 1 x 1 grey source is stretched over the whole 7 x 2 image; its intensity 0x80 becomes the
  // alpha, and the colour bytes are kept.
  AlphaFromImage(image, source);
  EXPECT_EQ(At(image, 6, 1), 0x80FFFFFFu);
}

TEST(SupportImage, GradientsRunFromTheFirstColourToTheSecond) {
  struct Case {
    int32_t kind;
    int32_t x, y;
    uint32_t expected;
  };
  // c_red 255 to c_blue 0xFF0000 over 5 x 5.
  for (const Case& c : {Case{0, 0, 2, 0xFFFF0000}, Case{0, 4, 2, 0xFF0000FF}, Case{1, 2, 4, 0xFF0000FF},
                        Case{2, 0, 0, 0xFFFF0000}, Case{2, 2, 2, 0xFF0000FF}, Case{4, 2, 0, 0xFF0000FF},
                        Case{5, 0, 0, 0xFFFF0000}}) {
    // Colours are given with red in the low byte, so 255 is ARGB 0xFFFF0000; kind 0 reaches the
    // second colour at x = 4 and kind 1 at y = 4.
    const TBitmap32 image = GradientImage(5, 5, 255, 0xFF0000, c.kind);
    EXPECT_EQ(At(image, c.x, c.y), c.expected) << "kind " << c.kind;
  }
  // Red and blue change places and alpha becomes 255.
  EXPECT_EQ(At(FilledImage(2, 2, 0x00FFFF), 1, 1), 0xFFFFFF00u);
}

TEST(SupportImage, FilesAreDecodedAndWrittenByTheirName) {
  const TBitmap32 strip = Strip();
  // An upper-case extension and a name with none still give a file that decodes back to the same
  // single frame.
  for (const char* name : {"a.png", "A.BMP", "noextension"}) {
    const std::vector<uint8_t> file = EncodeImageForName(strip, name);
    std::optional<std::vector<TBitmap32>> frames = DecodeImageFrames(file);
    ASSERT_TRUE(frames) << name;
    ASSERT_EQ(frames->size(), 1u);
    EXPECT_EQ(frames->front(), strip) << name;
  }
  // The extension is matched without regard to case: ".Bmp" gives a file starting with 'B'.
  EXPECT_EQ(EncodeImageForName(strip, "x.Bmp")[0], 'B');
  std::string why;
  // On failure the reason is written to the string passed in.
  EXPECT_FALSE(DecodeImageFrames({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(DecodeImageFrames({}, &why));
}

// Headers claiming more than 16384 pixels a side are refused before a pixel
// is decoded: a few hundred bytes could otherwise ask for gigabytes.
TEST(SupportImage, HeadersClaimingHugeSizesAreRefusedBeforeDecoding) {
  // PNG stores its sizes big-endian; BMP and GIF store them little-endian, hence the two helpers.
  const auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  const auto le = [](std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  be32(png, 13);
  png.insert(png.end(), {'I', 'H', 'D', 'R'});
  // Both sides claim 20000 pixels, above the 16384 limit.
  be32(png, 20000), be32(png, 20000);
  png.insert(png.end(), {8, 0, 0, 0, 0});  // grey: the decoder would take it (RGBA 20000² it refuses itself)
  be32(png, 0);
  png.resize(png.size() + 64);
  std::vector<uint8_t> bmp = {'B', 'M'};
  le(bmp, 1300, 4), le(bmp, 0, 4), le(bmp, 54, 4);
  // The BMP claims a width of 16776960 pixels.
  le(bmp, 40, 4), le(bmp, 16776960, 4), le(bmp, 12, 4), le(bmp, 1, 2), le(bmp, 24, 2), le(bmp, 0, 4);
  bmp.resize(1300);
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  // The GIF claims a width of 1 and a height of 30000.
  le(gif, 1, 2), le(gif, 30000, 2);
  gif.insert(gif.end(), {0, 0, 0});
  gif.resize(64);
  // Every file must be refused with the same message naming the size limit.
  const std::pair<const char*, const std::vector<uint8_t>*> cases[] = {{"png", &png}, {"bmp", &bmp}, {"gif", &gif}};
  for (const auto& [name, file] : cases) {
    std::string error;
    EXPECT_FALSE(DecodeImageFrames(*file, &error)) << name;
    EXPECT_EQ(error, "the image is larger than 16384 pixels a side") << name;
  }
}

}  // namespace
}  // namespace brixel::data

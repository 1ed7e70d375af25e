// Pixel tests of the quad routines: where images land, which way they turn,
// how they scale and mirror, and that batching keeps the drawing order.
// Unless a test says otherwise the comparisons are exact: texel centres fall
// on pixel centres, so neither point nor linear sampling has anything to
// round.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

#include "graphics/render_fixture.h"

namespace brixel::graphics::testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr uint32_t kBlack = 0xFF000000;

struct ExpectedPixel {
  int x, y;
  uint32_t argb;
};

void ExpectPixels(const data::TBitmap32& screen, const std::vector<ExpectedPixel>& pixels) {
  for (const ExpectedPixel& p : pixels) {
    EXPECT_EQ(ArgbAt(screen, p.x, p.y), p.argb) << "at (" << p.x << ", " << p.y << ")";
  }
}

// The given pixels, and black everywhere else.
void ExpectOnly(const data::TBitmap32& screen, const std::vector<ExpectedPixel>& pixels) {
  ExpectPixels(screen, pixels);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const bool listed = std::any_of(pixels.begin(), pixels.end(), [&](auto& p) { return p.x == x && p.y == y; });
      if (!listed) {
        EXPECT_EQ(ArgbAt(screen, x, y), kBlack) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

int CountOf(const data::TBitmap32& screen, uint32_t argb) {
  int count = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) count += ArgbAt(screen, x, y) == argb;
  }
  return count;
}

using QuadTest = RenderTest;

// Linear filtering stays on: a placement off by half a pixel would blur.
TEST_F(QuadTest, UnscaledImageCoversWholePixelsAtItsPosition) {
  const int texture = layer_->Textures().CreateFromImage(Image(2, 2, {kRed, kGreen, kBlue, kYellow}));
  ASSERT_GE(texture, 0);
  layer_->Clear(0);
  layer_->DrawTexture(texture, 3, 4);
  const data::TBitmap32 screen = Screen();
  ExpectOnly(screen, {{3, 4, kRed}, {4, 4, kGreen}, {3, 5, kBlue}, {4, 5, kYellow}});
}

struct PlacementCase {
  const char* name;
  RPlacement placement;
  std::vector<ExpectedPixel> pixels;  // of the 3 × 1 image red, green, blue
};

class PlacementTest : public RenderTest, public ::testing::WithParamInterface<PlacementCase> {};

// Point sampling, so that scaled texels keep their colours to the edge.
TEST_P(PlacementTest, ImageLandsWhereExpected) {
  const int texture = layer_->Textures().CreateFromImage(Image(3, 1, {kRed, kGreen, kBlue}));
  layer_->SetInterpolation(false);
  layer_->Clear(0);
  layer_->DrawTextureExt(texture, GetParam().placement);
  ExpectOnly(Screen(), GetParam().pixels);
}

constexpr double kQuarterTurn = std::numbers::pi / 2;

INSTANTIATE_TEST_SUITE_P(
    Sprites, PlacementTest,
    ::testing::Values(
        PlacementCase{"origin", {.x = 8, .y = 8, .xorigin = 1, .yorigin = 0},
                      {{7, 8, kRed}, {8, 8, kGreen}, {9, 8, kBlue}}},
        // Counter-clockwise on screen: the image's right end turns upward.
        PlacementCase{"quarter_turn", {.x = 8, .y = 8, .angle = kQuarterTurn},
                      {{8, 8, kRed}, {8, 7, kGreen}, {8, 6, kBlue}}},
        PlacementCase{"half_turn_about_origin", {.x = 8, .y = 8, .xorigin = 1, .angle = 2 * kQuarterTurn},
                      {{9, 8, kRed}, {8, 8, kGreen}, {7, 8, kBlue}}},
        // Below the tiny angle nothing turns.
        PlacementCase{"tiny_angle", {.x = 2, .y = 2, .angle = 0.0005},
                      {{2, 2, kRed}, {3, 2, kGreen}, {4, 2, kBlue}}},
        PlacementCase{"scaled", {.x = 1, .y = 1, .xscale = 2, .yscale = 2},
                      {{1, 1, kRed}, {2, 1, kRed}, {1, 2, kRed}, {2, 2, kRed},
                       {3, 1, kGreen}, {4, 1, kGreen}, {3, 2, kGreen}, {4, 2, kGreen},
                       {5, 1, kBlue}, {6, 1, kBlue}, {5, 2, kBlue}, {6, 2, kBlue}}},
        // Mirroring swaps the corners about (x, y) but keeps the half-pixel
        // shift, so the image ends one pixel left of x.
        PlacementCase{"mirrored", {.x = 8, .y = 8, .xscale = -1},
                      {{7, 8, kRed}, {6, 8, kGreen}, {5, 8, kBlue}}},
        PlacementCase{"flipped", {.x = 8, .y = 8, .yscale = -1},
                      {{8, 7, kRed}, {9, 7, kGreen}, {10, 7, kBlue}}},
        // Blend colour multiplies: green × red is black but still opaque.
        PlacementCase{"coloured", {.x = 0, .y = 0, .colour = 0x0000FF},
                      {{0, 0, kRed}, {1, 0, kBlack}, {2, 0, kBlack}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuadTest, PartAndFourCornerColours) {
  const int texture = layer_->Textures().CreateFromImage(Solid(4, 4, 0xFFFFFFFF));
  layer_->SetInterpolation(false);
  layer_->Clear(0);
  // Two by two of the white image, each corner pixel its own colour; the
  // part ignores the origin and places its top-left corner at (x, y).
  layer_->DrawTextureGeneral(texture, {1, 1, 2, 2}, {.x = 5, .y = 6, .xorigin = 3, .yorigin = 3},
                             {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF});
  layer_->DrawTexturePart(texture, {0, 0, 1, 1}, {.x = 0, .y = 0, .xscale = 2, .yscale = 1, .colour = 0x00FF00});
  const data::TBitmap32 screen = Screen();
  // Colours are interpolated across the quad: with two pixels per side each
  // pixel is a quarter of the way in from its corner, so check the channel
  // that dominates rather than exact mixes.
  auto dominant = [&](int x, int y) {
    const uint8_t* p = screen.Pixel(x, y);
    return p[2] > 127 && p[1] > 127 ? 'y' : p[2] > 127 ? 'r' : p[1] > 127 ? 'g' : p[0] > 127 ? 'b' : '-';
  };
  EXPECT_EQ(dominant(5, 6), 'r');  // c1 top-left
  EXPECT_EQ(dominant(6, 6), 'g');  // c2 top-right
  EXPECT_EQ(dominant(6, 7), 'b');  // c3 bottom-right
  EXPECT_EQ(dominant(5, 7), 'y');  // c4 bottom-left
  EXPECT_EQ(dominant(4, 6), '-');
  ExpectPixels(screen, {{0, 0, kGreen}, {1, 0, kGreen}, {2, 0, kBlack}, {0, 1, kBlack}});
}

TEST_F(QuadTest, FourFreeCornersStretchTheImage) {
  const int texture = layer_->Textures().CreateFromImage(Image(2, 1, {kRed, kGreen}));
  layer_->SetInterpolation(false);
  layer_->Clear(0);
  layer_->DrawTextureCorners(texture, {{{2, 2}, {6, 2}, {6, 4}, {2, 4}}}, 1.0);
  const data::TBitmap32 screen = Screen();
  ExpectPixels(screen, {{2, 2, kRed}, {3, 3, kRed}, {4, 2, kGreen}, {5, 3, kGreen}, {6, 2, kBlack}, {2, 4, kBlack}});
}

// An image smaller than its texture repeats its last column and row beside
// it; without that, linear filtering would fade a stretched image's right
// and bottom edges into the texture's transparent rest.
TEST_F(QuadTest, StretchedImageEdgesDoNotFade) {
  const int texture = layer_->Textures().CreateFromImage(Solid(3, 3, kRed));
  ASSERT_EQ(layer_->Textures().Get(texture)->texture_width, 4);
  layer_->Clear(0);
  layer_->DrawTextureExt(texture, {.x = 0, .y = 0, .xscale = 4, .yscale = 4});
  const data::TBitmap32 screen = Screen();
  EXPECT_EQ(CountOf(screen, kRed), 12 * 12);
}

// A packed image uploads band by band what the whole image uploads,
// repeated edge column and row included: stretched with linear filtering,
// the two draw alike.
TEST_F(QuadTest, PackedImagesDrawAsTheWholeImage) {
  data::TBitmap32 image = Image(3, 5, {kRed, kGreen, kBlue, kYellow, kRed, kGreen, kBlue, kYellow, kRed, kGreen,
                                       kBlue, kYellow, kRed, kGreen, kBlue});
  const auto draw = [&](int texture) {
    layer_->Clear(0);
    layer_->DrawTextureExt(texture, {.x = 1, .y = 0, .xscale = 3.5, .yscale = 3});
    return Screen();
  };
  const data::TBitmap32 whole = draw(layer_->Textures().CreateFromImage(image));
  data::CPackedBitmap::Pack(image, 3 * 4 * 2);  // bands of two rows
  ASSERT_TRUE(image.Packed());
  ASSERT_EQ(image.packed->Bands(), 3);
  const int packed = layer_->Textures().CreateFromPacked(*image.packed);
  ASSERT_GE(packed, 0);
  EXPECT_EQ(draw(packed), whole);
}

// Font glyphs: white, with the coverage as alpha (written as it is here).
TEST_F(QuadTest, CoverageMapsBecomeWhiteWithAlpha) {
  const int texture = layer_->Textures().CreateFromCoverage(3, 1, {255, 128, 0});
  ASSERT_GE(texture, 0);
  layer_->Clear(0);
  ASSERT_TRUE(layer_->SetBlendModeExt(2, 1));
  layer_->DrawTexture(texture, 0, 0);
  ExpectOnly(Screen(), {{0, 0, 0xFFFFFFFF}, {1, 0, 0x80FFFFFF}, {2, 0, 0x00FFFFFF}});
}

TEST_F(QuadTest, InvalidTextureDrawsNothing) {
  layer_->Clear(0);
  for (int texture : {-1, 0, 7}) {
    layer_->DrawTexture(texture, 1, 1);
    layer_->DrawTextureExt(texture, {.x = 4, .y = 4});
  }
  EXPECT_EQ(CountOf(Screen(), kBlack), kSize * kSize);
}

// The test device flushes every four quads; the order must survive that,
// texture changes between quads, and state changes in between.
TEST_F(QuadTest, BatchesKeepDrawingOrder) {
  const int white = layer_->Textures().CreateFromImage(Solid(1, 1, 0xFFFFFFFF));
  const int blue = layer_->Textures().CreateFromImage(Solid(1, 1, kBlue));
  layer_->Clear(0);
  const int32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0x0000FF, 0x00FF00};
  for (int32_t colour : colours) layer_->DrawTextureExt(white, {.x = 1, .y = 1, .colour = colour});
  layer_->DrawTexture(blue, 2, 1);
  layer_->DrawTextureExt(white, {.x = 2, .y = 1, .colour = 0x0000FF});
  layer_->DrawTexture(blue, 3, 1);
  layer_->SetBlendMode(1);
  layer_->DrawTextureExt(white, {.x = 3, .y = 1, .colour = 0x0000FF});
  const data::TBitmap32 screen = Screen();
  ExpectPixels(screen, {{1, 1, kGreen}, {2, 1, kRed}, {3, 1, 0xFFFF00FF}});
  EXPECT_LT(device_->Stats().draw_calls, 10u) << "quads of one texture should share draw calls";
}

// Quads waiting to be drawn show a texture as it was when they were queued,
// also when other textures were drawn after them.
TEST_F(QuadTest, ChangingATextureKeepsWhatWasQueuedBefore) {
  const int changed = layer_->Textures().CreateFromImage(Solid(1, 1, kRed));
  const int blue = layer_->Textures().CreateFromImage(Solid(1, 1, kBlue));
  layer_->Clear(0);
  layer_->DrawTexture(changed, 1, 1);
  layer_->DrawTexture(blue, 2, 1);
  ASSERT_TRUE(layer_->Textures().Fill(changed, Solid(1, 1, kGreen)));
  layer_->DrawTexture(changed, 3, 1);
  ExpectPixels(Screen(), {{1, 1, kRed}, {2, 1, kBlue}, {3, 1, kGreen}});
}

TEST_F(QuadTest, SettingAStateAgainKeepsTheBatch) {
  const int white = layer_->Textures().CreateFromImage(Solid(1, 1, 0xFFFFFFFF));
  Screen();
  const uint64_t before = device_->Stats().draw_calls;
  for (int i = 0; i < 3; ++i) {
    layer_->SetBlendMode(0);
    layer_->SetInterpolation(true);
    layer_->DrawTextureExt(white, {.x = double(i), .y = 0, .colour = 0x0000FF});
  }
  ExpectPixels(Screen(), {{0, 0, kRed}, {2, 0, kRed}});
  EXPECT_EQ(device_->Stats().draw_calls - before, 1u);
}

TEST_F(QuadTest, ProjectionShowsTheGivenAreaOfTheRoom) {
  const int texture = layer_->Textures().CreateFromImage(Solid(1, 1, kRed));
  layer_->Clear(0);
  layer_->SetProjection(100, 200, kSize, kSize, 0);
  layer_->DrawTexture(texture, 103, 205);
  // A view angle of 90 turns the room a quarter counter-clockwise on screen,
  // as sprites turn: the room point right of the centre appears above it.
  layer_->SetProjection(100, 200, kSize, kSize, 90);
  layer_->DrawTexture(texture, 100 + 8 + 4, 200 + 8);
  const data::TBitmap32 screen = Screen();
  ExpectOnly(screen, {{3, 5, kRed}, {8, 4, kRed}});
}

// The settings that change how quads look, each against its default.
TEST_F(QuadTest, DisplaySettingsChangeWhatIsDrawn) {
  const int white = layer_->Textures().CreateFromImage(Solid(1, 1, 0xFFFFFFFF));
  const int clear = layer_->Textures().CreateFromImage(Solid(1, 1, 0x00FFFFFF));
  layer_->Clear(0);
  // Texture blending off: the texel alone, blend colour and alpha ignored.
  layer_->SetTextureBlending(false);
  layer_->DrawTextureExt(white, {.x = 0, .y = 0, .colour = 0x0000FF, .alpha = 0.5});
  layer_->SetTextureBlending(true);
  // Culling removes triangles that run counter-clockwise on screen: a
  // mirrored quad, not a plain one.
  layer_->SetCulling(true);
  layer_->DrawTextureExt(white, {.x = 2, .y = 0, .colour = 0x0000FF});
  layer_->DrawTextureExt(white, {.x = 5, .y = 0, .xscale = -1, .colour = 0x0000FF});
  layer_->SetCulling(false);
  // Flat shading colours each triangle from its first corner, the top-left.
  layer_->SetShading(false);
  layer_->DrawTextureGeneral(white, {0, 0, 1, 1}, {.x = 6, .y = 0, .xscale = 2, .yscale = 2},
                             {0x00FF00, 0x0000FF, 0x0000FF, 0x0000FF});
  layer_->SetShading(true);
  // Hidden-surface removal in 3D mode: nearer depths win whatever the order,
  // and fully transparent texels leave the depth alone.
  layer_->Set3DMode(true);
  layer_->ClearDepth();
  layer_->SetDepth(200);
  layer_->DrawTextureExt(white, {.x = 10, .y = 0, .colour = 0x0000FF});
  layer_->SetDepth(100);
  layer_->DrawTextureExt(clear, {.x = 10, .y = 0});
  layer_->DrawTextureExt(white, {.x = 11, .y = 0, .colour = 0x00FF00});
  layer_->SetDepth(300);
  layer_->DrawTextureExt(white, {.x = 11, .y = 0, .colour = 0x0000FF});
  layer_->SetDepth(150);
  layer_->DrawTextureExt(white, {.x = 10, .y = 0, .colour = 0x00FF00});
  layer_->Set3DMode(false);
  ExpectOnly(Screen(), {{0, 0, 0xFFFFFFFF}, {2, 0, kRed}, {6, 0, kGreen}, {7, 0, kGreen}, {6, 1, kGreen},
                        {7, 1, kGreen}, {10, 0, kGreen}, {11, 0, kGreen}});
}

// Primitives take coordinates as they are: a point on whole coordinates
// lights that pixel, and texture coordinates run over the whole texture.
TEST_F(QuadTest, PrimitivesDrawPointsAndTriangles) {
  using platform::Vertex;
  layer_->Clear(0);
  const Vertex points[] = {{1, 1, 0, kRed, 0, 0}, {3, 2, 0, kGreen, 0, 0}};
  layer_->DrawPrimitive(1, -1, points);
  // Two triangles covering pixels 5 … 7 by 5 … 6, no texture: vertex colour.
  const Vertex fan[] = {{4.5f, 4.5f, 0, kBlue, 0, 0}, {7.5f, 4.5f, 0, kBlue, 0, 0},
                        {7.5f, 6.5f, 0, kBlue, 0, 0}, {4.5f, 6.5f, 0, kBlue, 0, 0}};
  layer_->DrawPrimitive(6, -1, fan);
  // A 2 × 1 image that fills its texture, repeated twice across, point sampled.
  const int texture = layer_->Textures().CreateFromImage(Image(2, 1, {kRed, kGreen}));
  layer_->SetInterpolation(false);
  layer_->SetTextureRepeat(true);
  const Vertex strip[] = {{9.5f, 9.5f, 0, 0xFFFFFFFF, 0, 0}, {13.5f, 9.5f, 0, 0xFFFFFFFF, 2, 0},
                          {9.5f, 10.5f, 0, 0xFFFFFFFF, 0, 1}, {13.5f, 10.5f, 0, 0xFFFFFFFF, 2, 1}};
  layer_->DrawPrimitive(5, texture, strip);
  layer_->DrawPrimitive(7, -1, fan);  // no such kind
  std::vector<ExpectedPixel> expected = {{1, 1, kRed}, {3, 2, kGreen}, {10, 10, kRed}, {11, 10, kGreen},
                                         {12, 10, kRed}, {13, 10, kGreen}};
  for (int y = 5; y <= 6; ++y) {
    for (int x = 5; x <= 7; ++x) expected.push_back({x, y, kBlue});
  }
  ExpectOnly(Screen(), expected);
}

}  // namespace
}  // namespace brixel::graphics::testing

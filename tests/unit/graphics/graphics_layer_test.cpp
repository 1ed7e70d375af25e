// The layer's bookkeeping and arithmetic, without a GPU: colour conversion,
// blend modes, texture sizes and edge blocks, quad corners, region scaling,
// read and copy rectangles, the texture and surface tables on the null
// device with bad indices and resets, and large images packed beside their
// textures.
#include <gtest/gtest.h>

#include <numbers>

#include "data/Game_Data.h"
#include "graphics/Graphics_Layer.h"
#include "graphics/Graphics_Resources.h"
#include "graphics/fake_window.h"
#include "graphics/render_fixture.h"

namespace brixel::graphics {
namespace {

using platform::Rect;
using platform::Size;

// `AlphaByte` scales alpha by 255, rounds halves to even and clamps to 0–255. NaN gives 0, 0.003 ×
// 255 = 0.765 gives 1, and 0.001 × 255 = 0.255 gives 0.
TEST(Colour, AlphaBytesRoundTiesToEvenAndClamp) {
  const double even_tie = 128.5 / 255, odd_tie = 127.5 / 255;
  // The tie cases only test rounding if 255 × even_tie comes out exactly 128.5 in double.
  ASSERT_EQ(255 * even_tie, 128.5);
  const struct {
    double alpha;
    int byte;
  } cases[] = {{1.5, 255}, {-1, 0}, {0.5, 128}, {odd_tie, 128}, {even_tie, 128}, {1, 255}, {0, 0},
               {0.001, 0}, {0.003, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(AlphaByte(c.alpha), c.byte) << c.alpha;
}

TEST(Colour, GameColoursBecomeArgb) {
  // Red is the low byte of a game colour: 0x123456 becomes R 0x56, G 0x34, B 0x12, and alpha 0.5
  // gives byte 0x80.
  EXPECT_EQ(ColourToArgb(0x0000FF, 1.0), 0xFFFF0000u);  // red is the low byte of a game colour
  EXPECT_EQ(ColourToArgb(0xFF0000, 0.0), 0x000000FFu);
  EXPECT_EQ(ColourToArgb(0x123456, 0.5), 0x80563412u);
  // -1 has every bit set, so only the low 24 bits give white.
  EXPECT_EQ(ColourToArgb(-1, 1.0), 0xFFFFFFFFu) << "bits above the colour are ignored";
}

// Modes 1 to 3 each have their own pair, while 4 and -1 fall back to the same pair as mode 0.
TEST(BlendModes, SimpleModesMapToFactorPairs) {
  EXPECT_EQ(BlendFactorsForMode(0), (RBlendFactors{5, 6}));
  EXPECT_EQ(BlendFactorsForMode(1), (RBlendFactors{5, 2}));
  EXPECT_EQ(BlendFactorsForMode(2), (RBlendFactors{5, 4}));
  EXPECT_EQ(BlendFactorsForMode(3), (RBlendFactors{1, 4}));
  EXPECT_EQ(BlendFactorsForMode(4), (RBlendFactors{5, 6}));
  EXPECT_EQ(BlendFactorsForMode(-1), (RBlendFactors{5, 6}));
}

TEST(TextureSize, PowersOfTwoWhereTheDeviceNeedsThem) {
  const platform::DeviceCaps pow2{.max_texture_size = 64, .power_of_two_textures = true};
  const platform::DeviceCaps any{.max_texture_size = 64, .power_of_two_textures = false};
  // Each side rounds up to a power of two (33 → 64, 17 → 32), and sides already a power of two
  // stay as they are.
  EXPECT_EQ(TextureSizeFor({33, 17}, pow2), (Size{64, 32}));
  EXPECT_EQ(TextureSizeFor({1, 64}, pow2), (Size{1, 64}));
  EXPECT_EQ(TextureSizeFor({33, 17}, any), (Size{33, 17}));
  // A side over `max_texture_size` or not positive gives an empty `Size`.
  EXPECT_EQ(TextureSizeFor({65, 1}, pow2), (Size{})) << "too large for the device";
  EXPECT_EQ(TextureSizeFor({0, 5}, pow2), (Size{}));
  EXPECT_EQ(TextureSizeFor({-3, 5}, any), (Size{}));
}

TEST(TextureSize, BlockRepeatsTheLastColumnAndRowOnlyWhereThereIsRoom) {
  using testing::ArgbAt;
  // The 2 × 2 image gains one copied column and one copied row inside a 4 × 4 texture, giving 3 ×
  // 3. A texture no larger than the image adds nothing, and a 4 × 2 texture pads only the width.
  const data::TBitmap32 image = testing::Image(2, 2, {1, 2, 3, 4});
  const data::TBitmap32 padded = TextureBlock(image, {4, 4});
  ASSERT_EQ(padded.width, 3);
  ASSERT_EQ(padded.height, 3);
  const uint32_t expected[3][3] = {{1, 2, 2}, {3, 4, 4}, {3, 4, 4}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(ArgbAt(padded, x, y), expected[y][x]) << x << "," << y;
  }
  // Uploaded in bands of rows: a band is those rows of the whole block.
  const data::TBitmap32 lower = TextureBlock(image, {4, 4}, 1, 5);
  ASSERT_EQ(lower.height, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(ArgbAt(lower, x, y), expected[y + 1][x]) << x << "," << y;
  }
  EXPECT_EQ(TextureBlock(image, {2, 2}), image);
  EXPECT_EQ(TextureBlock(image, {4, 2}).width, 3);
  EXPECT_EQ(TextureBlock(image, {4, 2}).height, 2);
}

TEST(QuadCorners, HalfPixelOffsetsAndCounterClockwiseTurns) {
  // The expected edges are the box shifted by the origin and half a pixel: -1 - 0.5 on the left, 4
  // - 1 - 0.5 on the right and 2 - 1 - 0.5 at the bottom.
  const QuadBox box = SpriteBox(4, 2, 1, 1, 1, 1);
  EXPECT_DOUBLE_EQ(box.left, -1.5);
  EXPECT_DOUBLE_EQ(box.top, -1.5);
  EXPECT_DOUBLE_EQ(box.right, 2.5);
  EXPECT_DOUBLE_EQ(box.bottom, 0.5);
  const std::array<uint32_t, 4> white = {~0u, ~0u, ~0u, ~0u};
  // A tiny turn is none at all.
  const Quad still = PlaceQuad(10, 20, box, 0, 0, {}, white);
  // A 0.0005 radian turn must give bit-identical corners to no turn at all, not merely near ones.
  const Quad tiny = PlaceQuad(10, 20, box, 0.0005, 0, {}, white);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tiny[i].x, still[i].x);
    EXPECT_EQ(tiny[i].y, still[i].y);
  }
  // Unturned corners are the box offset by the position: 10 - 1.5 = 8.5 and 20 + 0.5 = 20.5.
  EXPECT_EQ(still[0].x, 8.5f);
  EXPECT_EQ(still[2].y, 20.5f);
  // A quarter turn sends the top-right corner (2.5, -1.5) up and left.
  const Quad turned = PlaceQuad(10, 20, box, std::numbers::pi / 2, 0, {}, white);
  EXPECT_NEAR(turned[1].x, 10 - 1.5, 1e-5);
  EXPECT_NEAR(turned[1].y, 20 - 2.5, 1e-5);
}

TEST(Region, DestinationRectangle) {
  // In the region, scale -1 fits the aspect, 0 stretches, and a positive scale multiplies and
  // centres. 320 × 240 at 2 in 800 × 600 gives 640 × 480 at ((800-640)/2, (600-480)/2) = (80, 60).
  // Offsets may go negative, cutting the picture, as in (100-320)/2 = -110. A 0.5 offset (101 -
  // 100) rounds to 0.
  const RPresentation plain, hidpi{.pixels_per_point = 2}, whole{.scale = ViewScale::kInteger},
      whole_hidpi{.pixels_per_point = 2, .scale = ViewScale::kInteger}, fit{.scale = ViewScale::kFit},
      stretch{.scale = ViewScale::kStretch};
  const struct {
    Size drawable;
    RRegion region;
    RPresentation presentation;
    Rect expected;
  } cases[] = {
      {{800, 800}, {640, 480, -1}, plain, {0, 100, 800, 600}},  // as large as fits
      {{800, 800}, {640, 480, 0}, plain, {0, 0, 800, 800}},     // stretched
      {{800, 600}, {320, 240, 2}, plain, {80, 60, 640, 480}},   // scaled and centred
      {{100, 100}, {320, 240, 1}, plain, {-110, -70, 320, 240}},
      {{101, 101}, {100, 100, 1}, plain, {0, 0, 100, 100}},
      {{10, 10}, {4, 4, 0.625}, plain, {4, 4, 2, 2}},  // 2.5 rounds to even
      // A HiDPI window: the scale counts in points, two pixels each.
      {{640, 480}, {320, 240, 1}, hidpi, {0, 0, 640, 480}},
      {{1600, 1200}, {320, 240, 2}, hidpi, {160, 120, 1280, 960}},
      {{1600, 1200}, {640, 480, -1}, hidpi, {0, 0, 1600, 1200}},  // fitting needs no points
      {{1600, 1000}, {640, 480, 0}, hidpi, {0, 0, 1600, 1000}},
      // Integer scaling: the largest whole multiple that fits, centred,
      // whatever the region scale asks.
      {{1920, 1080}, {320, 240, 1}, whole, {320, 60, 1280, 960}},
      {{1920, 1080}, {320, 240, 0}, whole, {320, 60, 1280, 960}},
      {{1920, 1080}, {320, 240, -1}, whole, {320, 60, 1280, 960}},
      {{480, 360}, {320, 240, 1.5}, whole, {80, 60, 320, 240}},
      {{639, 1000}, {320, 240, 2}, whole, {159, 380, 320, 240}},
      {{640, 480}, {320, 240, 1}, whole_hidpi, {0, 0, 640, 480}},
      {{200, 100}, {320, 240, 1}, whole, {-60, -70, 320, 240}},  // too small: whole, cut
      // The player's fit and stretch, whatever the region scale asks.
      {{1920, 1080}, {320, 240, 1}, fit, {240, 0, 1440, 1080}},
      {{1920, 1080}, {320, 240, 0}, fit, {240, 0, 1440, 1080}},
      {{200, 100}, {320, 240, 2}, fit, {33, 0, 133, 100}},
      {{1920, 1080}, {320, 240, 1}, stretch, {0, 0, 1920, 1080}},
      {{1920, 1080}, {320, 240, -1}, stretch, {0, 0, 1920, 1080}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DestinationRect(c.drawable, c.region, c.presentation), c.expected)
        << c.drawable.width << "x" << c.drawable.height << " region " << c.region.width << "x" << c.region.height
        << " at " << c.region.scale << ", " << c.presentation.pixels_per_point << " pixels a point"
        << ", player's scale " << static_cast<int>(c.presentation.scale);
  }
}

// `ReadRect` cuts the rectangle to the surface and gives nothing when the cut is empty, including
// for zero or negative sizes: 4, 2, 10 × 10 inside 5 × 3 leaves 1 × 1.
TEST(Surfaces, ReadAndCopyRectanglesAreCut) {
  EXPECT_EQ(ReadRect(-2, -1, 10, 10, {5, 3}), (Rect{0, 0, 5, 3}));
  EXPECT_EQ(ReadRect(4, 2, 10, 10, {5, 3}), (Rect{4, 2, 1, 1}));
  EXPECT_FALSE(ReadRect(5, 0, 1, 1, {5, 3}));
  EXPECT_FALSE(ReadRect(0, 0, 0, 1, {5, 3}));
  EXPECT_FALSE(ReadRect(0, 0, -4, 1, {5, 3}));

  // The source at (-1, -2) loses one column and two rows, leaving 2 × 1 at (0, 0). The destination
  // moves by the same (1, 2) so the pixels still line up.
  const auto shifted = CopyRect(0, 0, {4, 4}, -1, -2, 3, 3, {8, 8});
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->source, (Rect{0, 0, 2, 1}));
  EXPECT_EQ(shifted->x, 1);
  EXPECT_EQ(shifted->y, 2);
  // The 8 × 8 source cuts 5 × 5 at (6, 6) to 2 × 2. The 4 × 4 destination then allows one column
  // from x 3, and destination row -1 drops source row 6, giving source (6, 7, 1, 1) at (3, 0).
  const auto cut = CopyRect(3, -1, {4, 4}, 6, 6, 5, 5, {8, 8});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->source, (Rect{6, 7, 1, 1}));
  EXPECT_EQ(cut->x, 3);
  EXPECT_EQ(cut->y, 0);
  EXPECT_FALSE(CopyRect(4, 0, {4, 4}, 0, 0, 2, 2, {8, 8}));
  EXPECT_FALSE(CopyRect(0, 0, {4, 4}, -5, 0, 3, 3, {8, 8}));
}

using testing::FakeWindow;

// `device` is declared before `layer`, so it already exists when the layer is built on it. Every
// test starts from a 640 × 480 layer on a null device whose textures are at most 256 pixels wide.
class NullLayerTest : public ::testing::Test {
 protected:
  NullLayerTest() { layer.Start(640, 480, platform::Vsync::Off); }
  std::unique_ptr<platform::RenderDevice> device = platform::CreateNullDevice({.max_texture_size = 256});
  FakeWindow window;
  CGraphics layer{*device, &window};
};

// Images over the packing size are held once: their pixels are packed when
// their textures are made, also when made again, and smaller ones stay whole.
TEST_F(NullLayerTest, LargeImagesKeepTheirPixelsPackedBesideTheirTextures) {
  // With a 1024-byte packing size, the 32 × 32 frame (4096 bytes) and the 32 × 32 background are
  // packed and the 8 × 8 frame (256 bytes) is not.
  data::CGameData game;
  auto sprite = std::make_unique<data::CSprite>();
  sprite->frames = {data::TBitmap32(32, 32), data::TBitmap32(8, 8)};  // 4 KB and 256 bytes
  game.sprites.Add("spr", std::move(sprite));
  auto background = std::make_unique<data::CBackground>();
  background->image = data::TBitmap32(32, 32);
  game.backgrounds.Add("bg", std::move(background));
  CResourceTextures textures(layer, game, 1024);
  textures.CreateAll();
  const data::CSprite& frames = *game.sprites.Get(0);
  EXPECT_TRUE(frames.frames[0].Packed());
  EXPECT_TRUE(frames.frames[0].pixels.empty());
  EXPECT_FALSE(frames.frames[1].Packed());
  EXPECT_TRUE(game.backgrounds.Get(0)->image.Packed());
  EXPECT_GE(textures.Sprite(0, 0), 0);
  EXPECT_GE(textures.Background(0), 0);

  // Making the texture again after forgetting it uses the packed pixels, and unpacking restores
  // the original all-zero 32 × 32 image.
  textures.ForgetSprite(0);
  EXPECT_GE(textures.Sprite(0, 0), 0) << "made again from the packed pixels";
  game.sprites.Get(0)->Unpack();
  EXPECT_EQ(game.sprites.Get(0)->frames[0], data::TBitmap32(32, 32));
}

TEST_F(NullLayerTest, DrawingAreaIsClampedToTheScreen) {
  // The width is clamped to the fake window's 1024-pixel screen width, and sizes below 1 become 1.
  layer.SetDrawingArea(5000, 100);
  EXPECT_EQ(layer.DrawingArea(), (Size{1024, 100}));
  layer.SetDrawingArea(-5, 0);
  EXPECT_EQ(layer.DrawingArea(), (Size{1, 1}));
}

TEST_F(NullLayerTest, TextureTableReusesSlotsAndAnswersBadIndices) {
  CTextureTable& textures = layer.Textures();
  // The 33 × 17 image sits in a 64 × 32 texture, so the scales are image size over texture size.
  const int a = textures.CreateFromImage(data::TBitmap32(33, 17));
  const int b = textures.Create(10, 10);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_DOUBLE_EQ(textures.UScale(a), 33.0 / 64);
  EXPECT_DOUBLE_EQ(textures.VScale(a), 17.0 / 32);
  textures.Free(a);
  EXPECT_FALSE(textures.Exists(a));
  EXPECT_EQ(textures.Create(1, 1), 0) << "first free slot";
  // Index 2 is out of range because slot 1 is the last one taken. Bad indices answer a scale of 1,
  // refuse fills and ignore frees.
  for (int bad : {-1, 2, 1000}) {
    EXPECT_FALSE(textures.Exists(bad));
    EXPECT_DOUBLE_EQ(textures.UScale(bad), 1.0);
    EXPECT_DOUBLE_EQ(textures.VScale(bad), 1.0);
    EXPECT_FALSE(textures.Fill(bad, data::TBitmap32(1, 1)));
    textures.Free(bad);
  }
  EXPECT_EQ(textures.Create(0, 4), -1);
  EXPECT_EQ(textures.Create(300, 4), -1) << "larger than the device allows";
  EXPECT_EQ(textures.CreateFromImage(data::TBitmap32()), -1);
  EXPECT_EQ(textures.CreateFromCoverage(2, 2, {1, 2, 3}), -1) << "too few bytes";
  EXPECT_EQ(textures.Count(), 2) << "failures leave no slots behind";
}

TEST_F(NullLayerTest, BadTextureIndicesDrawNothing) {
  // Index 0 is bad here because this test has made no texture, so no quads reach the device.
  for (int bad : {-1, 0, 99}) {
    layer.DrawTexture(bad, 0, 0);
    layer.DrawTextureExt(bad, {});
    layer.DrawTexturePart(bad, {0, 0, 1, 1}, {});
    layer.DrawTextureGeneral(bad, {0, 0, 1, 1}, {}, {0, 0, 0, 0});
    layer.DrawTextureCorners(bad, {}, 1);
  }
  EXPECT_EQ(device->Stats().quads, 0u);
}

TEST_F(NullLayerTest, SurfacesWithBadIndicesOrSizes) {
  EXPECT_EQ(layer.SurfaceCreate(0, 5), -1);
  EXPECT_EQ(layer.SurfaceCreate(5, -5), -1);
  // Index 0 is bad here because this test has made no surface.
  for (int bad : {-1, 0, 3}) {
    EXPECT_FALSE(layer.SurfaceExists(bad));
    EXPECT_EQ(layer.SurfaceWidth(bad), -1);
    EXPECT_EQ(layer.SurfaceHeight(bad), -1);
    EXPECT_EQ(layer.SurfaceTexture(bad), -1);
    EXPECT_EQ(layer.SurfaceGetPixel(bad, 0, 0), 0);
    EXPECT_FALSE(layer.SurfaceRead(bad, 0, 0, 1, 1));
    layer.SurfaceSetTarget(bad);
    EXPECT_EQ(layer.CurrentTarget(), -1);
    layer.SurfaceCopy(bad, 0, 0, bad, 0, 0, 1, 1);
    layer.SurfaceFree(bad);
  }
}

TEST_F(NullLayerTest, FreeingTheTargetResetsItAndAResetFreesAllSurfaces) {
  const int s = layer.SurfaceCreate(8, 8);
  const int texture = layer.Textures().Create(4, 4);
  layer.SurfaceSetTarget(s);
  // Freeing the current target sends drawing back to the screen (-1) and frees the surface's
  // texture too.
  layer.SurfaceFree(s);
  EXPECT_EQ(layer.CurrentTarget(), -1);
  EXPECT_FALSE(layer.Textures().Exists(layer.SurfaceTexture(s)));
  const int t = layer.SurfaceCreate(8, 8);
  const int surface_texture = layer.SurfaceTexture(t);
  // A reset frees every surface and its texture but keeps textures made directly in the table.
  layer.ResetDevice();
  EXPECT_FALSE(layer.SurfaceExists(t));
  EXPECT_FALSE(layer.Textures().Exists(surface_texture));
  EXPECT_TRUE(layer.Textures().Exists(texture));
}

// Factors 2 and 11 are accepted while 0 and 12 are refused, and refused calls leave the last
// accepted pair in the settings.
TEST_F(NullLayerTest, ExtendedBlendFactorsOutsideTheRangeAreRefused) {
  EXPECT_TRUE(layer.SetBlendModeExt(2, 11));
  EXPECT_FALSE(layer.SetBlendModeExt(0, 2));
  EXPECT_FALSE(layer.SetBlendModeExt(2, 12));
  EXPECT_EQ(layer.Settings().blend, (RBlendFactors{2, 11}));
}

// Depth is ignored and stays 0 outside 3D mode. Inside it, values are clamped, so -20000 becomes
// -16000.
TEST_F(NullLayerTest, DepthIsZeroOutsideThreeDModeAndClampedInIt) {
  layer.SetDepth(500);
  EXPECT_EQ(layer.Depth(), 0);
  layer.Set3DMode(true);
  layer.SetDepth(500);
  EXPECT_EQ(layer.Depth(), 500);
  layer.SetDepth(-20000);
  EXPECT_EQ(layer.Depth(), -16000);
}

TEST_F(NullLayerTest, RegionScaleGrowsTheWindowToFit) {
  // Without adapting, the window only grows to region times scale: 400 × 300 grows to 640 × 480,
  // and from 1000 × 400 only the height grows.
  window.client = {400, 300};
  layer.SetRegionSize(320, 240, false);
  layer.SetRegionScale(2, false);
  EXPECT_EQ(window.client, (Size{640, 480}));
  window.client = {1000, 400};
  layer.SetRegionScale(2, false);
  EXPECT_EQ(window.client, (Size{1000, 480})) << "only grows";
  layer.SetRegionScale(1, true);
  EXPECT_EQ(window.client, (Size{320, 240})) << "adapting sets it exactly";
  // Sizes below 1 are ignored, so the region keeps 320 × 240.
  layer.SetRegionSize(0, -1, false);
  EXPECT_EQ(layer.Region().width, 320);
  EXPECT_EQ(layer.Region().height, 240);
}

// On a HiDPI screen the window is sized in points like any other and the
// picture fills its pixels: a 320 × 240 room at scale 1 opens a 320 × 240
// point window and shows in all 640 × 480 of its pixels, not in a quarter.
TEST_F(NullLayerTest, HiDpiWindowsAreSizedInPointsAndFilledInPixels) {
  // The window is sized in points (320 × 240) while its drawable is 640 × 480 pixels. Once the
  // client becomes 500 × 300 points, the drawable is 1000 × 600, so k = min(1000/640, 600/480) = 1
  // pixel multiple of two, which places 640 × 480 at (180, 60).
  window.pixels_per_point = 2;
  layer.SetRegionSize(320, 240, true);
  layer.SetRegionScale(1, true);
  EXPECT_EQ(window.client, (Size{320, 240}));
  EXPECT_EQ(layer.PictureRect(), (Rect{0, 0, 640, 480}));
  layer.SetViewScale(ViewScale::kInteger);
  window.client = {500, 300};
  EXPECT_EQ(layer.PictureRect(), (Rect{180, 60, 640, 480})) << "x3 does not fit 600 pixels high";
}

TEST_F(NullLayerTest, StretchedRegionsTakeTheRegionSizeOnlyWhenAdapting) {
  // Stretch (0) and fit (-1) leave the window alone unless the call adapts it.
  window.client = {1000, 700};
  layer.SetRegionScale(0, false);
  layer.SetRegionSize(320, 240, false);
  EXPECT_EQ(window.client, (Size{1000, 700}));
  layer.SetRegionSize(160, 120, true);
  EXPECT_EQ(window.client, (Size{160, 120}));
  layer.SetRegionScale(-1, false);
  window.client = {1000, 700};
  layer.SetRegionSize(320, 240, false);
  EXPECT_EQ(window.client, (Size{1000, 700}));
}

TEST_F(NullLayerTest, WindowPixelsMapOntoTheDrawingAreaThroughThePicturesPlace) {
  // Area points are (window - picture origin) / 2. For example, (721 - 80) / 2 = 320.5. Points
  // outside the picture still map, to negative or past-the-edge values, and each mapping inverts
  // exactly.
  layer.SetDrawingArea(320, 240);
  layer.SetRegionSize(320, 240, false);
  layer.SetRegionScale(2, false);
  window.client = {800, 600};  // the picture: 640 x 480 at (80, 60)
  struct Case {
    RPoint window, area;
  };
  const Case cases[] = {{{80, 60}, {0, 0}}, {{400, 300}, {160, 120}}, {{0, 0}, {-40, -30}}, {{721, 541}, {320.5, 240.5}}};
  for (const Case& c : cases) {
    const auto area = layer.WindowToArea(c.window);
    ASSERT_TRUE(area);
    EXPECT_DOUBLE_EQ(area->x, c.area.x);
    EXPECT_DOUBLE_EQ(area->y, c.area.y);
    const auto back = layer.AreaToWindow(c.area);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->x, c.window.x);
    EXPECT_DOUBLE_EQ(back->y, c.window.y);
  }
}

// Without `Start` and with no window, surface creation fails, reads give nothing, `EndFrame` does
// nothing, and the layer stays unstarted.
TEST(Layer, DoesNothingBeforeStart) {
  auto device = platform::CreateNullDevice();
  CGraphics layer(*device, nullptr);
  EXPECT_EQ(layer.SurfaceCreate(4, 4), -1);
  EXPECT_FALSE(layer.ReadScreen(0, 0, 1, 1));
  layer.EndFrame();
  EXPECT_FALSE(layer.Started());
}

}  // namespace
}  // namespace brixel::graphics

// Pixel tests of blending, alpha bytes, clears, surfaces, read-back, copies,
// device resets and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/Support_Png.h"
#include "graphics/Graphics_Screenshot.h"
#include "graphics/Graphics_Video.h"
#include "graphics/render_fixture.h"

namespace brixel::graphics::testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlack = 0xFF000000;

struct BlendCase {
  const char* name;
  int source, destination;  // factors 1 … 11
  int mode;                 // a simple mode, or -1 to use the factors
};

class BlendTest : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

// What the classic blend factor numbers mean for one colour channel (0 … 1);
// for alpha, pass the alphas as the colours.
double Factor(int factor, double src, double src_alpha, double dst, double dst_alpha, bool alpha_channel) {
  if (factor == 11 && alpha_channel) return 1;  // saturate leaves alpha whole
  switch (factor) {
    case 1: return 0;
    case 2: return 1;
    case 3: return src;
    case 4: return 1 - src;
    case 5: return src_alpha;
    case 6: return 1 - src_alpha;
    case 7: return dst_alpha;
    case 8: return 1 - dst_alpha;
    case 9: return dst;
    case 10: return 1 - dst;
    default: return std::min(src_alpha, 1 - dst_alpha);
  }
}

// Each channel, alpha included, is source × factor + destination × factor,
// clamped. Tolerance 1 per channel: blending units round products of 8-bit
// values differently (some truncate), and games cannot see the difference.
TEST_P(BlendTest, ChannelsFollowTheFactors) {
  const BlendCase& c = GetParam();
  const int texture = layer_->Textures().CreateFromImage(Solid(1, 1, 0xFFFFFFFF));
  const uint8_t destination[4] = {200, 50, 100, 160};  // B, G, R, A
  const uint8_t source[4] = {40, 220, 120, 0};         // colour 0x28DC78, alpha below
  const double alpha = 0.6;
  layer_->ClearWithAlpha(100 | 50 << 8 | 200 << 16, 160 / 255.0);
  if (c.mode >= 0) {
    layer_->SetBlendMode(c.mode);
  } else {
    ASSERT_TRUE(layer_->SetBlendModeExt(c.source, c.destination));
  }
  const RBlendFactors factors = layer_->Settings().blend;
  layer_->DrawTextureExt(texture, {.x = 2, .y = 2, .colour = 120 | 220 << 8 | 40 << 16, .alpha = alpha});
  const data::TBitmap32 screen = Screen();
  const uint8_t* result = screen.Pixel(2, 2);
  const double sa = AlphaByte(alpha) / 255.0, da = destination[3] / 255.0;
  for (int channel = 0; channel < 4; ++channel) {
    const double s = channel == 3 ? sa : source[channel] / 255.0;
    const double d = destination[channel] / 255.0;
    // Alpha uses the alpha forms of colour factors.
    const double fs = channel == 3 ? Factor(factors.source, sa, sa, da, da, true) : Factor(factors.source, s, sa, d, da, false);
    const double fd =
        channel == 3 ? Factor(factors.destination, sa, sa, da, da, true) : Factor(factors.destination, s, sa, d, da, false);
    const double expected = std::clamp(s * fs + d * fd, 0.0, 1.0) * 255;
    EXPECT_NEAR(result[channel], expected, 1.0) << "channel " << channel << " (0 blue … 3 alpha)";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendTest,
                         ::testing::Values(BlendCase{"normal", 0, 0, 0}, BlendCase{"add", 0, 0, 1},
                                           BlendCase{"max", 0, 0, 2}, BlendCase{"subtract", 0, 0, 3},
                                           BlendCase{"unknown_is_normal", 0, 0, 9},
                                           BlendCase{"dest_colour_zero", 9, 1, -1},
                                           BlendCase{"inv_dest_alpha_one", 8, 2, -1},
                                           BlendCase{"src_alpha_sat_one", 11, 2, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

using TargetTest = RenderTest;

// With factors one, zero the vertex alpha byte lands in the target as it is.
TEST_F(TargetTest, AlphaBytesRoundTiesToEvenAndClamp) {
  const int texture = layer_->Textures().CreateFromImage(Solid(1, 1, 0xFFFFFFFF));
  ASSERT_TRUE(layer_->SetBlendModeExt(2, 1));
  const double tie = 128.5 / 255;  // 255 × tie is exactly 128.5 in doubles
  ASSERT_EQ(255 * tie, 128.5);
  const struct {
    double alpha;
    uint8_t byte;
  } cases[] = {{0.5, 128}, {tie, 128}, {1.5, 255}, {-1, 0}, {0.25, 64}};
  for (size_t i = 0; i < std::size(cases); ++i) layer_->DrawTextureExt(texture, {.x = double(i), .y = 0, .alpha = cases[i].alpha});
  const data::TBitmap32 screen = Screen();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(screen.Pixel(static_cast<int>(i), 0)[3], cases[i].byte) << "alpha " << cases[i].alpha;
  }
}

TEST_F(TargetTest, ClearFillsOnlyTheViewport) {
  layer_->Clear(0);
  layer_->SetViewport(4, 2, 3, 5);
  layer_->Clear(0x0000FF);
  const data::TBitmap32 screen = Screen();
  EXPECT_EQ(ArgbAt(screen, 4, 2), kRed);
  EXPECT_EQ(ArgbAt(screen, 6, 6), kRed);
  EXPECT_EQ(ArgbAt(screen, 7, 6), kBlack);
  EXPECT_EQ(ArgbAt(screen, 4, 7), kBlack);
}

TEST_F(TargetTest, DrawingIntoASurfaceAndReadingItBack) {
  const int texture = layer_->Textures().CreateFromImage(Solid(2, 2, kRed));
  const int surface = layer_->SurfaceCreate(5, 3);
  ASSERT_GE(surface, 0);
  EXPECT_EQ(layer_->SurfaceWidth(surface), 5);
  EXPECT_EQ(layer_->SurfaceHeight(surface), 3);
  layer_->Clear(0);
  layer_->SurfaceSetTarget(surface);
  EXPECT_EQ(layer_->CurrentTarget(), surface);
  layer_->ClearWithAlpha(0xFF0000, 0);  // transparent blue
  layer_->DrawTexture(texture, 3, 1);   // partly outside the surface
  layer_->SurfaceResetTarget();
  EXPECT_EQ(layer_->CurrentTarget(), -1);

  const auto whole = layer_->SurfaceRead(surface, -2, -1, 100, 100);  // cut to 5 × 3
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->width, 5);
  ASSERT_EQ(whole->height, 3);
  EXPECT_EQ(ArgbAt(*whole, 0, 0), 0x000000FFu);
  EXPECT_EQ(ArgbAt(*whole, 3, 1), kRed);
  EXPECT_EQ(ArgbAt(*whole, 4, 2), kRed);
  EXPECT_EQ(layer_->SurfaceGetPixel(surface, 4, 1), 0x0000FF);
  EXPECT_EQ(layer_->SurfaceGetPixel(surface, 0, 0), 0xFF0000);
  EXPECT_EQ(layer_->SurfaceGetPixel(surface, 5, 0), 0) << "outside";
  EXPECT_FALSE(layer_->SurfaceRead(surface, 5, 0, 2, 2)) << "nothing left after cutting";

  // The screen was untouched; the surface's texture draws like any other.
  EXPECT_EQ(ArgbAt(Screen(), 3, 1), kBlack);
  layer_->DrawTexture(layer_->SurfaceTexture(surface), 10, 10);
  const data::TBitmap32 screen = Screen();
  EXPECT_EQ(ArgbAt(screen, 13, 11), kRed);
  EXPECT_EQ(ArgbAt(screen, 10, 10), kBlack) << "transparent blue blends to nothing";
}

TEST_F(TargetTest, SettingATargetUsesItsWholeAreaAndResetRestoresTheDrawingArea) {
  const int texture = layer_->Textures().CreateFromImage(Solid(1, 1, kRed));
  const int surface = layer_->SurfaceCreate(4, 4);
  layer_->SetProjection(100, 100, 16, 16, 0);  // a view that the reset forgets
  layer_->SurfaceSetTarget(surface);
  layer_->DrawTexture(texture, 1, 2);
  layer_->SurfaceResetTarget();
  layer_->Clear(0);
  layer_->DrawTexture(texture, 6, 7);
  EXPECT_EQ(layer_->SurfaceGetPixel(surface, 1, 2), 0x0000FF);
  EXPECT_EQ(ArgbAt(Screen(), 6, 7), kRed);
}

TEST_F(TargetTest, CopyingBetweenSurfacesCutsTheRectangle) {
  const int red = layer_->Textures().CreateFromImage(Image(2, 2, {kRed, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
  const int source = layer_->SurfaceCreate(2, 2);
  const int destination = layer_->SurfaceCreate(4, 4);
  layer_->SurfaceSetTarget(source);
  layer_->SetBlendModeExt(2, 1);
  layer_->DrawTexture(red, 0, 0);
  layer_->SurfaceSetTarget(destination);
  layer_->Clear(0);
  layer_->SurfaceResetTarget();
  // Source starting at -1 shifts the destination by one and copies 1 × 1.
  layer_->SurfaceCopy(destination, 0, 0, source, -1, -1, 2, 2);
  // Destination at -1 shifts the source by one instead.
  layer_->SurfaceCopy(destination, 2, -1, source, 0, 0, 2, 2);
  // A copy within one surface.
  layer_->SurfaceCopy(destination, 3, 3, destination, 1, 1, 1, 1);
  const auto pixels = layer_->SurfaceRead(destination, 0, 0, 4, 4);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(ArgbAt(*pixels, 1, 1), kRed);
  EXPECT_EQ(ArgbAt(*pixels, 0, 0), kBlack);
  EXPECT_EQ(ArgbAt(*pixels, 2, 0), 0xFF0000FFu);
  EXPECT_EQ(ArgbAt(*pixels, 3, 0), 0xFFFFFFFFu);
  EXPECT_EQ(ArgbAt(*pixels, 3, 3), kRed);
}

TEST_F(TargetTest, TexturesSurviveAResetAndSurfacesDoNot) {
  const int texture = layer_->Textures().CreateFromImage(Solid(1, 1, kRed));
  const int first = layer_->SurfaceCreate(4, 4);
  const int second = layer_->SurfaceCreate(4, 4);
  layer_->SurfaceSetTarget(second);
  layer_->ResetDevice();
  EXPECT_FALSE(layer_->SurfaceExists(first));
  EXPECT_FALSE(layer_->SurfaceExists(second));
  EXPECT_EQ(layer_->CurrentTarget(), -1);
  layer_->DrawTexture(texture, 5, 5);
  EXPECT_EQ(ArgbAt(Screen(), 5, 5), kRed);
  EXPECT_EQ(layer_->SurfaceCreate(2, 2), 0) << "the first free slot is reused";
}

// The 16 × 16 drawn area in the tests' 64 × 64 window, upright, at the
// region scale's size and place. Scaling by 1 copies pixels exactly; scaled
// pictures are filtered, so only a solid area is checked there.
TEST_F(TargetTest, PresentShowsTheDrawnAreaUprightInItsRegion) {
  ASSERT_EQ(window_->ClientSize(), (platform::Size{64, 64}));
  const int texture = layer_->Textures().CreateFromImage(Solid(1, 1, 0xFF0000FF));
  layer_->SetRegionSize(kSize, kSize, false);
  layer_->SetRegionScale(1, false);
  layer_->Clear(0x0000FF);
  layer_->DrawTexture(texture, 0, 0);
  layer_->EndFrame();
  auto window = layer_->ReadWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(ArgbAt(*window, 24, 24), 0xFF0000FFu) << "top-left of the drawn area";
  EXPECT_EQ(ArgbAt(*window, 25, 24), kRed);
  EXPECT_EQ(ArgbAt(*window, 39, 39), kRed);
  EXPECT_EQ(ArgbAt(*window, 23, 24), kBlack);
  EXPECT_EQ(ArgbAt(*window, 40, 39), kBlack);

  layer_->SetRegionScale(2, false);
  layer_->Clear(0x0000FF);
  layer_->EndFrame();
  window = layer_->ReadWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(ArgbAt(*window, 16, 16), kRed);
  EXPECT_EQ(ArgbAt(*window, 47, 47), kRed);
  EXPECT_EQ(ArgbAt(*window, 15, 16), kBlack);
  EXPECT_EQ(ArgbAt(*window, 48, 47), kBlack);
}

// Integer scaling shows the 16 × 16 area at 4x in the 64 × 64 window, whatever
// the region scale says, and every game pixel becomes a sharp 4 × 4 block:
// the last red column and the first blue one meet without blending.
TEST_F(TargetTest, IntegerScalingShowsSharpWholeMultiples) {
  const int red = layer_->Textures().CreateFromImage(Solid(8, 16, kRed));
  const int blue = layer_->Textures().CreateFromImage(Solid(8, 16, 0xFF0000FF));
  layer_->SetRegionSize(kSize, kSize, false);
  layer_->SetRegionScale(1.5, false);
  layer_->SetViewScale(ViewScale::kInteger);
  layer_->SetViewFilter(platform::PresentFilter::kNearest);
  layer_->DrawTexture(red, 0, 0);
  layer_->DrawTexture(blue, 8, 0);
  layer_->EndFrame();
  const auto window = layer_->ReadWindow();
  layer_->SetViewScale(ViewScale::kAsGame);
  layer_->SetViewFilter(platform::PresentFilter::kLinear);
  ASSERT_TRUE(window);
  for (int y : {0, 30, 63}) {
    EXPECT_EQ(ArgbAt(*window, 0, y), kRed);
    EXPECT_EQ(ArgbAt(*window, 31, y), kRed);
    EXPECT_EQ(ArgbAt(*window, 32, y), 0xFF0000FFu);
    EXPECT_EQ(ArgbAt(*window, 63, y), 0xFF0000FFu);
  }
}

TEST_F(TargetTest, TheWindowColourSurroundsTheRegion) {
  layer_->SetRegionSize(kSize, kSize, false);
  layer_->SetRegionScale(1, false);
  layer_->SetWindowColour(0x00FF00);
  layer_->Clear(0x0000FF);
  layer_->EndFrame();
  const auto window = layer_->ReadWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(ArgbAt(*window, 24, 24), kRed);
  EXPECT_EQ(ArgbAt(*window, 23, 24), 0xFF00FF00u);
  EXPECT_EQ(ArgbAt(*window, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(ArgbAt(*window, 63, 63), 0xFF00FF00u);
  layer_->SetWindowColour(0);
}

// A frame goes to the window and the drawn area comes back as a PNG file;
// so does a surface.
TEST_F(TargetTest, ScreenshotsAreRealPngFiles) {
  const int texture = layer_->Textures().CreateFromImage(Solid(2, 2, kRed));
  layer_->BeginFrame();
  layer_->Clear(0xFF0000);
  layer_->DrawTexture(texture, 7, 7);
  layer_->EndFrame();
  const int surface = layer_->SurfaceCreate(3, 2);
  layer_->SurfaceSetTarget(surface);
  layer_->Clear(0x0000FF);
  layer_->SurfaceResetTarget();

  const auto directory = std::filesystem::temp_directory_path();
  auto read = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove(path);
    return data::DecodePng(bytes);
  };
  ASSERT_EQ(SaveScreenPng(*layer_, directory / "brixel_screen.png", 0, 0, 100, 100), PngSave::kSaved);
  const auto screen = read(directory / "brixel_screen.png");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->width, kSize);
  EXPECT_EQ(ArgbAt(*screen, 8, 8), kRed);
  EXPECT_EQ(ArgbAt(*screen, 0, 0), 0xFF0000FFu);

  ASSERT_EQ(SaveSurfacePng(*layer_, surface, directory / "brixel_surface.png", 1, 0, 5, 5), PngSave::kSaved);
  const auto part = read(directory / "brixel_surface.png");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->width, 2);
  EXPECT_EQ(part->height, 2);
  EXPECT_EQ(ArgbAt(*part, 1, 1), kRed);

  EXPECT_EQ(SaveSurfacePng(*layer_, surface + 1, directory / "brixel_none.png", 0, 0, 1, 1), PngSave::kNothingToSave);
  EXPECT_FALSE(std::filesystem::exists(directory / "brixel_none.png"));
  EXPECT_EQ(SaveScreenPng(*layer_, directory / "no_such_folder" / "x.png", 0, 0, 1, 1), PngSave::kWriteFailed);
}

// Start-up opens its own offscreen window beside the tests' one; each
// device makes its window's context current, so both keep working.
TEST(Video, StartsOffscreenWithTheRequestedDrawingArea) {
  std::string why;
  if (!SharedWindow(&why)) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
  RVideo video = StartVideo(platform::VideoMode::Offscreen, 40, 30, platform::Vsync::Off);
  ASSERT_EQ(video.failure, "") << video.reason;
  ASSERT_TRUE(video.graphics->Started());
  EXPECT_EQ(video.graphics->DrawingArea(), (platform::Size{40, 30}));
  EXPECT_EQ(video.window->ClientSize(), (platform::Size{40, 30}));
  video.graphics->Clear(0x0000FF);
  video.graphics->EndFrame();
  const auto screen = video.graphics->ReadScreen(0, 0, 100, 100);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->width, 40);
  EXPECT_EQ(ArgbAt(*screen, 39, 29), kRed);
}

}  // namespace
}  // namespace brixel::graphics::testing

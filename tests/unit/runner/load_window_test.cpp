// The loading form drawn in an offscreen window: the panel, the empty bar
// and the part of the filled bar that the progress reached.
#include <gtest/gtest.h>

#include "graphics/render_fixture.h"
#include "runner/Runner_LoadWindow.h"

namespace brixel::runner {
namespace {

using graphics::testing::ArgbAt;
using graphics::testing::SharedWindow;
using graphics::testing::Solid;

// The ARGB colours the plain panel, the empty bar and the full bar must come out as.
constexpr uint32_t kPanel = 0xFF202030, kEmptyBar = 0xFF505060, kFullBar = 0xFF40A0E0;

// Reads back the area the form covers. If reading fails, the expectation marks the test as failed
// and a 1 by 1 bitmap lets the caller reach its width check.
data::TBitmap32 Screen(CLoadWindow& window, const TLoadForm& form) {
  auto screen = window.Graphics()->ReadScreen(0, 0, form.Form().width, form.Form().height);
  EXPECT_TRUE(screen);
  return screen ? *screen : data::TBitmap32(1, 1);
}

class LoadWindowTest : public ::testing::Test {
 protected:
  // Every drawing test needs an OpenGL context; without one the test is skipped, not failed.
  void SetUp() override {
    std::string why;
    if (!SharedWindow(&why)) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
  }
};

TEST_F(LoadWindowTest, WithoutPicturesDrawsAPanelWithPlainBars) {
  data::GameSettings settings;
  TLoadForm form;
  // No pictures are set, so the form takes its default width.
  form.Setup(settings, false, 1024, 768);
  CLoadWindow window;
  ASSERT_TRUE(window.Open(form, platform::VideoMode::Offscreen));
  form.Progress(50, "Half");
  window.Draw(form);
  const data::TBitmap32 screen = Screen(window, form);
  ASSERT_EQ(screen.width, TLoadForm::kDefaultImageWidth);
  // The full bar starts at the empty bar's x and is FullBar().width wide. The checks below test
  // both sides of each edge along the middle row.
  const Rect bar = form.EmptyBar();
  const int middle = bar.y + bar.height / 2;
  EXPECT_EQ(ArgbAt(screen, 5, 5), kPanel);
  EXPECT_EQ(ArgbAt(screen, bar.x - 1, middle), kPanel);
  EXPECT_EQ(ArgbAt(screen, bar.x, middle), kFullBar);
  EXPECT_EQ(ArgbAt(screen, bar.x + form.FullBar().width - 1, middle), kFullBar);
  EXPECT_EQ(ArgbAt(screen, bar.x + form.FullBar().width, middle), kEmptyBar);
  EXPECT_EQ(ArgbAt(screen, bar.x + bar.width - 1, middle), kEmptyBar);
  EXPECT_EQ(ArgbAt(screen, bar.x + bar.width, middle), kPanel);
  // The row just under the bar is panel again.
  EXPECT_EQ(ArgbAt(screen, bar.x, bar.y + bar.height), kPanel);
}

TEST_F(LoadWindowTest, DrawsThePicturesOfTheFormAndItsBars) {
  data::GameSettings settings;
  // The loading picture is 100 by 50, so the form takes its width of 100.
  settings.loading_image = Solid(100, 50, 0xFF0000FF);
  settings.back_image = Solid(4, 2, 0xFFFF0000);
  settings.front_image = Solid(4, 2, 0xFF00FF00);
  TLoadForm form;
  form.Setup(settings, false, 1024, 768);
  CLoadWindow window;
  ASSERT_TRUE(window.Open(form, platform::VideoMode::Offscreen));
  // At 25% the front picture fills the start of the bar and the back picture shows at its end.
  form.Progress(25, "Quarter");
  window.Draw(form);
  const data::TBitmap32 screen = Screen(window, form);
  ASSERT_EQ(screen.width, 100);
  const Rect bar = form.EmptyBar();
  const int middle = bar.y + bar.height / 2;
  EXPECT_EQ(ArgbAt(screen, 2, 2), 0xFF0000FFu);
  // Sampling one pixel in from each end keeps clear of the bar's edges.
  EXPECT_EQ(ArgbAt(screen, bar.x + 1, middle), 0xFF00FF00u);
  EXPECT_EQ(ArgbAt(screen, bar.x + bar.width - 2, middle), 0xFFFF0000u);
  // After Close the window reports that it is closed.
  window.Close();
  EXPECT_FALSE(window.IsOpen());
}

// Pixels of the label's rectangle darker than both bars: the text.
int TextPixels(const data::TBitmap32& screen, const Rect& label) {
  int dark = 0;
  for (int y = label.y; y < label.y + label.height; ++y) {
    for (int x = label.x; x < label.x + label.width; ++x) {
      const uint8_t* p = screen.Pixel(x, y);
      // p[0] to p[2] are the first three bytes of the pixel, and a pixel counts as dark when all
      // three are below 0x30.
      dark += p[0] < 0x30 && p[1] < 0x30 && p[2] < 0x30;
    }
  }
  return dark;
}

// The progress text shows only in debug mode (with the bars), and follows
// the progress: a longer text covers more of the label.
TEST_F(LoadWindowTest, TheProgressTextShowsInDebugModeOverTheBars) {
  // Indexed by the debug flag, with false as 0 and true as 1.
  int shown[2] = {};
  for (const bool debug : {false, true}) {
    data::GameSettings settings;
    TLoadForm form;
    form.Setup(settings, debug, 1024, 768);
    CLoadWindow window;
    ASSERT_TRUE(window.Open(form, platform::VideoMode::Offscreen));
    form.Progress(50, "Loading");
    window.Draw(form);
    shown[debug] = TextPixels(Screen(window, form), form.Label());
    // Only the debug pass checks that a longer text darkens more pixels.
    if (!debug) continue;
    form.Progress(50, "Loading sprites and backgrounds");
    window.Draw(form);
    // The longer text must give more than twice the dark pixels of "Loading".
    EXPECT_GT(TextPixels(Screen(window, form), form.Label()), shown[debug] * 2);
  }
  // Without debug no text is drawn; with it, "Loading" gives more than 20 dark pixels.
  EXPECT_EQ(shown[false], 0);
  EXPECT_GT(shown[true], 20);
}

// A plain test outside the fixture, so no OpenGL check skips it.
TEST(LoadLabel, RendersALineOfTextAndNothingWithoutAFont) {
  // 11 is the size passed in, and the rendered height is at least that.
  CLabelFont font(11);
  ASSERT_TRUE(font.Ready()) << "the font of the loading form, " << CLabelFont::DefaultFile();
  const auto short_text = font.Render("Loading");
  const auto long_text = font.Render("Loading sprites");
  ASSERT_TRUE(short_text && long_text);
  EXPECT_GT(long_text->width, short_text->width);
  EXPECT_EQ(long_text->height, short_text->height);
  EXPECT_GE(short_text->height, 11);
  // Empty text renders nothing.
  EXPECT_FALSE(font.Render(""));
  // A broken UTF-8 sequence renders what it can.
  EXPECT_TRUE(font.Render("Lo\xC3" "ad"));
  // A font file that cannot be opened leaves the font not ready, and rendering then gives nothing.
  CLabelFont missing(11, "/nonexistent/font.ttf");
  EXPECT_FALSE(missing.Ready());
  EXPECT_FALSE(missing.Render("Loading"));
}

}  // namespace
}  // namespace brixel::runner

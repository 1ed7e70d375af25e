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

constexpr uint32_t kPanel = 0xFF202030, kEmptyBar = 0xFF505060, kFullBar = 0xFF40A0E0;

data::TBitmap32 Screen(CLoadWindow& window, const TLoadForm& form) {
  auto screen = window.Graphics()->ReadScreen(0, 0, form.Form().width, form.Form().height);
  EXPECT_TRUE(screen);
  return screen ? *screen : data::TBitmap32(1, 1);
}

class LoadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!SharedWindow(&why)) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
  }
};

TEST_F(LoadWindowTest, WithoutPicturesDrawsAPanelWithPlainBars) {
  data::GameSettings settings;
  TLoadForm form;
  form.Setup(settings, false, 1024, 768);
  CLoadWindow window;
  ASSERT_TRUE(window.Open(form, platform::VideoMode::Offscreen));
  form.Progress(50, "Half");
  window.Draw(form);
  const data::TBitmap32 screen = Screen(window, form);
  ASSERT_EQ(screen.width, TLoadForm::kDefaultImageWidth);
  const Rect bar = form.EmptyBar();
  const int middle = bar.y + bar.height / 2;
  EXPECT_EQ(ArgbAt(screen, 5, 5), kPanel);
  EXPECT_EQ(ArgbAt(screen, bar.x - 1, middle), kPanel);
  EXPECT_EQ(ArgbAt(screen, bar.x, middle), kFullBar);
  EXPECT_EQ(ArgbAt(screen, bar.x + form.FullBar().width - 1, middle), kFullBar);
  EXPECT_EQ(ArgbAt(screen, bar.x + form.FullBar().width, middle), kEmptyBar);
  EXPECT_EQ(ArgbAt(screen, bar.x + bar.width - 1, middle), kEmptyBar);
  EXPECT_EQ(ArgbAt(screen, bar.x + bar.width, middle), kPanel);
  EXPECT_EQ(ArgbAt(screen, bar.x, bar.y + bar.height), kPanel);
}

TEST_F(LoadWindowTest, DrawsThePicturesOfTheFormAndItsBars) {
  data::GameSettings settings;
  settings.loading_image = Solid(100, 50, 0xFF0000FF);
  settings.back_image = Solid(4, 2, 0xFFFF0000);
  settings.front_image = Solid(4, 2, 0xFF00FF00);
  TLoadForm form;
  form.Setup(settings, false, 1024, 768);
  CLoadWindow window;
  ASSERT_TRUE(window.Open(form, platform::VideoMode::Offscreen));
  form.Progress(25, "Quarter");
  window.Draw(form);
  const data::TBitmap32 screen = Screen(window, form);
  ASSERT_EQ(screen.width, 100);
  const Rect bar = form.EmptyBar();
  const int middle = bar.y + bar.height / 2;
  EXPECT_EQ(ArgbAt(screen, 2, 2), 0xFF0000FFu);
  EXPECT_EQ(ArgbAt(screen, bar.x + 1, middle), 0xFF00FF00u);
  EXPECT_EQ(ArgbAt(screen, bar.x + bar.width - 2, middle), 0xFFFF0000u);
  window.Close();
  EXPECT_FALSE(window.IsOpen());
}

}  // namespace
}  // namespace brixel::runner

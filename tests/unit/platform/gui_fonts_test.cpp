// The form toolkit's fonts: the default font stays the first of the atlas,
// whichever is used first, a font loaded before any frame or after one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform_Gui.h"

namespace brixel::platform {
namespace {

constexpr const char* kOutlineFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

enum class FirstUse { kFontLoaded, kFrame, kCoverage };

TEST(GuiFonts, TheDefaultFontStaysFirstWhateverComesFirst) {
  if (!std::filesystem::exists(kOutlineFont)) GTEST_SKIP() << "no " << kOutlineFont << " here";
  for (const FirstUse first : {FirstUse::kFontLoaded, FirstUse::kFrame, FirstUse::kCoverage}) {
    SCOPED_TRACE(static_cast<int>(first));
    Gui gui;
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    if (first == FirstUse::kFrame) {
      gui.NewFrame({64, 48}, {}, 1.0f / 60);
      gui.Render();
    }
    if (first == FirstUse::kCoverage) gui.FontCoverage(width, height, coverage);
    EXPECT_EQ(gui.Font(kOutlineFont, 16), 1);
    EXPECT_EQ(gui.Font(kOutlineFont, 16), 1);  // the same font and size again
    EXPECT_EQ(gui.Font(kOutlineFont, 20), 2);
    EXPECT_EQ(gui.Font("/nonexistent.ttf", 16), -1);
    gui.FontCoverage(width, height, coverage);
    EXPECT_GT(width, 0);
    EXPECT_EQ(coverage.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
  }
}

}  // namespace
}  // namespace brixel::platform

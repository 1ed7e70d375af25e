// The form toolkit's fonts: the default font stays the first of the atlas,
// and text is drawn with the font texture the drawer named, whichever comes
// first: a font loaded before any frame, a frame, or the atlas read.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform_Gui.h"

namespace brixel::platform {
namespace {

constexpr const char* kOutlineFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr intptr_t kFontTexture = 7;

enum class FirstUse { kFontLoaded, kFrame, kCoverage };

// The textures a window showing one line of text draws with (a new window
// shows from its second frame).
std::vector<intptr_t> TexturesOfAFrameOfText(Gui& gui) {
  std::vector<intptr_t> textures;
  for (int frame = 0; frame < 2; ++frame) {
    gui.NewFrame({64, 48}, {}, 1.0f / 60);
    ImGui::Begin("text");
    ImGui::TextUnformatted("Aa");
    ImGui::End();
    textures.clear();
    for (const GuiBatch& batch : gui.Render()) textures.push_back(batch.texture);
  }
  return textures;
}

TEST(GuiFonts, TheDefaultFontStaysFirstAndTextUsesTheFontTexture) {
  if (!std::filesystem::exists(kOutlineFont)) GTEST_SKIP() << "no " << kOutlineFont << " here";
  for (const FirstUse first : {FirstUse::kFontLoaded, FirstUse::kFrame, FirstUse::kCoverage}) {
    SCOPED_TRACE(static_cast<int>(first));
    Gui gui;
    gui.SetFontTexture(kFontTexture);  // as the drawer does as soon as it is made
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    if (first == FirstUse::kFrame) {
      const std::vector<intptr_t> textures = TexturesOfAFrameOfText(gui);
      EXPECT_NE(std::find(textures.begin(), textures.end(), kFontTexture), textures.end());
    }
    if (first == FirstUse::kCoverage) gui.FontCoverage(width, height, coverage);
    EXPECT_EQ(gui.Font(kOutlineFont, 16), 1);
    EXPECT_EQ(gui.Font(kOutlineFont, 16), 1);  // the same font and size again
    EXPECT_EQ(gui.Font(kOutlineFont, 20), 2);
    EXPECT_EQ(gui.Font("/nonexistent.ttf", 16), -1);
    gui.FontCoverage(width, height, coverage);
    EXPECT_GT(width, 0);
    EXPECT_EQ(coverage.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
    gui.SetFontTexture(kFontTexture);  // as the drawer does after the fonts changed
    const std::vector<intptr_t> textures = TexturesOfAFrameOfText(gui);
    EXPECT_NE(std::find(textures.begin(), textures.end(), kFontTexture), textures.end());
  }
}

}  // namespace
}  // namespace brixel::platform

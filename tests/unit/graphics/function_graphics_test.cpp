// The arithmetic behind the drawing functions: text layout and measuring,
// circle precision, ellipse rims and rectangle corners.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "graphics/Graphics_Drawing.h"

namespace brixel::graphics {
namespace {

using Lines = std::vector<std::string>;

// Every character 10 pixels wide but the space (5) and the hyphen (4);
// lines 12 high.
RFontMetrics Metrics() {
  RFontMetrics font;
  font.advance.fill(10);
  font.advance[' '] = 5;
  font.advance['-'] = 4;
  font.line_height = 12;
  return font;
}

TEST(TextLines, BreaksAtHashesAndLineEnds) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"", {""}},
      {"ab", {"ab"}},
      {"a#b", {"a", "b"}},
      {"a\\#b", {"a#b"}},
      {"a\\b", {"a\\b"}},
      {"a##b", {"a", "", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb", {"a\rb"}},
      {"a#", {"a", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextLines(c.text, Metrics(), -1), c.lines) << c.text;
}

TEST(TextLines, WrapsAtSpacesAndHyphensWithinTheWidth) {
  struct Case {
    std::string text;
    double width;
    Lines lines;
  };
  const Case cases[] = {
      // "ab " is 25 wide, "ab cd" 45.
      {"ab cd", 45, {"ab cd"}},
      {"ab cd", 44, {"ab ", "cd"}},
      // A word wider than the line stands alone; the next starts anew.
      {"abcdef g", 30, {"abcdef ", "g"}},
      // The hyphen stays with its word.
      {"ab-cd", 30, {"ab-", "cd"}},
      // Width 0 puts every word on a line of its own; empty lines stay.
      {"a b##c", 0, {"a ", "b", "", "c"}},
      // Below 0: no wrapping.
      {"ab cd ef", -1, {"ab cd ef"}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextLines(c.text, Metrics(), c.width), c.lines) << c.text << " " << c.width;
}

TEST(TextSize, WidestLineAndLineHeightPlusSeparations) {
  const RFontMetrics font = Metrics();
  EXPECT_EQ(TextWidth({"ab", "abc"}, font), 30);
  EXPECT_EQ(TextWidth({""}, font), 1);
  EXPECT_EQ(TextHeight({"a"}, font, -1), 12);
  EXPECT_EQ(TextHeight({"a", "b", "c"}, font, -1), 36);
  EXPECT_EQ(TextHeight({"a", "b", "c"}, font, 20), 52);
  EXPECT_EQ(TextHeight({"a", "b"}, RFontMetrics{}, 0), 1);
}

// Stored advances may be as large as an int32 holds; sums stay in range.
TEST(TextSize, HugeStoredAdvancesDoNotOverflow) {
  RFontMetrics font = Metrics();
  font.advance['w'] = INT32_MAX - 1;
  font.advance['n'] = INT32_MIN;
  EXPECT_EQ(TextWidth({"ww"}, font), INT32_MAX);
  EXPECT_EQ(LineWidth("nn", font), INT32_MIN);
  EXPECT_EQ(TextLines("ww ww", font, 100), (Lines{"ww ", "ww"}));
}

TEST(CirclePrecision, ClampedAndDownToMultiplesOfFour) {
  EXPECT_EQ(CirclePrecision(30), 28);
  EXPECT_EQ(CirclePrecision(100), 64);
  EXPECT_EQ(CirclePrecision(2), 4);
  EXPECT_EQ(CirclePrecision(-5), 4);
  EXPECT_EQ(CirclePrecision(24), 24);
}

TEST(EllipseRim, PrecisionPlusOnePointsAroundTheBoxCentre) {
  const std::vector<RPoint> rim = EllipseRim(10, 20, 30, 60, 4);
  ASSERT_EQ(rim.size(), 5u);
  const RPoint expected[] = {{30, 40}, {20, 60}, {10, 40}, {20, 20}, {30, 40}};
  for (size_t i = 0; i < rim.size(); ++i) {
    EXPECT_NEAR(rim[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(rim[i].y, expected[i].y, 1e-9) << i;
  }
}

TEST(RectangleCorners, OrderedWithTheFarWholeEdgesPushedOut) {
  const auto corners = RectangleCorners(10, 10, 0, 0);
  EXPECT_DOUBLE_EQ(corners[0].x, 0);
  EXPECT_DOUBLE_EQ(corners[0].y, 0);
  EXPECT_DOUBLE_EQ(corners[2].x, 10 + kFarEdgeMargin);
  EXPECT_DOUBLE_EQ(corners[2].y, 10 + kFarEdgeMargin);
  const auto part = RectangleCorners(0, 0, 5.5, 3);
  EXPECT_DOUBLE_EQ(part[2].x, 5.5);
  EXPECT_DOUBLE_EQ(part[2].y, 3 + kFarEdgeMargin);
}

}  // namespace
}  // namespace brixel::graphics

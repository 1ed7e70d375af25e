// The rich-text subset of the game information and its layout.
#include <gtest/gtest.h>

#include "system/Info_Text.h"

using namespace brixel::system;

namespace {

// Paragraphs as text, runs joined with "|".
std::string Runs(const RRichText& text) {
  std::string out;
  for (size_t p = 0; p < text.paragraphs.size(); ++p) {
    if (p) out += "/";
    for (size_t r = 0; r < text.paragraphs[p].runs.size(); ++r) out += (r ? "|" : "") + text.paragraphs[p].runs[r].text;
  }
  return out;
}

TEST(InfoText, TextOfTheSubset) {
  struct Case {
    const char* rtf;
    const char* runs;
  } cases[] = {
      {"plain text\r\nsecond line\n", "plain text/second line"},
      {"", ""},
      {R"({\rtf1\ansi Hello\par World})", "Hello/World"},
      {R"({\rtf1 a\line b})", "a\nb"},
      {R"({\rtf1 one \b bold\b0  two})", "one |bold| two"},
      {R"({\rtf1 \'e9t\'e9 \'80 \'9f})", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC5\xB8"},
      {R"({\rtf1 \\ \{ \} a\~b c\_d e\-f})", "\\ { } a\xC2\xA0" "b c-d ef"},
      {R"({\rtf1 \uc1\u8364?x \u-3913?y})", "\xE2\x82\xACx \xEF\x82\xB7y"},
      {R"({\rtf1 \uc0\u233 x})", "\xC3\xA9x"},
      {R"({\rtf1 \lquote a\rquote  \ldblquote b\rdblquote \bullet\endash\emdash})",
       "\xE2\x80\x98" "a\xE2\x80\x99 \xE2\x80\x9C" "b\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94"},
      // Destinations that are not text.
      {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\*\generator Riched20;}{\info{\title T}}x})", "x"},
      {R"({\rtf1{\pict\pngblip 89504e47}{\stylesheet{\s0 Normal;}}y})", "y"},
      // Unknown words are skipped with their parameter and delimiter.
      {R"({\rtf1\viewkind4\uc1\pard\sa200\sl276\slmult1\lang9 Text\unknownword-12 more})", "Textmore"},
      // Damage never fails: unbalanced braces, a cut-off word or hex.
      {R"({\rtf1 a}}} b{)", "a b"},
      {R"({\rtf1 a\)", "a"},
      {R"({\rtf1 a\'4)", "a\x04"},
      {R"({\rtf1 a\'zz)", "azz"},
      {"{\\rtf1 a\\\nb}", "a/b"},
  };
  // The RTF source is streamed with a failing expectation, so the table row that broke can be
  // seen.
  for (const Case& c : cases) EXPECT_EQ(Runs(ParseRichText(c.rtf)), c.runs) << c.rtf;
}

TEST(InfoText, StylesAndAlignment) {
  const RRichText text = ParseRichText(
      R"({\rtf1\ansi{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman Times New Roman;}})"
      R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue128;})"
      R"(\pard\qc\f1\fs40\cf1\b Title\b0\par)"
      R"(\pard\f0\fs20\cf2\i it {\ul under}\i0\cf0  plain\plain  reset\par)"
      R"(\qr right\par\qj just})");
  // The \par marks end three paragraphs, and the trailing "just" with no \par still counts as a
  // fourth.
  ASSERT_EQ(text.paragraphs.size(), 4u);
  const RParagraph& title = text.paragraphs[0];
  EXPECT_EQ(title.align, TextAlign::kCentre);
  ASSERT_EQ(title.runs.size(), 1u);
  // \fs40 is kept as 40 as written. \cf1 picks colour table entry 1 (red 255), which packs as
  // 0x0000FF, so red sits in the low byte.
  EXPECT_EQ(title.runs[0].style, (RTextStyle{"Times New Roman", 40, true, false, false, 0x0000FF, -1}));
  const RParagraph& body = text.paragraphs[1];
  EXPECT_EQ(body.align, TextAlign::kLeft);
  ASSERT_EQ(body.runs.size(), 4u);
  // \cf2 is blue 128, which packs as 0x800000, so blue sits in the high byte. \f0 names Arial
  // through the font table.
  EXPECT_EQ(body.runs[0].style, (RTextStyle{"Arial", 20, false, true, false, 0x800000, -1}));
  EXPECT_TRUE(body.runs[1].style.underline);
  EXPECT_EQ(body.runs[1].text, "under");
  EXPECT_FALSE(body.runs[2].style.underline);  // the group's state ended with it
  // \cf0 picks the table's empty first entry, which reads as colour 0.
  EXPECT_EQ(body.runs[2].style.colour, 0);
  // \plain drops every style back to a default RTextStyle, whatever the groups around it set.
  EXPECT_EQ(body.runs[3].style, RTextStyle{});
  // \qr applies without a new \pard, and it applies to the paragraph it starts.
  EXPECT_EQ(text.paragraphs[2].align, TextAlign::kRight);
  EXPECT_EQ(text.paragraphs[3].align, TextAlign::kJustify);
  // PlainText joins paragraphs with "\n" and drops styling. Each control word eats one space as
  // its delimiter, so "\cf0  plain" keeps a single space.
  EXPECT_EQ(text.PlainText(), "Title\nit under plain reset\nright\njust");
}

// A hundred thousand open groups must parse without failing and still keep the text, both inside
// the nesting and after it.
TEST(InfoText, DeepNestingIsBounded) {
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i) deep += "{\\b ";
  deep += "x";
  for (int i = 0; i < 100000; ++i) deep += "}";
  deep += " y}";
  EXPECT_EQ(ParseRichText(deep).PlainText(), "x y");
}

// Every character 10 wide, lines 20 high (30 for bold text).
RTextMeasure FixedMeasure() {
  // The width is 10 per byte of text.size(), so a UTF-8 character of two bytes measures 20.
  return {[](std::string_view text, const RTextStyle&) { return 10.0f * static_cast<float>(text.size()); },
          [](const RTextStyle& style) { return style.bold ? 30.0f : 20.0f; }};
}

// Positions are cut to int, so a piece prints as [x,top text].
std::string Lines(const RTextLayout& layout) {
  std::string out;
  for (const RPlacedText& piece : layout.pieces)
    out += "[" + std::to_string(static_cast<int>(piece.x)) + "," + std::to_string(static_cast<int>(piece.top)) + " " +
           piece.text + "]";
  return out;
}

TEST(InfoText, LayoutBreaksAtBlanksAndAligns) {
  struct Case {
    const char* rtf;
    float width;
    const char* pieces;
    float height;
  } cases[] = {
      {"aa bb cc", 100, "[0,0 aa bb cc]", 20},
      {"aa bb cc", 50, "[0,0 aa bb][0,20 cc]", 40},
      {"toolongword b", 50, "[0,0 toolongword][0,20 b]", 40},
      {"a\n\nb", 50, "[0,0 a][0,40 b]", 60},
      {R"({\rtf1\qc ab\par\qr ab\par\qj ab})", 100, "[40,0 ab][80,20 ab][0,40 ab]", 60},
      {R"({\rtf1 a \b b\b0  c})", 100, "[0,0 a ][20,0 b][30,0  c]", 30},
      {R"({\rtf1 a\line b})", 100, "[0,0 a][0,20 b]", 40},
  };
  for (const Case& c : cases) {
    // The first two cases are plain text with no {\rtf header, and they lay out just like RTF
    // input.
    const RTextLayout layout = LayoutRichText(ParseRichText(c.rtf), c.width, FixedMeasure());
    EXPECT_EQ(Lines(layout), c.pieces) << c.rtf;
    EXPECT_EQ(layout.height, c.height) << c.rtf;
  }
}

}  // namespace

#include "system/Splash_Main.h"

namespace {

// The image is 40x20, a shape of 2:1. Fitted into 320x240 it becomes 320x160, centred at y
// (240-160)/2 = 40. At scale 2 it becomes 80x40, centred at (120, 100).
TEST(Splash, BoxesAndStops) {
  RSplashView view;
  view.image = brixel::data::TBitmap32(40, 20);
  // In the main window: the whole area, the image fitted in keeping its shape.
  EXPECT_EQ(SplashBox(view, 320, 240), (RBox{0, 0, 320, 240}));
  EXPECT_EQ(SplashImageBox(view, {0, 0, 320, 240}), (RBox{0, 40, 320, 160}));
  view.settings.scale = 2;
  EXPECT_EQ(SplashImageBox(view, {0, 0, 320, 240}), (RBox{120, 100, 80, 40}));
  view.settings.scale = 1e300;  // never overflows
  // 163840 is 40 times 4096, so the huge scale ends in a finite width.
  EXPECT_EQ(SplashImageBox(view, {0, 0, 320, 240}).width, 163840);
  // A box of its own: the image's size when adapted, else the set size, cut
  // to the area; negative places centre it.
  view.settings = {};
  view.settings.main = false;
  // With main off and the default adapt, the box is the image's own 40x20, centred at ((320-40)/2,
  // (240-20)/2) = (140, 110).
  EXPECT_EQ(SplashBox(view, 320, 240), (RBox{140, 110, 40, 20}));
  view.settings.adapt = false;
  view.settings.x = 300;
  view.settings.y = 10;
  EXPECT_EQ(SplashBox(view, 320, 240), (RBox{0, 0, 320, 240}));  // 640 x 480 does not fit
  view.settings.width = 100;
  view.settings.height = 50;
  // The 100x50 box at x 300 would pass the right edge, so it is moved to 320-100 = 220. y 10 is
  // kept.
  EXPECT_EQ(SplashBox(view, 320, 240), (RBox{220, 10, 100, 50}));
  view.full_screen = true;
  // Full screen takes the whole area, whatever size and place are set.
  EXPECT_EQ(SplashBox(view, 320, 240), (RBox{0, 0, 320, 240}));

  using brixel::platform::InputEvent;
  using brixel::platform::InputEventKind;
  RSplashSettings settings;
  // By default a key press or a button press stops the splash, and plain mouse movement does not.
  EXPECT_TRUE(StopsSplash(settings, InputEvent{InputEventKind::kKeyDown, 65}));
  EXPECT_TRUE(StopsSplash(settings, InputEvent{InputEventKind::kButtonDown, 1}));
  EXPECT_FALSE(StopsSplash(settings, InputEvent{InputEventKind::kMouseMove}));
  settings.stop_key = settings.stop_mouse = false;
  EXPECT_FALSE(StopsSplash(settings, InputEvent{InputEventKind::kKeyDown, 65}));
  EXPECT_FALSE(StopsSplash(settings, InputEvent{InputEventKind::kButtonDown, 1}));
  // A close request stops the splash even with both stop options turned off.
  EXPECT_TRUE(StopsSplash(settings, InputEvent{InputEventKind::kCloseRequest}));
}

TEST(Splash, InformationWindowIsCutToTheArea) {
  brixel::data::GameInformation info;
  info.width = 1000;
  info.height = 100;
  // Width 1000 is cut to the 640 area at x 0. Height 100 is centred: (480-100)/2 = 190.
  EXPECT_EQ(InformationBox(info, 640, 480), (RBox{0, 190, 640, 100}));
  info.left = 20;
  info.top = 470;
  info.width = 100;
  // top 470 plus height 100 would pass 480, so the box moves up to 380 while left 20 stays.
  EXPECT_EQ(InformationBox(info, 640, 480), (RBox{20, 380, 100, 100}));
  info.in_game_window = true;
  // in_game_window overrides the set place and size with the whole area.
  EXPECT_EQ(InformationBox(info, 640, 480), (RBox{0, 0, 640, 480}));
}

}  // namespace

// The formatted text of the game information and of text splash screens:
// the rich-text subset that the game-creation tool writes, read into
// paragraphs of styled runs, and laid out into lines for drawing.
//
// Read: groups with their own character state; \par and \line break
// paragraphs and lines; \b \i \ul \ulnone \plain \f \fs \cf \highlight are
// the character style; \pard \ql \qc \qr \qj the paragraph's alignment;
// \'hh (Windows-1252), \u with its \uc replacement characters, \tab, \~,
// \_, \-, the quote and dash words and the escaped \\ \{ \} are text; the
// font and colour tables are read. Everything else is skipped: unknown
// control words with their parameter, the \* destinations, pictures,
// objects, headers, footers and the document information. A text that does
// not start with "{\rtf" is plain text, a paragraph a line. Text comes out
// as UTF-8; damaged input (unbalanced braces, a cut-off control word, very
// deep nesting) is read as far as it makes sense and never fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::system {

struct RTextStyle {
  std::string font = "Arial";
  int32_t half_points = 24;  // size in half points (12 pt)
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int32_t colour = 0;        // 0xBBGGRR
  int32_t background = -1;   // highlight colour; -1 none
  bool operator==(const RTextStyle&) const = default;
};

struct RTextRun {
  std::string text;  // "\n" inside a run is a line break (\line)
  RTextStyle style;
  bool operator==(const RTextRun&) const = default;
};

enum class TextAlign { kLeft, kCentre, kRight, kJustify };

struct RParagraph {
  std::vector<RTextRun> runs;
  TextAlign align = TextAlign::kLeft;
  bool operator==(const RParagraph&) const = default;
};

struct RRichText {
  std::vector<RParagraph> paragraphs;
  // The text alone: paragraphs on lines of their own.
  std::string PlainText() const;
};

RRichText ParseRichText(std::string_view text);

// A piece of one run placed on a line, at `x` from the left edge and `top`
// from the text's top.
struct RPlacedText {
  std::string text;
  RTextStyle style;
  float x = 0;
  float top = 0;
  float width = 0;
  float height = 0;  // the line's height
};

struct RTextLayout {
  std::vector<RPlacedText> pieces;
  float height = 0;
};

// How wide a text is in a style, and how tall a line of that style is.
struct RTextMeasure {
  std::function<float(std::string_view, const RTextStyle&)> width;
  std::function<float(const RTextStyle&)> line_height;
};

// Lines no wider than `width` (a word wider than that gets a line of its
// own), broken at blanks, aligned as their paragraph says (justified lines
// are left-aligned).
RTextLayout LayoutRichText(const RRichText& text, float width, const RTextMeasure& measure);

}  // namespace brixel::system

// The rich-text subset and its layout; see Info_Text.h.
#include "system/Info_Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "data/Text_Utf8.h"

namespace brixel::system {

namespace {

// Groups deeper than this are read as text of the enclosing group, so that
// a text of nothing but "{" cannot make the state stack grow without end.
constexpr size_t kMaxDepth = 256;

// Windows-1252 bytes 0x80-0x9F as code points (0 for the unused ones).
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up are returned as the same code point, so only 0x80-0x9F go
// through the table; a byte whose table entry is 0 becomes '?'.
char32_t FromCp1252(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : U'?';
  return byte;
}

// What a group is: text, or a destination whose text is not shown.
enum class Destination { kText, kFontTable, kColourTable, kSkip };

struct RGroupState {
  RTextStyle style;
  Destination destination = Destination::kText;
  int32_t skip_after_unicode = 1;  // \uc
};

// Makes one left-to-right pass with pos_. Next dispatches braces, control words and text bytes,
// and all results (paragraphs, the font table, the colour table) build up in members until Read
// returns them.
class CRichTextReader {
 public:
  explicit CRichTextReader(std::string_view text) : in_(text) {}

  // The bottom state pushed here is never popped, because '}' pops only while more than one state
  // is left, so State() always has an entry. A trailing empty paragraph, as a final \par leaves,
  // is dropped unless it is the only one; empty input gives one empty paragraph.
  RRichText Read() {
    states_.push_back({});
    paragraphs_.emplace_back();
    while (pos_ < in_.size()) Next();
    if (paragraphs_.size() > 1 && paragraphs_.back().runs.empty()) paragraphs_.pop_back();
    return {std::move(paragraphs_)};
  }

 private:
  RGroupState& State() { return states_.back(); }

  void Next() {
    const char c = in_[pos_++];
    switch (c) {
      case '{':
        // At kMaxDepth the brace is only counted in overflow_, so its matching '}' takes back the
        // count instead of popping a real state.
        if (states_.size() < kMaxDepth) states_.push_back(State());
        else ++overflow_;
        // A \* applies only to the control word directly after it; a brace in between cancels it.
        pending_star_ = false;
        return;
      case '}':
        // A '}' with nothing to close at the bottom level is ignored.
        if (overflow_ > 0) --overflow_;
        else if (states_.size() > 1) Close();
        return;
      case '\\': ControlWord(); return;
      // Bare line ends in the source are not text. Breaks come only from \par, \line or a
      // backslash before a line end.
      case '\r':
      case '\n': return;
      // Any other byte is Windows-1252 text.
      default: Text(static_cast<uint8_t>(c));
    }
  }

  // A font entry still open when its group closes, as in "{\f1 Arial}" without ';', is recorded
  // before the state goes.
  void Close() {
    if (State().destination == Destination::kFontTable) EndFont();
    states_.pop_back();
  }

  void Text(char32_t c) {
    if (skip_chars_ > 0) {
      --skip_chars_;
      return;
    }
    switch (State().destination) {
      case Destination::kText: data::AppendUtf8(RunFor(State().style), c); return;
      case Destination::kFontTable:
        // In the font table ';' ends the entry; any other character adds to its name.
        if (c == ';') EndFont();
        else data::AppendUtf8(font_name_, c);
        return;
      case Destination::kColourTable:
        // Each ';' closes one colour table entry. An entry without \red, \green or \blue is stored
        // as -1, which Colour turns into the caller's automatic value.
        if (c == ';') {
          colours_.push_back(colour_set_ ? colour_ : -1);
          colour_ = 0;
          colour_set_ = false;
        }
        return;
      case Destination::kSkip: return;
    }
  }

  // For a uint8_t the byte is decoded as Windows-1252; a char32_t is taken as a code point as it
  // is.
  void Text(uint8_t byte) { Text(FromCp1252(byte)); }

  // The text of the last run, or of a new one when the style changed.
  std::string& RunFor(const RTextStyle& style) {
    std::vector<RTextRun>& runs = paragraphs_.back().runs;
    // Runs are split only where the style changes, with every field compared; text in an equal
    // style extends the last run.
    if (runs.empty() || runs.back().style != style) runs.push_back({"", style});
    return runs.back().text;
  }

  // Trailing blanks are trimmed. An entry is kept only with both a \f number and a non-empty name,
  // and the pending number and name are cleared either way.
  void EndFont() {
    while (!font_name_.empty() && font_name_.back() == ' ') font_name_.pop_back();
    if (font_number_ && !font_name_.empty()) fonts_.emplace_back(*font_number_, font_name_);
    font_name_.clear();
    font_number_.reset();
  }

  void ControlWord() {
    // A backslash at the very end of the input is ignored.
    if (pos_ >= in_.size()) return;
    const char first = in_[pos_];
    if (!IsLetter(first)) {
      ++pos_;
      ControlSymbol(first);
      return;
    }
    // A word holds at most 32 letters; any letters after that are read as ordinary text.
    const size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - start < 32) ++pos_;
    const std::string_view word = in_.substr(start, pos_ - start);
    std::optional<int32_t> parameter;
    const size_t number = pos_;
    // The parameter is an optional '-' and up to 10 digits, so "\fs-12" gives -12.
    if (pos_ < in_.size() && in_[pos_] == '-') ++pos_;
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9' && pos_ - number < 10) ++pos_;
    // If from_chars fails, as for a lone '-' or a number outside int32_t, there is no parameter
    // and those characters are read again as text.
    if (pos_ > number) {
      int32_t value = 0;
      if (std::from_chars(in_.data() + number, in_.data() + pos_, value).ec == std::errc()) parameter = value;
      else pos_ = number;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    Word(word, parameter);
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}': Text(static_cast<uint8_t>(c)); return;
      case '~': Text(char32_t{0xA0}); return;
      case '_': Text(char32_t{'-'}); return;
      // Only marks the next control word; Word turns it into a skipped destination.
      case '*': pending_star_ = true; return;
      case '\'': Hex(); return;
      case '\r':
      case '\n': Paragraph(); return;  // "\" at a line's end is \par
      default: return;                 // \- and the rest
    }
  }

  // Reads at most two hex digits and accepts one. With none, as in "\'zz", nothing is emitted and
  // the characters are read as text.
  void Hex() {
    int32_t value = 0;
    int digits = 0;
    while (digits < 2 && pos_ < in_.size()) {
      const char h = in_[pos_];
      const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (d < 0) break;
      value = value * 16 + d;
      ++pos_;
      ++digits;
    }
    if (digits > 0) Text(static_cast<uint8_t>(value));
  }

  void Paragraph() {
    // A \par inside a table or a skipped group does nothing.
    if (State().destination != Destination::kText) return;
    const TextAlign align = paragraphs_.back().align;
    paragraphs_.emplace_back();
    // The new paragraph keeps the alignment, so \qc lasts until \pard or another \q word.
    paragraphs_.back().align = align;
  }

  void Word(std::string_view w, std::optional<int32_t> p) {
    RGroupState& s = State();
    // The star is read and cleared for every word, so it marks only the word directly after \*.
    const bool star = pending_star_;
    pending_star_ = false;
    // A toggle with no parameter or a nonzero one turns on; "\b0" turns off.
    const bool on = !p || *p != 0;
    // Destination words change only the current group's state, so the table or skipped text ends
    // at that group's '}'.
    if (w == "fonttbl") s.destination = Destination::kFontTable;
    else if (w == "colortbl") s.destination = Destination::kColourTable;
    else if (star || w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" ||
             w == "footer" || w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" ||
             w == "fldinst" || w == "listtable" || w == "listoverridetable" || w == "themedata")
      s.destination = Destination::kSkip;
    else if (s.destination == Destination::kFontTable && w == "f") {
      // In the font table each \f starts a new entry and ends the one before; \f without a number
      // gets 0.
      EndFont();
      font_number_ = p.value_or(0);
    } else if (s.destination == Destination::kColourTable) ColourWord(w, p);
    else if (w == "par") Paragraph();
    else if (w == "line") Text(char32_t{'\n'});
    else if (w == "tab") Text(char32_t{'\t'});
    else if (w == "b") s.style.bold = on;
    else if (w == "i") s.style.italic = on;
    else if (w == "ul") s.style.underline = on;
    else if (w == "ulnone") s.style.underline = false;
    else if (w == "plain") s.style = RTextStyle{};
    else if (w == "fs" && p && *p > 0) s.style.half_points = std::min(*p, 1000);
    else if (w == "f" && p) s.style.font = FontName(*p);
    else if (w == "cf" && p) s.style.colour = Colour(*p, 0);
    else if ((w == "highlight" || w == "cb") && p) s.style.background = Colour(*p, -1);
    else if (w == "pard") paragraphs_.back().align = TextAlign::kLeft;
    else if (w == "ql") paragraphs_.back().align = TextAlign::kLeft;
    else if (w == "qc") paragraphs_.back().align = TextAlign::kCentre;
    else if (w == "qr") paragraphs_.back().align = TextAlign::kRight;
    else if (w == "qj") paragraphs_.back().align = TextAlign::kJustify;
    else if (w == "uc" && p) s.skip_after_unicode = std::clamp(*p, 0, 8);
    else if (w == "u" && p) Unicode(*p);
    else if (w == "lquote") Text(char32_t{0x2018});
    else if (w == "rquote") Text(char32_t{0x2019});
    else if (w == "ldblquote") Text(char32_t{0x201C});
    else if (w == "rdblquote") Text(char32_t{0x201D});
    else if (w == "bullet") Text(char32_t{0x2022});
    else if (w == "endash") Text(char32_t{0x2013});
    else if (w == "emdash") Text(char32_t{0x2014});
  }

  // Each component is clamped to 0..255 and replaces only its own byte of 0xBBGGRR. For example
  // \red255\green128 gives 0x0080FF. Other words in the table leave colour_set_ as it was.
  void ColourWord(std::string_view w, std::optional<int32_t> p) {
    const int32_t v = std::clamp(p.value_or(0), 0, 255);
    if (w == "red") colour_ = (colour_ & 0xFFFF00) | v;
    else if (w == "green") colour_ = (colour_ & 0xFF00FF) | (v << 8);
    else if (w == "blue") colour_ = (colour_ & 0x00FFFF) | (v << 16);
    else return;
    colour_set_ = true;
  }

  void Unicode(int32_t value) {
    // A signed 16-bit number: negative values stand for 32768 to 65535.
    // Anything else, and a lone surrogate half, cannot be shown.
    const char32_t c = value < -32768 || value > 65535 ? U'?' : static_cast<char32_t>(value < 0 ? value + 65536 : value);
    Text(c >= 0xD800 && c < 0xE000 ? U'?' : c);
    skip_chars_ = State().skip_after_unicode;
  }

  std::string FontName(int32_t number) const {
    // The first entry with the number wins.
    for (const auto& [n, name] : fonts_)
      if (n == number) return name;
    return RTextStyle{}.font;
  }

  // Colour table entry n; entry 0 (and an entry without values) is `automatic`.
  int32_t Colour(int32_t number, int32_t automatic) const {
    // Negative numbers also give `automatic`.
    if (number <= 0 || static_cast<size_t>(number) >= colours_.size()) return automatic;
    const int32_t c = colours_[static_cast<size_t>(number)];
    return c < 0 ? automatic : c;
  }

  // A view only: the text must outlive the reader.
  std::string_view in_;
  size_t pos_ = 0;
  std::vector<RGroupState> states_;
  // Braces opened beyond kMaxDepth and not yet closed.
  size_t overflow_ = 0;
  bool pending_star_ = false;
  int32_t skip_chars_ = 0;
  std::vector<RParagraph> paragraphs_;
  std::vector<std::pair<int32_t, std::string>> fonts_;
  // The number and name of the font table entry being read.
  std::optional<int32_t> font_number_;
  std::string font_name_;
  std::vector<int32_t> colours_;
  // The colour being put together, and whether any component word set it.
  int32_t colour_ = 0;
  bool colour_set_ = false;
};

// Splits at LF only, dropping a CR before it; an empty line becomes a paragraph without runs.
// "a\n\nb" gives three paragraphs, "a\n" gives one because the empty last one is dropped, and ""
// gives one empty paragraph.
RRichText PlainParagraphs(std::string_view text) {
  RRichText rich;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    RParagraph paragraph;
    if (!line.empty()) paragraph.runs.push_back({std::string(line), RTextStyle{}});
    rich.paragraphs.push_back(std::move(paragraph));
    start = end + 1;
  }
  if (rich.paragraphs.size() > 1 && rich.paragraphs.back().runs.empty()) rich.paragraphs.pop_back();
  return rich;
}

}  // namespace

RRichText ParseRichText(std::string_view text) {
  // Only the exact prefix "{\rtf" selects the rich reader; anything in front of it, even a blank,
  // makes the text plain.
  if (text.substr(0, 5) != "{\\rtf") return PlainParagraphs(text);
  return CRichTextReader(text).Read();
}

// Paragraphs are joined by '\n' with none at the end. A \line is already "\n" in its run, so both
// kinds of break become newlines.
std::string RRichText::PlainText() const {
  std::string out;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) out += '\n';
    for (const RTextRun& run : paragraphs[i].runs) out += run.text;
  }
  return out;
}

namespace {

// Builds the lines of one paragraph.
class CLineBuilder {
 public:
  // Keeps references to `layout` and `measure`. One builder serves one paragraph, and pieces reach
  // the layout only in EndLine.
  CLineBuilder(RTextLayout& layout, float width, const RTextMeasure& measure, TextAlign align)
      : layout_(layout), width_(width), measure_(measure), align_(align) {}

  // Adds a word (with the blanks before it) in a style; breaks the line
  // first when it would not fit.
  void Word(std::string_view blanks, std::string_view word, const RTextStyle& style) {
    const float blank_width = blanks.empty() ? 0 : measure_.width(blanks, style);
    const float word_width = measure_.width(word, style);
    // A break happens only when the line already holds something, so a word wider than `width`
    // sits alone on its line.
    if (!line_.empty() && x_ + blank_width + word_width > width_) EndLine(style);
    // Blanks at the start of a line are measured but not placed, so every line starts at x 0.
    if (!line_.empty()) Put(blanks, style, blank_width);
    Put(word, style, word_width);
  }

  void EndLine(const RTextStyle& style) {
    // The line is as tall as its tallest piece's style, and never less than `style`, so an empty
    // line still gets that style's height.
    float height = measure_.line_height(style);
    for (const RPlacedText& piece : line_) height = std::max(height, measure_.line_height(piece.style));
    const float shift = align_ == TextAlign::kCentre ? (width_ - x_) / 2 : align_ == TextAlign::kRight ? width_ - x_ : 0;
    for (RPlacedText& piece : line_) {
      piece.x += std::max(shift, 0.0f);
      piece.top = layout_.height;
      piece.height = height;
      layout_.pieces.push_back(std::move(piece));
    }
    layout_.height += height;
    line_.clear();
    x_ = 0;
  }

 private:
  void Put(std::string_view text, const RTextStyle& style, float width) {
    if (text.empty()) return;
    // A piece in the same style that ends exactly at x_ is extended, so a word and the blanks
    // before it in one style become one piece.
    if (!line_.empty() && line_.back().style == style && line_.back().x + line_.back().width == x_) {
      line_.back().text += text;
      line_.back().width += width;
    } else {
      line_.push_back({std::string(text), style, x_, 0, width, 0});
    }
    x_ += width;
  }

  RTextLayout& layout_;
  float width_;
  const RTextMeasure& measure_;
  TextAlign align_;
  std::vector<RPlacedText> line_;
  float x_ = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

RTextLayout LayoutRichText(const RRichText& text, float width, const RTextMeasure& measure) {
  RTextLayout layout;
  for (const RParagraph& paragraph : text.paragraphs) {
    CLineBuilder line(layout, width, measure, paragraph.align);
    // The closing EndLine takes its height from the last run's style; a paragraph without runs
    // uses the default style.
    RTextStyle last = paragraph.runs.empty() ? RTextStyle{} : paragraph.runs.front().style;
    for (const RTextRun& run : paragraph.runs) {
      last = run.style;
      std::string_view rest = run.text;
      while (!rest.empty()) {
        // A '\n' from \line ends the line at once, even an empty line, in the run's style.
        if (rest.front() == '\n') {
          line.EndLine(run.style);
          rest.remove_prefix(1);
          continue;
        }
        // Each step takes the blanks in front and the word after them, which ends at a blank or
        // '\n'.
        size_t blanks = 0;
        while (blanks < rest.size() && IsBlank(rest[blanks])) ++blanks;
        size_t end = blanks;
        while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != '\n') ++end;
        std::string blank_text(rest.substr(0, blanks));
        // Tabs are laid out as single spaces.
        std::replace(blank_text.begin(), blank_text.end(), '\t', ' ');
        if (end == blanks) {
          // Trailing blanks without a word are still passed, so they take space only after other
          // text on the line.
          line.Word(blank_text, "", run.style);
        } else {
          line.Word(blank_text, rest.substr(blanks, end - blanks), run.style);
        }
        rest.remove_prefix(end);
      }
    }
    // Every paragraph ends its last line here, so even an empty paragraph adds one line's height.
    line.EndLine(last);
  }
  return layout;
}

}  // namespace brixel::system

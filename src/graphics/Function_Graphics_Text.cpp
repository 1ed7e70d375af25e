// Text: the font and alignments, text layout, drawing text plain, wrapped,
// transformed and with corner colours, and measuring it; and the default
// font that text uses while no font is chosen.

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

#include "code/Code_Arguments.h"
#include "graphics/Function_Graphics_Internal.h"
#include "platform/Platform_Font.h"

namespace brixel::graphics {

using code::TextArgument;

namespace {

// Stored advances may be anything an int32 holds: summed in 64 bits, and
// the width kept within the int32 range.
int32_t Advance(std::string_view line, const RFontMetrics& font) {
  int64_t width = 0;
  // Each char is cast to unsigned char, so bytes above 127 index entries 128 to 255 rather than
  // negative ones.
  for (const char c : line) width += font.advance[static_cast<unsigned char>(c)];
  return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

// Words end after a space or a hyphen, which stay with the word.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    // For example "well-known text" gives "well-", "known " and "text".
    if (line[i] == ' ' || line[i] == '-') {
      words.push_back(line.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  // A tail without a trailing separator is the last word; an empty line gives no words.
  if (start < line.size()) words.push_back(line.substr(start));
  return words;
}

void Wrap(std::string_view line, const RFontMetrics& font, double wrap_width, std::vector<std::string>& out) {
  const std::vector<std::string_view> words = Words(line);
  size_t next = 0;
  while (next < words.size()) {
    // Each output line always takes at least one word, even one wider than wrap_width, so a long
    // word is never split and stands on a line of its own.
    std::string current(words[next++]);
    int32_t width = Advance(current, font);
    // Greedy fill: with wrap_width 100 and words "foo " (40), "bar " (40) and "baz" (30), 40+40=80
    // fits but 80+30=110 does not, giving "foo bar " and "baz"; trailing spaces stay on the line.
    while (next < words.size() && width < wrap_width) {
      const int64_t wider = int64_t{width} + Advance(words[next], font);
      if (wider > wrap_width) break;
      current += words[next++];
      // The sum is kept in 64 bits for the comparison, then clamped back into int32 range.
      width = static_cast<int32_t>(std::clamp<int64_t>(wider, INT32_MIN, INT32_MAX));
    }
    out.push_back(std::move(current));
  }
}

}  // namespace

RFontMetrics MetricsOf(const data::CFont& font) {
  RFontMetrics metrics;
  // The glyph's index is its character code, and line_height ends as the tallest glyph height, or
  // the starting value if that is larger.
  for (size_t c = 0; c < font.glyphs.size(); ++c) {
    metrics.advance[c] = font.glyphs[c].advance;
    metrics.line_height = std::max(metrics.line_height, font.glyphs[c].height);
  }
  return metrics;
}

std::vector<std::string> TextLines(std::string_view text, const RFontMetrics& font, double wrap_width) {
  // The result starts with one empty line, so text without breaks gives one line and empty text
  // gives one empty line.
  std::vector<std::string> broken(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // A backslash before '#' gives a literal '#', and both characters are consumed.
    if (c == '\\' && next == '#') {
      broken.back() += '#';
      ++i;
    } else if (c == '#' || c == '\n') {
      broken.emplace_back();
    } else if (c == '\r' && next == '\n') {
      broken.emplace_back();
      ++i;
    } else {
      broken.back() += c;
    }
  }
  // A negative width, or NaN (which also fails the >= test), means no wrapping; the string
  // measures pass -1.
  if (!(wrap_width >= 0)) return broken;
  std::vector<std::string> lines;
  for (const std::string& line : broken) {
    // Empty lines are kept explicitly, because Wrap would emit nothing for them (Words gives no
    // words).
    if (line.empty()) {
      lines.emplace_back();
    } else {
      Wrap(line, font, wrap_width, lines);
    }
  }
  return lines;
}

int32_t LineWidth(std::string_view line, const RFontMetrics& font) { return Advance(line, font); }

int32_t TextWidth(const std::vector<std::string>& lines, const RFontMetrics& font) {
  // Starts at 1, so empty text measures 1 wide.
  int32_t width = 1;
  for (const std::string& line : lines) width = std::max(width, Advance(line, font));
  return width;
}

int32_t TextHeight(const std::vector<std::string>& lines, const RFontMetrics& font, int32_t sep) {
  // A negative separation falls back to the font's line height.
  if (sep < 0) sep = font.line_height;
  // One line_height plus a separation for each further line: 3 lines with line_height 16 and sep
  // 20 give 16+2*20=56.
  const int64_t height = font.line_height + int64_t{sep} * (static_cast<int64_t>(lines.size()) - 1);
  return static_cast<int32_t>(std::clamp<int64_t>(height, 1, INT32_MAX));
}

namespace {

constexpr const char* kDefaultFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kDefaultPoints = 12;
// Codes 32 to 127 are rendered for the default font.
constexpr int32_t kDefaultFirst = 32, kDefaultLast = 127;

}  // namespace

std::unique_ptr<data::CFont> FontFromFace(const platform::RRenderedFace& face) {
  const int32_t line = face.line_height;
  auto font = std::make_unique<data::CFont>();
  for (const platform::RRenderedGlyph& g : face.glyphs)
    font->glyphs[static_cast<size_t>(g.code)] = {0, 0, g.width + 1, line, g.advance, g.left};
  int32_t width = 64, height = line;
  // Cells are packed in rows from left to right, and the width doubles until the height fits
  // within it; e.g. if width 64 needs 5 rows of 20 pixels, height 100 exceeds 64, so 128 is tried.
  for (;; width *= 2) {
    int32_t x = 0, y = 0;
    for (const platform::RRenderedGlyph& g : face.glyphs) {
      data::RGlyph& place = font->glyphs[static_cast<size_t>(g.code)];
      // A cell that would cross the right edge starts a new row one line lower.
      if (x + place.width > width) x = 0, y += line;
      place.x = x;
      place.y = y;
      x += place.width;
    }
    height = y + line;
    if (height <= width) break;
  }
  font->atlas_width = width;
  font->atlas_height = height;
  // The atlas starts at zero coverage, so the extra column of each cell stays blank as a gap.
  font->atlas.assign(static_cast<size_t>(width) * height, 0);
  for (const platform::RRenderedGlyph& g : face.glyphs) {
    const data::RGlyph& place = font->glyphs[static_cast<size_t>(g.code)];
    for (int32_t y = 0; y < g.rows; ++y) {
      // Bitmap rows are shifted down by g.top, and rows falling outside the glyph's own line cell
      // are skipped so they never spill into another row's cells.
      const int32_t ay = place.y + g.top + y;
      if (ay < place.y || ay >= place.y + line) continue;
      for (int32_t x = 0; x < g.width; ++x)
        font->atlas[static_cast<size_t>(ay) * width + place.x + x] = g.coverage[static_cast<size_t>(y) * g.width + x];
    }
  }
  return font;
}

std::unique_ptr<data::CFont> MakeDefaultFont() {
  // Where DejaVu Sans is not at its usual place (a page in a browser, another
  // system), the font lookup finds it.
  std::error_code ec;
  std::string file = kDefaultFace;
  // The error_code overload avoids an exception when the path cannot be checked; if the lookup
  // also fails, the original path is kept and RenderFace tries it.
  if (!std::filesystem::is_regular_file(file, ec))
    file = platform::FindFontFile("DejaVu Sans", false, false).value_or(file);
  std::optional<platform::RRenderedFace> face = platform::RenderFace(file, kDefaultPoints, kDefaultFirst, kDefaultLast);
  // If rendering fails there is no default font, and callers get null.
  if (!face) return nullptr;
  std::unique_ptr<data::CFont> font = FontFromFace(*face);
  font->font_name = "DejaVu Sans";
  font->size = kDefaultPoints;
  font->first_character = kDefaultFirst;
  font->last_character = kDefaultLast;
  return font;
}

namespace detail {

namespace {

// How a text is drawn beyond its position: line separation and wrapping
// width (below 0: the font's line height, no wrapping), scales, angle in
// degrees, and the colours of its four corners going round from the top left.
struct RTextStyle {
  // Negative sep or width selects the defaults described above.
  double sep = -1, width = -1;
  double xscale = 1, yscale = 1, angle = 0;
  // Zero until Plain or Coloured fills the corners.
  std::array<int32_t, 4> colours{};
  double alpha = 1;
};

// One 8-bit channel of the colour.
int32_t Channel(int32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// The colour at (u, v) of a box with these corner colours.
int32_t Blend(const std::array<int32_t, 4>& c, double u, double v) {
  int32_t out = 0;
  // Only the channels at shifts 0, 8 and 16 are blended; higher bits are not carried into the
  // result.
  for (int shift = 0; shift <= 16; shift += 8) {
    // Interpolates along the top edge between corners 0 and 1, along the bottom between 3 and 2,
    // then between the two by v; halfway between 0 and 255 gives 127.5, which nearbyint rounds to
    // 128 in the default rounding mode.
    const double top = Channel(c[0], shift) + (Channel(c[1], shift) - Channel(c[0], shift)) * u;
    const double bottom = Channel(c[3], shift) + (Channel(c[2], shift) - Channel(c[3], shift)) * u;
    out |= static_cast<int32_t>(std::clamp(std::nearbyint(top + (bottom - top) * v), 0.0, 255.0)) << shift;
  }
  return out;
}

void DrawTextAt(CDrawing& d, double x, double y, const std::string& text, const RTextStyle& style) {
  const data::CFont* font = d.Font();
  const int texture = d.FontTexture();
  // Without a font or font texture, the text is silently not drawn.
  if (!font || texture < 0) return;
  const RFontMetrics metrics = MetricsOf(*font);
  const std::vector<std::string> lines = TextLines(text, metrics, style.width);
  const int32_t sep = style.sep < 0 ? metrics.line_height : code::RoundToInt32(style.sep);
  const int32_t count = static_cast<int32_t>(lines.size());
  int64_t top = 0;
  // Vertical alignment shifts the first line; 3 lines with sep 20 start at -30 when middle and -60
  // at the end.
  if (d.valign == kAlignMiddle) top = -(int64_t{count} * sep) / 2;
  if (d.valign == kAlignEnd) top = -(int64_t{count} * sep);
  // The box the corner colours spread over.
  const double box_width = TextWidth(lines, metrics);
  // The colour box follows the horizontal alignment of the widest line.
  const double box_left = d.halign == kAlignMiddle ? -std::floor(box_width / 2) : d.halign == kAlignEnd ? -box_width : 0;
  // At least 1, so v never divides by zero.
  const double box_height = std::max(1.0, static_cast<double>(count) * sep);
  const double angle = Radians(style.angle);
  // Near-zero angles use exact cosine 1 and sine 0, so unrotated text is not nudged by rounding.
  const double cosine = std::fabs(angle) < kTinyAngle ? 1 : std::cos(angle);
  const double sine = std::fabs(angle) < kTinyAngle ? 0 : std::sin(angle);
  for (int32_t i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    const int32_t width = LineWidth(line, metrics);
    double pen = d.halign == kAlignMiddle ? -(width / 2) : d.halign == kAlignEnd ? -width : 0;
    const double line_top = static_cast<double>(top + int64_t{i} * sep);
    for (const char c : line) {
      const data::RGlyph& glyph = font->glyphs[static_cast<unsigned char>(c)];
      // Glyphs with no size, such as unfilled entries, only move the pen.
      if (glyph.width > 0 && glyph.height > 0) {
        const double left = pen + glyph.offset;
        // The scaled offset is rotated about (x, y); y subtracts the sine term because screen y
        // grows downward.
        const double dx = left * style.xscale, dy = line_top * style.yscale;
        const RPlacement placement{.x = x + dx * cosine + dy * sine,
                                   .y = y - dx * sine + dy * cosine,
                                   .xscale = style.xscale,
                                   .yscale = style.yscale,
                                   .angle = angle,
                                   .alpha = style.alpha};
        // The quad's corners are placed as fractions of the box, so each glyph picks up its share
        // of the corner colours.
        const double u0 = (left - box_left) / box_width, u1 = (left + glyph.width - box_left) / box_width;
        const double v0 = (line_top - top) / box_height, v1 = (line_top + glyph.height - top) / box_height;
        d.graphics.DrawTextureGeneral(
            texture,
            {static_cast<double>(glyph.x), static_cast<double>(glyph.y), static_cast<double>(glyph.width),
             static_cast<double>(glyph.height)},
            placement,
            {Blend(style.colours, u0, v0), Blend(style.colours, u1, v0), Blend(style.colours, u1, v1),
             Blend(style.colours, u0, v1)});
      }
      pen += glyph.advance;
    }
  }
}

RTextStyle Plain(const CDrawing& d) {
  // The current colour goes on all four corners, with the current alpha; other fields keep their
  // defaults.
  return {.colours = {d.colour, d.colour, d.colour, d.colour}, .alpha = d.alpha};
}

void Coloured(const RFunctionCall& call, int32_t first, RTextStyle& style) {
  // Four colours from arguments first to first+3, then alpha from first+4.
  style.colours = {Colour(call, first), Colour(call, first + 1), Colour(call, first + 2), Colour(call, first + 3)};
  style.alpha = call.Real(first + 4);
}

// draw_text(x, y, string) and the variants that add, in this order,
// sep and w (Ext), xscale, yscale and angle (Transformed), and four
// colours and alpha (Colours).
template <bool Ext, bool Transformed, bool Colours>
void DrawTextFn(RFunctionCall& call, CDrawing& d) {
  RTextStyle style = Plain(d);
  // Arguments 0 to 2 are x, y and the string; in draw_text_ext_transformed_color, sep is 3, w is
  // 4, the scales and angle are 5 to 7, the colours 8 to 11 and alpha 12.
  int32_t next = 3;
  if (Ext) {
    style.sep = call.Real(next++);
    style.width = call.Real(next++);
  }
  if (Transformed) {
    style.xscale = call.Real(next++);
    style.yscale = call.Real(next++);
    style.angle = call.Real(next++);
  }
  if (Colours) Coloured(call, next, style);
  DrawTextAt(d, call.Real(0), call.Real(1), TextArgument(call, 2), style);
}

RFontMetrics FontMetrics(CDrawing& d) {
  const data::CFont* font = d.Font();
  // Without a font, default metrics are used, and the width and height still come out at least 1.
  return font ? MetricsOf(*font) : RFontMetrics{};
}

void StringWidth(RFunctionCall& call, CDrawing& d) {
  const RFontMetrics metrics = FontMetrics(d);
  // -1 disables wrapping, so only explicit breaks split the text.
  call.result = TextWidth(TextLines(TextArgument(call, 0), metrics, -1), metrics);
}
void StringHeight(RFunctionCall& call, CDrawing& d) {
  const RFontMetrics metrics = FontMetrics(d);
  call.result = TextHeight(TextLines(TextArgument(call, 0), metrics, -1), metrics, -1);
}
void StringWidthExt(RFunctionCall& call, CDrawing& d) {
  const RFontMetrics metrics = FontMetrics(d);
  call.result = TextWidth(TextLines(TextArgument(call, 0), metrics, call.Real(2)), metrics);
}
void StringHeightExt(RFunctionCall& call, CDrawing& d) {
  const RFontMetrics metrics = FontMetrics(d);
  const double sep = call.Real(1);
  // A negative separation is passed as -1, so TextHeight uses the line height.
  call.result =
      TextHeight(TextLines(TextArgument(call, 0), metrics, call.Real(2)), metrics, sep < 0 ? -1 : code::RoundToInt32(sep));
}

// The values are stored as given, with no range check.
void SetFont(RFunctionCall& call, CDrawing& d) { d.font = call.Int(0); }
void SetHalign(RFunctionCall& call, CDrawing& d) { d.halign = call.Int(0); }
void SetValign(RFunctionCall& call, CDrawing& d) { d.valign = call.Int(0); }

// Every draw_text variant is one DrawTextFn instance; its three flags choose which extra arguments
// it reads.
constexpr RFunctionHandler kText[] = {
    {"draw_set_font", Drawn<SetFont>},
    {"draw_set_halign", Drawn<SetHalign>},
    {"draw_set_valign", Drawn<SetValign>},
    {"draw_text", Drawn<DrawTextFn<false, false, false>>},
    {"draw_text_ext", Drawn<DrawTextFn<true, false, false>>},
    {"draw_text_transformed", Drawn<DrawTextFn<false, true, false>>},
    {"draw_text_ext_transformed", Drawn<DrawTextFn<true, true, false>>},
    {"draw_text_color", Drawn<DrawTextFn<false, false, true>>},
    {"draw_text_transformed_color", Drawn<DrawTextFn<false, true, true>>},
    {"draw_text_ext_color", Drawn<DrawTextFn<true, false, true>>},
    {"draw_text_ext_transformed_color", Drawn<DrawTextFn<true, true, true>>},
    {"string_width", Drawn<StringWidth>},
    {"string_height", Drawn<StringHeight>},
    {"string_width_ext", Drawn<StringWidthExt>},
    {"string_height_ext", Drawn<StringHeightExt>},
};

}  // namespace

// The table has static storage, so the returned span stays valid.
std::span<const RFunctionHandler> TextHandlers() { return kText; }

}  // namespace detail

}  // namespace brixel::graphics

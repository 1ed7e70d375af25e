// The loading form's text; see Runner_LoadLabel.h.
#include "runner/Runner_LoadLabel.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace brixel::runner {

// The face is freed before the FreeType library that made it; either may be null after a failed
// open.
struct CLabelFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// UTF-8 to code points; a broken sequence gives U+FFFD and moves on by one byte.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes. For example, 0xC3
    // (110xxxxx) needs 1, 0xE2 needs 2 and 0xF0 needs 3, while a stray continuation byte such as
    // 0x80 gives -1.
    const int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    // A lead byte whose sequence would run past the end of the text also counts as broken.
    if (extra < 0 || i + extra >= text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. For "é"
    // (C3 A9) this is (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(valid ? c : U'\uFFFD');
    // On a bad continuation only the lead byte is consumed, so the following bytes are read again
    // as new sequences.
    i += valid ? extra + 1 : 1;
  }
  return out;
}

}  // namespace

std::string CLabelFont::DefaultFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

CLabelFont::CLabelFont(int32_t pixel_height, const std::string& file) : face_(std::make_unique<Face>()) {
  // Each failure leaves the face null, so Ready() reports false and Render gives nothing. A
  // library made before a later failure is freed by Face's destructor.
  if (FT_Init_FreeType(&face_->library) != 0) {
    face_->library = nullptr;
    return;
  }
  if (FT_New_Face(face_->library, file.c_str(), 0, &face_->face) != 0) {
    face_->face = nullptr;
    return;
  }
  // The height is raised to at least 1 pixel; a width of 0 asks FreeType to match the height.
  if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(std::max(pixel_height, 1))) != 0) {
    FT_Done_Face(face_->face);
    face_->face = nullptr;
  }
}

CLabelFont::~CLabelFont() = default;

bool CLabelFont::Ready() const { return face_->face != nullptr; }

std::optional<RTextCoverage> CLabelFont::Render(const std::string& text) const {
  if (!Ready() || text.empty()) return std::nullopt;
  FT_Face face = face_->face;
  // The size metrics are 26.6 fixed point, so shifting right by 6 gives whole pixels. The
  // descender is negative and is negated to a depth below the baseline.
  const int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
  const int32_t descender = static_cast<int32_t>(-(face->size->metrics.descender >> 6));
  // Pass one measures, pass two draws: glyphs may start left of the pen.
  struct Placed {
    int32_t x = 0;
    std::vector<uint8_t> rows;
    int32_t width = 0, height = 0, top = 0;
  };
  std::vector<Placed> glyphs;
  int32_t pen = 0, right = 0;
  for (char32_t c : CodePoints(text)) {
    // A character that fails to load or render is skipped without moving the pen.
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Placed placed;
    // A glyph that would start left of the image is moved in to column 0 rather than cut.
    placed.x = std::max(0, pen + slot->bitmap_left);
    placed.width = static_cast<int32_t>(bitmap.width);
    placed.height = static_cast<int32_t>(bitmap.rows);
    // The top is measured in rows from the line top: the ascender minus the glyph's height above
    // the baseline.
    placed.top = ascender - slot->bitmap_top;
    placed.rows.resize(static_cast<size_t>(placed.width) * placed.height);
    for (int32_t y = 0; y < placed.height; ++y) {
      // Rows are copied one at a time because the bitmap's pitch can be wider than its pixel
      // width.
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      std::copy(row, row + placed.width, placed.rows.begin() + static_cast<ptrdiff_t>(y) * placed.width);
    }
    pen += static_cast<int32_t>(slot->advance.x >> 6);
    // The right edge covers both the pen's advance and the glyph's ink, whichever reaches further.
    right = std::max({right, pen, placed.x + placed.width});
    glyphs.push_back(std::move(placed));
  }
  // If no glyph advanced or drew anything, for example because the font lacks every character,
  // there is no image.
  if (right <= 0) return std::nullopt;
  RTextCoverage image;
  image.width = right;
  image.height = ascender + descender;
  image.coverage.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (const Placed& g : glyphs) {
    for (int32_t y = 0; y < g.height; ++y) {
      const int32_t to_y = g.top + y;
      // Rows outside the line's height are dropped, and the x loop cuts columns past the right
      // edge.
      if (to_y < 0 || to_y >= image.height) continue;
      for (int32_t x = 0; x < g.width && g.x + x < image.width; ++x) {
        uint8_t& pixel = image.coverage[static_cast<size_t>(to_y) * image.width + g.x + x];
        // Overlapping glyphs keep the stronger coverage of each pixel instead of overwriting it.
        pixel = std::max(pixel, g.rows[static_cast<size_t>(y) * g.width + x]);
      }
    }
  }
  return image;
}

}  // namespace brixel::runner

// Rendering a font's glyphs with FreeType; see Platform_Font.h.
#include "platform/Platform_Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

namespace brixel::platform {

namespace {

// Owns the library and the face for one RenderFace call. Every early return frees both, and the
// face is freed before the library it was made from.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

}  // namespace

std::optional<RRenderedFace> RenderFace(const std::string& file, int32_t points, int32_t first, int32_t last,
                                        bool bold, bool italic) {
  FreeTypeFace ft;
  if (FT_Init_FreeType(&ft.library) || FT_New_Face(ft.library, file.c_str(), 0, &ft.face)) return std::nullopt;
  // FreeType takes sizes in 26.6 fixed point, so points are multiplied by 64. At 96 dpi, 12 points
  // is a 16-pixel em.
  if (FT_Set_Char_Size(ft.face, 0, std::clamp(points, 1, 1000) * 64, 96, 96)) return std::nullopt;
  // Synthesis happens only when the face lacks that style itself, so a real bold or italic face is
  // not made bolder or slanted again.
  const bool embolden = bold && !(ft.face->style_flags & FT_STYLE_FLAG_BOLD);
  const bool slant = italic && !(ft.face->style_flags & FT_STYLE_FLAG_ITALIC);
  // The metrics are in 26.6; rounding the ascender up and the negative descender down keeps every
  // pixel inside the line. An ascender of 961 gives 16 and a descender of -250 gives -4, so
  // line_height is 20.
  const int32_t ascender = static_cast<int32_t>(std::ceil(ft.face->size->metrics.ascender / 64.0));
  const int32_t descender = static_cast<int32_t>(std::floor(ft.face->size->metrics.descender / 64.0));
  RRenderedFace rendered;
  rendered.line_height = std::max(ascender - descender, 1);
  // Codes are clamped to 0…255, and first > last gives no glyphs at all.
  for (int32_t code = std::max(first, 0); code <= std::min(last, 255); ++code) {
    if (FT_Load_Char(ft.face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT)) continue;
    const FT_GlyphSlot slot = ft.face->glyph;
    if (slant) FT_GlyphSlot_Oblique(slot);
    if (embolden) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) continue;
    RRenderedGlyph glyph;
    glyph.code = code;
    glyph.width = static_cast<int32_t>(slot->bitmap.width);
    glyph.rows = static_cast<int32_t>(slot->bitmap.rows);
    // bitmap_top counts up from the baseline, so subtracting it from the ascender counts down from
    // the line's top. An ascender of 16 and a bitmap_top of 11 give a top of 5.
    glyph.top = ascender - slot->bitmap_top;
    glyph.left = slot->bitmap_left;
    // The advance is in 26.6, and the shift drops the fraction.
    glyph.advance = static_cast<int32_t>(slot->advance.x >> 6);
    for (int32_t y = 0; y < glyph.rows; ++y) {
      // A row's pitch can differ from its width, so each row is copied on its own, width bytes
      // from its start. This packs coverage tightly.
      const uint8_t* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
      glyph.coverage.insert(glyph.coverage.end(), row, row + glyph.width);
    }
    rendered.glyphs.push_back(std::move(glyph));
  }
  return rendered;
}

}  // namespace brixel::platform

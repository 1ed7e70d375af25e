// The system's fonts: fontconfig finds the face for a family name (with the
// desktop's own substitutions, so "Arial", "Times New Roman" and "Courier
// New" find their metric-compatible free faces where those are installed),
// and FreeType renders its glyphs into coverage bitmaps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brixel::platform {

// The file of the installed face that best matches the family, weight and
// slant; nothing when fontconfig offers none. `found_family` receives the
// family of that face.
std::optional<std::string> FindFontFile(const std::string& family, bool bold, bool italic,
                                        std::string* found_family = nullptr);
// Why fontconfig, which FindFontFile asks, cannot be loaded here ("the font
// library ... cannot be loaded (...)"); empty when it can.
std::string FontLibraryFailure();

struct RRenderedGlyph {
  int32_t code = 0;
  int32_t width = 0, rows = 0;  // the black box
  int32_t top = 0;              // rows from the top of the line to the box
  int32_t left = 0;             // from the pen position to the box
  int32_t advance = 0;          // to the next pen position
  std::vector<uint8_t> coverage;  // width × rows bytes, rows from the top
};

struct RRenderedFace {
  int32_t line_height = 1;  // ascender to descender
  std::vector<RRenderedGlyph> glyphs;
};

// Character codes first … last (0 … 255, as Latin-1) at `points` on a
// 96-dpi screen; a face without a bold or italic style of its own is made
// bolder or slanted when asked. Characters the face lacks are left out.
// Nothing when the file cannot be read as a face.
std::optional<RRenderedFace> RenderFace(const std::string& file, int32_t points, int32_t first, int32_t last,
                                        bool bold = false, bool italic = false);

}  // namespace brixel::platform

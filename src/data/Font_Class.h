// Fonts: a pre-rendered glyph atlas with the rectangle, advance and offset of
// every character code 0..255.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kFontVersion = 800;

struct RGlyph {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t advance = 0;  // horizontal advance after the glyph
  int32_t offset = 0;   // left edge of the glyph from the pen position
  bool operator==(const RGlyph&) const = default;
};

class CFont {
 public:
  std::string font_name;
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
  int32_t first_character = 32;
  int32_t last_character = 127;
  std::array<RGlyph, 256> glyphs{};
  int32_t atlas_width = 0;
  int32_t atlas_height = 0;
  std::vector<uint8_t> atlas;  // one intensity per pixel, rows from the top

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kFontVersion)) return false;
    io.String(font_name);
    io.Int(size);
    io.Bool(bold);
    io.Bool(italic);
    io.Int(first_character);
    io.Int(last_character);
    for (RGlyph& g : glyphs) {
      io.Int(g.x);
      io.Int(g.y);
      io.Int(g.width);
      io.Int(g.height);
      io.Int(g.advance);
      io.Int(g.offset);
    }
    io.Int(atlas_width);
    io.Int(atlas_height);
    return TransferAtlas(io);
  }
  bool operator==(const CFont&) const = default;

 private:
  // The raw block holds at least width x height bytes; only those are kept.
  template <class IO>
  bool TransferAtlas(IO& io) {
    if (atlas_width < 0 || atlas_height < 0) return false;
    const uint64_t size = static_cast<uint64_t>(atlas_width) * static_cast<uint64_t>(atlas_height);
    if constexpr (!IO::kReading) atlas.resize(static_cast<size_t>(size), 0);
    io.RawBlock(atlas);
    if (atlas.size() < size) return false;
    atlas.resize(static_cast<size_t>(size));
    return true;
  }
};

}  // namespace brixel::data

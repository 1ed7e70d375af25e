// Function_Resource, fonts: read, added from the system's fonts by family
// name or from a sprite's frames, replaced and deleted while the game runs
// (see Resource_Runtime.h and docs/runtime-resources.md).
#include <algorithm>
#include <optional>
#include <string>

#include "code/Function_Main.h"
#include "graphics/Graphics_Drawing.h"
#include "platform/Platform_Font.h"
#include "world/Resource_Runtime.h"

namespace brixel::graphics {

namespace {

using code::RFunctionCall;
using code::RValue;
using data::CFont;
using data::CGameData;
using world::CWorld;
using world::Existing;
using world::WorldOf;

// Leaves call.result as it was when there is no world or argument 0 names no font in
// world->game.fonts; otherwise the result is whatever get makes of that font.
template <class Get>
void FontProperty(RFunctionCall& call, Get get) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (const CFont* font = Existing(call, world->game.fonts, 0, "font")) call.result = get(*font);
}

void FontGetFontname(RFunctionCall& call) { FontProperty(call, [](const CFont& f) { return RValue(f.font_name); }); }
void FontGetSize(RFunctionCall& call) { FontProperty(call, [](const CFont& f) { return RValue(f.size); }); }
// Bold and italic come back as the numbers 1 and 0, not as the stored bools.
void FontGetBold(RFunctionCall& call) { FontProperty(call, [](const CFont& f) { return RValue(f.bold ? 1 : 0); }); }
void FontGetItalic(RFunctionCall& call) {
  FontProperty(call, [](const CFont& f) { return RValue(f.italic ? 1 : 0); });
}
void FontGetFirst(RFunctionCall& call) {
  FontProperty(call, [](const CFont& f) { return RValue(f.first_character); });
}
void FontGetLast(RFunctionCall& call) { FontProperty(call, [](const CFont& f) { return RValue(f.last_character); }); }

// A system font by family name, characters first … last (kept to 0 … 255).
std::unique_ptr<CFont> SystemFont(const RFunctionCall& call, int32_t a) {
  const std::string& name = call.Str(a);
  const int32_t size = call.Int(a + 1);
  // Flags are reals read as true from 0.5 up, so 0.4 means no and 0.5 means yes.
  const bool bold = call.Real(a + 2) >= 0.5, italic = call.Real(a + 3) >= 0.5;
  // Clamping comes before the check, so out-of-range characters are pulled in rather than refused:
  // first -5 and last 300 become 0 and 255 and pass, while first 200 and last 100 still fail.
  const int32_t first = std::clamp(call.Int(a + 4), 0, 255), last = std::clamp(call.Int(a + 5), 0, 255);
  if (name.empty() || size < 1 || size > 1000 || first > last) {
    call.Error("A font needs a name, a size of 1 to 1000 points and a first character no later than the last.");
    return nullptr;
  }
  std::optional<std::string> file = platform::FindFontFile(name, bold, italic);
  std::optional<platform::RRenderedFace> face;
  // A face is rendered only when a file for the family and style was found; no file and a failed
  // render both end in the error below.
  if (file) face = platform::RenderFace(*file, size, first, last, bold, italic);
  if (!face) {
    // The library's failure text is added only when no file was found; a found file that fails to
    // render gives just "Cannot find the font NAME.".
    const std::string missing = file ? std::string() : platform::FontLibraryFailure();
    call.Error("Cannot find the font " + name + (missing.empty() ? "." : ": " + missing + "."));
    return nullptr;
  }
  // The face supplies the glyphs; the settings asked for are stored on the font afterwards, the
  // character range as clamped.
  std::unique_ptr<CFont> font = FontFromFace(*face);
  font->font_name = name;
  font->size = size;
  font->bold = bold;
  font->italic = italic;
  font->first_character = first;
  font->last_character = last;
  return font;
}

// The frames of a sprite as characters from `first` on, each frame's alpha
// its coverage (the text takes the drawing colour). Proportional: each
// character as wide as its opaque columns; else as wide as the frame. `sep`
// pixels more between characters.
std::unique_ptr<CFont> SpriteFont(const RFunctionCall& call, CWorld& world, int32_t a) {
  data::CSprite* sprite = Existing(call, world.game.sprites, a, "sprite");
  if (!sprite) return nullptr;
  // Frames are unpacked before their pixels are read below.
  sprite->Unpack();
  const int32_t first = std::clamp(call.Int(a + 1), 0, 255);
  const bool proportional = call.Real(a + 2) >= 0.5;
  const int32_t sep = call.Int(a + 3);
  platform::RRenderedFace face;
  face.line_height = sprite->Height();
  int32_t code = first;
  for (const data::TBitmap32& frame : sprite->frames) {
    // Codes stop at 255: first 250 with 10 frames gives glyphs 250 to 255 and drops the last four
    // frames.
    if (code > 255) break;
    int32_t left = 0, right = frame.width - 1;
    if (proportional) {
      // A column counts as opaque when any pixel in it has alpha above 0.
      const auto opaque_column = [&](int32_t x) {
        for (int32_t y = 0; y < frame.height; ++y)
          if (frame.Pixel(x, y)[3] > 0) return true;
        return false;
      };
      while (left <= right && !opaque_column(left)) ++left;
      while (right >= left && !opaque_column(right)) --right;
      if (left > right) left = 0, right = frame.width / 2 - 1;  // an empty frame: a space of half the width
    }
    platform::RRenderedGlyph glyph;
    glyph.code = code++;
    // Trimming keeps only the opaque columns, e.g. a 10-wide frame opaque in columns 3 to 6 gives
    // width 4; an empty frame 1 pixel wide gives right -1, and the max keeps the width at 0.
    glyph.width = std::max(right - left + 1, 0);
    glyph.rows = frame.height;
    // A negative sep draws the characters closer, down to overlapping.
    glyph.advance = glyph.width + sep;
    // Coverage is the alpha of the kept columns, row by row, width values per row.
    for (int32_t y = 0; y < frame.height; ++y)
      for (int32_t x = left; x <= right; ++x) glyph.coverage.push_back(frame.Pixel(x, y)[3]);
    face.glyphs.push_back(std::move(glyph));
  }
  std::unique_ptr<CFont> font = FontFromFace(face);
  // The font takes the name of the sprite given in argument a.
  font->font_name = world.game.sprites.Name(call.Int(a));
  font->size = sprite->Height();
  font->first_character = first;
  // code has moved one past the last glyph made; with no frames, last_character ends one below
  // first.
  font->last_character = code - 1;
  return font;
}

// Declared ahead because ReplaceFont calls it.
void FontChanged(CWorld& world, int32_t font);

template <class Make>
void ReplaceFont(RFunctionCall& call, Make make) {
  // Textures are dropped only when the replacement was made; argument 0 is the font's index.
  if (world::ReplaceMade<&CGameData::fonts>(call, "font", make)) FontChanged(*WorldOf(call), call.Int(0));
}

// Adding reads the font's settings from argument 0; the replacing handlers read them from 1, after
// the index.
void FontAdd(RFunctionCall& call) {
  world::AddMade<&CGameData::fonts>(call, "font", [&](CWorld&) { return SystemFont(call, 0); });
}
void FontAddSprite(RFunctionCall& call) {
  world::AddMade<&CGameData::fonts>(call, "font", [&](CWorld& world) { return SpriteFont(call, world, 0); });
}
void FontReplace(RFunctionCall& call) {
  ReplaceFont(call, [&](CWorld&) { return SystemFont(call, 1); });
}
void FontReplaceSprite(RFunctionCall& call) {
  ReplaceFont(call, [&](CWorld& world) { return SpriteFont(call, world, 1); });
}

void FontChanged(CWorld& world, int32_t font) {
  // Forgets the drawing's textures for this font index; without a drawing there is nothing to
  // forget.
  if (world.drawing) world.drawing->textures.ForgetFont(font);
}

// font_name and font_get_name share one handler; font_delete passes FontChanged to the shared
// delete handler.
constexpr code::RFunctionHandler kHandlers[] = {
    {"font_name", world::ResourceName<&CGameData::fonts>},
    {"font_exists", world::ResourceExists<&CGameData::fonts>},
    {"font_get_name", world::ResourceName<&CGameData::fonts>},
    {"font_get_fontname", FontGetFontname},
    {"font_get_size", FontGetSize},
    {"font_get_bold", FontGetBold},
    {"font_get_italic", FontGetItalic},
    {"font_get_first", FontGetFirst},
    {"font_get_last", FontGetLast},
    {"font_add", FontAdd},
    {"font_replace", FontReplace},
    {"font_add_sprite", FontAddSprite},
    {"font_replace_sprite", FontReplaceSprite},
    {"font_delete", world::DeleteHandler<&CGameData::fonts, FontChanged>},
};

}  // namespace

}  // namespace brixel::graphics

namespace brixel::code {
// Exposes this table to code outside the file as a span over the constant array.
std::span<const RFunctionHandler> ResourceFontHandlers() { return graphics::kHandlers; }
}  // namespace brixel::code

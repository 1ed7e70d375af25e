// Fonts in a project: fonts/N.ini with the typeface name, size, bold, italic
// and character range. The glyph atlas is rendered with FreeType from a
// TrueType file ("file", DejaVu Sans by default), or, when "atlas" names an
// image, taken from it with the [glyphs] table (what --dump writes).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "data/Support_Png.h"
#include "platform/Platform_Font.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

// Packs and dumps the font resources of a project. PackFont reads the typeface settings and then
// takes one of two paths. With an "atlas" key it loads the stored image and the [glyphs] table.
// Otherwise it renders the characters with FreeType through FaceHandle, then RenderGlyph for each
// code, then LayOut, which packs the glyphs into rows one line high and copies their coverage into
// a one-byte-per-pixel atlas. DumpFont writes the reverse: a white PNG whose alpha is that
// coverage, the [glyphs] table and always an "atlas" key, so a dumped font packs back through the
// stored path rather than being rendered again.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// DejaVu Sans at its usual place, else where the system's fonts have it (a
// browser's page carries its own copy).
std::string DefaultFontFile(bool bold, bool italic) {
  // Indexed [bold][italic] with each flag as 0 or 1, so bold without italic gives
  // DejaVuSans-Bold.ttf.
  const char* kFiles[2][2] = {{"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf"},
                              {"DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"}};
  const std::string usual = std::string(kFontFolder) + kFiles[bold][italic];
  // The error_code form keeps an unreadable folder from throwing; it simply counts as not found.
  std::error_code error;
  if (fs::is_regular_file(usual, error)) return usual;
  // When the platform finds no DejaVu Sans either, the usual path is still returned, so FaceHandle
  // reports the failure with that file's name.
  return platform::FindFontFile("DejaVu Sans", bold, italic).value_or(usual);
}

// Owns a FreeType library and face for one rendering.
class FaceHandle {
 public:
  // Both FreeType objects start null, so the destructor frees only what was made; a failed start
  // or an unreadable file is reported against the INI's "file" key.
  FaceHandle(const fs::path& file, const IniFile& ini) {
    if (FT_Init_FreeType(&library_)) ini.Fail("", "file", "FreeType could not start");
    if (FT_New_Face(library_, file.string().c_str(), 0, &face_)) {
      // The destructor does not run when the constructor throws.
      FT_Done_FreeType(library_);
      ini.Fail("", "file", file.string() + " is not a readable TrueType font");
    }
  }
  ~FaceHandle() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  // Copying is barred because two handles would free the same library and face.
  FaceHandle(const FaceHandle&) = delete;
  FaceHandle& operator=(const FaceHandle&) = delete;
  FT_Face Face() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

struct RenderedGlyph {
  int32_t code = 0;
  int32_t width = 0;  // black box + 1, as the runner's own fonts
  int32_t advance = 0;
  int32_t offset = 0;
  int32_t top = 0;  // rows from the line's top to the bitmap's top
  int32_t bitmap_width = 0;
  int32_t bitmap_rows = 0;
  // Gray coverage, bitmap_rows rows of bitmap_width bytes each, with the slot's row padding
  // dropped.
  std::vector<uint8_t> bitmap;
};

// A code that FreeType cannot load gives a record with only the code set, which LayOut places with
// width 0 and no pixels.
RenderedGlyph RenderGlyph(FT_Face face, int32_t code, int32_t ascender) {
  RenderedGlyph g;
  g.code = code;
  // Character codes 0..255 are taken as Latin-1.
  if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER)) return g;
  const FT_GlyphSlot slot = face->glyph;
  g.bitmap_width = static_cast<int32_t>(slot->bitmap.width);
  g.bitmap_rows = static_cast<int32_t>(slot->bitmap.rows);
  g.width = g.bitmap_width + 1;
  // advance.x is 26.6 fixed point, so the shift gives whole pixels: 640 becomes 10.
  g.advance = static_cast<int32_t>(slot->advance.x >> 6);
  g.offset = slot->bitmap_left;
  // Example: ascender 16 and bitmap_top 12 put the bitmap's first row 4 rows below the line's top.
  g.top = ascender - slot->bitmap_top;
  for (int32_t y = 0; y < g.bitmap_rows; ++y) {
    // Rows are read at the slot's pitch, which may be wider than the bitmap.
    const uint8_t* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
    g.bitmap.insert(g.bitmap.end(), row, row + g.bitmap_width);
  }
  return g;
}

// Rows of glyphs in an atlas that starts 64 pixels wide and doubles until the
// rows fit in a square.
void LayOut(data::CFont& font, const std::vector<RenderedGlyph>& glyphs, int32_t line_height) {
  // Each try lays out every glyph again and overwrites font.glyphs, so the records left are those
  // of the width that ends the loop.
  int32_t width = 64, height = 0;
  for (;; width *= 2) {
    int32_t x = 0, y = 0;
    for (const auto& g : glyphs) {
      // Example: 96 glyphs 10 wide with line height 19 fit 6 a row at width 64 (height 304), 12 at
      // 128 (height 152) and 25 at 256, where 4 rows make 76 and the loop stops.
      if (x + g.width > width) x = 0, y += line_height;
      font.glyphs[g.code] = {x, y, g.width, line_height, g.advance, g.offset};
      x += g.width;
    }
    height = y + line_height;
    // 4096 is the widest try; at that width the atlas is kept even when it is taller than wide.
    if (height <= width || width >= 4096) break;
  }
  font.atlas_width = width;
  font.atlas_height = height;
  font.atlas.assign(static_cast<size_t>(width) * height, 0);
  for (const auto& g : glyphs) {
    const data::RGlyph& place = font.glyphs[g.code];
    for (int32_t y = 0; y < g.bitmap_rows; ++y)
      for (int32_t x = 0; x < g.bitmap_width; ++x) {
        const int32_t ay = place.y + g.top + y, ax = place.x + x;
        // Pixels above or below the glyph's own row band, or right of the atlas, are dropped, so a
        // glyph reaching above the rounded ascender loses those rows.
        if (ay < place.y || ay >= place.y + line_height || ax >= width) continue;
        font.atlas[static_cast<size_t>(ay) * width + ax] = g.bitmap[static_cast<size_t>(y) * g.bitmap_width + x];
      }
  }
}

void RenderFont(const ProjectResource& r, data::CFont& font) {
  const fs::path file = r.ini.Has("", "file") ? r.folder / r.ini.String("", "file")
                                              : fs::path(DefaultFontFile(font.bold, font.italic));
  // The handle lives until this function returns, after every glyph has been copied out of
  // FreeType's slot.
  FaceHandle handle(file, r.ini);
  FT_Face face = handle.Face();
  // Point sizes at 96 dots per inch, as on the screens the games were made for.
  if (FT_Set_Char_Size(face, 0, font.size * 64, 96, 96)) r.ini.Fail("", "size", "FreeType refused this size");
  // The ascender is rounded up and the negative descender down, so the line covers both: 15.2 and
  // -3.7 give 16 and -4, a line height of 20.
  const int32_t ascender = static_cast<int32_t>(std::ceil(face->size->metrics.ascender / 64.0));
  const int32_t descender = static_cast<int32_t>(std::floor(face->size->metrics.descender / 64.0));
  const int32_t line_height = std::max(ascender - descender, 1);
  std::vector<RenderedGlyph> glyphs;
  // The configured range is clipped to 0..255; when first is above last no glyph is rendered and
  // the atlas holds one empty line.
  for (int32_t code = std::max(font.first_character, 0); code <= std::min(font.last_character, 255); ++code)
    glyphs.push_back(RenderGlyph(face, code, ascender));
  LayOut(font, glyphs, line_height);
}

// Only the image's alpha channel is kept as coverage, which is what DumpFont writes; an empty
// "atlas" value loads no image and leaves the atlas size as it was.
void LoadStoredAtlas(const ProjectResource& r, data::CFont& font) {
  const std::string file = r.ini.String("", "atlas");
  if (!file.empty()) {
    const data::TBitmap32 image = LoadProjectPng(r.folder / file);
    font.atlas_width = image.width;
    font.atlas_height = image.height;
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x) font.atlas.push_back(image.Pixel(x, y)[3]);
  }
  for (const auto& [key, text] : r.ini.Entries("glyphs")) {
    (void)text;
    int32_t code = -1;
    try {
      // A key that is not a number leaves code at -1 and is refused with the range message.
      code = std::stoi(key);
    } catch (const std::exception&) {
    }
    if (code < 0 || code > 255) r.ini.Fail("glyphs", key, "expected a character code 0 to 255");
    // Exactly six numbers, in the glyph record's order: x, y, width, height, advance, offset.
    auto v = NumberList(r.ini, "glyphs", key, 6, 6);
    font.glyphs[code] = {int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3]), int32_t(v[4]), int32_t(v[5])};
  }
}

std::unique_ptr<data::CFont> PackFont(const ProjectResource& r) {
  auto font = std::make_unique<data::CFont>();
  font->font_name = ReadText(r.ini, "", "font", r.folder, "DejaVu Sans");
  font->size = r.ini.Int("", "size", font->size);
  font->bold = r.ini.Bool("", "bold", false);
  font->italic = r.ini.Bool("", "italic", false);
  font->first_character = r.ini.Int("", "first", font->first_character);
  font->last_character = r.ini.Int("", "last", font->last_character);
  // Checked before either path, so a stored atlas also needs a size in range.
  if (font->size < 1 || font->size > 500) r.ini.Fail("", "size", "expected a size from 1 to 500");
  // The key's presence decides, even when it is empty; that is how a dumped font without an atlas
  // packs back without rendering.
  if (r.ini.Has("", "atlas")) {
    LoadStoredAtlas(r, *font);
  } else {
    RenderFont(r, *font);
  }
  return font;
}

void DumpFont(const data::CFont& font, DumpTarget& t) {
  t.Text("font", font.font_name, t.stem + ".font");
  t.ini.Set("size", font.size);
  t.ini.Set("bold", font.bold);
  t.ini.Set("italic", font.italic);
  t.ini.Set("first", font.first_character);
  t.ini.Set("last", font.last_character);
  if (font.atlas_width > 0 && font.atlas_height > 0) {
    data::TBitmap32 image(font.atlas_width, font.atlas_height);
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x) {
        uint8_t* p = image.Pixel(x, y);
        // White with the coverage as alpha, which LoadStoredAtlas reads back from channel 3.
        p[0] = p[1] = p[2] = 255;
        p[3] = font.atlas[static_cast<size_t>(y) * image.width + x];
      }
    auto png = data::EncodePng(image);
    t.files.Write(t.Companion(".png"), std::string(png.begin(), png.end()));
    t.ini.Set("atlas", t.stem + ".png");
  } else {
    t.ini.Set("atlas", "");
  }
  t.ini.Section("glyphs");
  for (int32_t c = 0; c < 256; ++c) {
    const data::RGlyph& g = font.glyphs[c];
    // Default records are left out and packing leaves those codes at their defaults, so the table
    // round-trips.
    if (g == data::RGlyph()) continue;
    t.ini.Set(std::to_string(c), JoinNumbers({double(g.x), double(g.y), double(g.width), double(g.height),
                                             double(g.advance), double(g.offset)}));
  }
}

}  // namespace

// The per-font functions are handed to the generic PackKind and DumpKind; the dump goes to the
// "fonts" folder.
void PackFonts(const ResourceSlots& slots, data::CGameData& game) { PackKind(slots, game.fonts, PackFont); }
void DumpFonts(const data::CGameData& game, DumpFiles& files) {
  DumpKind(game.fonts, files, "fonts", DumpFont);
}

}  // namespace brixel::project

// The loading form's progress text as pixels: a line of text rendered with
// FreeType from the desktop's DejaVu Sans into an 8-bit coverage map, which
// the form draws in its text colour. Without the font file nothing is
// rendered and the form goes on without its text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brixel::runner {

struct RTextCoverage {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width × height bytes, rows from the top
  uint8_t At(int32_t x, int32_t y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

class CLabelFont {
 public:
  // Opens the font for text `pixel_height` pixels high (ascender to
  // descender); Ready() says whether that worked.
  explicit CLabelFont(int32_t pixel_height, const std::string& file = DefaultFile());
  ~CLabelFont();
  CLabelFont(const CLabelFont&) = delete;
  CLabelFont& operator=(const CLabelFont&) = delete;

  bool Ready() const;
  // One line of text (UTF-8; characters the font lacks are left out), as
  // wide as its glyphs reach and as high as the font's line. Nothing for an
  // empty text or without the font.
  std::optional<RTextCoverage> Render(const std::string& text) const;

  static std::string DefaultFile();

 private:
  struct Face;
  std::unique_ptr<Face> face_;
};

}  // namespace brixel::runner

// Reads arbitrary bytes as the formatted text of the game information or a
// text splash screen, and lays it out. Any input must read without a crash,
// a hang or unbounded memory; read as rich text, what comes out is valid
// UTF-8 whatever bytes went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "system/Info_Text.h"

namespace {

using namespace brixel::system;

bool ValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RRichText rich = ParseRichText(text);
  if (text.substr(0, 5) == "{\\rtf" && !ValidUtf8(rich.PlainText())) std::abort();
  const RTextMeasure measure{[](std::string_view s, const RTextStyle& style) {
                               return static_cast<float>(s.size()) * static_cast<float>(style.half_points) / 4;
                             },
                             [](const RTextStyle& style) { return static_cast<float>(style.half_points); }};
  const RTextLayout layout = LayoutRichText(rich, 200, measure);
  if (layout.height < 0) std::abort();
  return 0;
}

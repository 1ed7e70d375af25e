// UTF-8; see Text_Utf8.h.
#include "data/Text_Utf8.h"

#include <algorithm>
#include <cstdint>

namespace brixel::data {

namespace {

// Writes `prefix` and then the byte as two lower-case hex digits: "\\x" and 0x1B give \x1b.
void AppendEscape(std::string& out, const char* prefix, uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

// The form is chosen by range. U+00E9 gives 0xC3 0xA9: 0xE9 >> 6 is 3 for the lead, and 0xE9 &
// 0x3F is 0x29 for the continuation.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t Utf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = at(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  // The narrowed second-byte ranges refuse overlong and out-of-range forms: 0xC0 and 0xC1 never
  // lead, 0xE0 needs 0xA0 or more, 0xED allows at most 0x9F (the surrogates), 0xF0 needs at least
  // 0x90, and 0xF4 allows at most 0x8F, past which code points exceed U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  if (length == 0 || text.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return length;
}

char32_t DecodeUtf8(std::string_view text, size_t length) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (length <= 1) return lead;
  // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for
  // four. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
  return c;
}

size_t CountCharacters(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const auto byte = static_cast<uint8_t>(text[i]);
    // A byte that starts no sequence still counts as one character and moves on by one, so the
    // loop always advances.
    i += byte < 0x80 ? 1 : std::max<size_t>(1, Utf8Length(text.substr(i)));
  }
  return count;
}

size_t CharacterOffset(std::string_view text, size_t characters) {
  size_t i = 0;
  for (size_t count = 0; count < characters && i < text.size(); ++count) {
    const auto byte = static_cast<uint8_t>(text[i]);
    i += byte < 0x80 ? 1 : std::max<size_t>(1, Utf8Length(text.substr(i)));
  }
  return i;
}

std::string EscapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += text[i++];
      continue;
    }
    const size_t length = byte < 0x80 ? 0 : Utf8Length(text.substr(i));
    if (length == 0) {
      AppendEscape(out, "\\x", byte);
      ++i;
    } else if (length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0) {
      AppendEscape(out, "\\u00", static_cast<uint8_t>(text[i + 1]));  // a C1 control character
      i += 2;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace brixel::data

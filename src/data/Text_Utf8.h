// UTF-8, the encoding every text of the runner is kept in: encoding a code
// point, measuring and decoding well-formed sequences, counting characters,
// and making any text harmless to show on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brixel::data {

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t c);

// The length of the well-formed UTF-8 sequence at the start of `text` (1 for
// an ASCII byte), or 0 when none starts there (a stray continuation byte, an
// overlong form, a surrogate, a sequence cut short).
size_t Utf8Length(std::string_view text);

// The code point of the well-formed sequence of `length` bytes (from
// Utf8Length) at the start of `text`.
char32_t DecodeUtf8(std::string_view text, size_t length);

// Calls `each(code point)` for every character of the text, in order; a
// byte that starts no well-formed sequence is a character of its own value.
template <class Each>
void ForEachCodePoint(std::string_view text, Each&& each) {
  for (size_t i = 0; i < text.size();) {
    size_t length = Utf8Length(text.substr(i));
    if (length == 0) length = 1;
    each(DecodeUtf8(text.substr(i), length));
    i += length;
  }
}

// Characters as an editor counts them: one for each well-formed UTF-8
// sequence, and one for each byte that starts none.
size_t CountCharacters(std::string_view text);
// The byte offset of the character numbered `characters` (from 0), by the
// same count; the size of the text when it has fewer.
size_t CharacterOffset(std::string_view text, size_t characters);

// Text from outside (a peer's name, a name stored in a game) made harmless
// to write to a terminal or a log: control characters (C0, DEL, and C1 in
// UTF-8) and bytes that are not UTF-8 become \xHH or \u00HH, so no escape
// sequence, carriage return or bell reaches the screen. Applying it twice
// changes nothing more.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace brixel::data

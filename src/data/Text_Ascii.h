// ASCII letter case: the one case-insensitive comparison that file names,
// INI sections and keys, registry paths and library names share. Only A-Z
// and a-z are folded, whatever the locale; other bytes compare as they are.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace brixel::data {

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace brixel::data

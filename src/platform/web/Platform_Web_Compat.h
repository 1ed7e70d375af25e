// What the browser build's C++ library (LLVM's libc++ 13, from the emcc the
// build uses) lacks of C++20 and the code relies on: std::bit_cast, and
// std::to_chars and std::from_chars for doubles. The web build includes this
// before every file (-include); the native build only tests it. Each piece is
// declared only where the library has none, so a newer libc++ takes its own.
//
// The number conversions are the forms the code uses, by the standard's
// rules: to_chars without a format writes the shortest text that reads back
// as the same double, fixed or scientific notation whichever is shorter
// (fixed on a tie); from_chars takes no leading space or '+', and leaves the
// value alone when the text is no number or out of range.
#pragma once

#ifdef __cplusplus

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast between types of different sizes");
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Defined everywhere, so that the native tests can hold them against the
// native library's own conversions.
namespace brixel::web_compat {

// The shortest scientific digits of `value` (finite, positive) that read back
// exactly: "d.ddde+XX" as printf writes it, and the decimal exponent.
inline std::string ShortestScientific(double value, int& exponent) {
  char text[40];
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  exponent = std::atoi(std::strchr(text, 'e') + 1);
  return text;
}

// `digits` (no point) times 10^(exponent - digits + 1), written without an exponent.
inline std::string FixedFromDigits(const std::string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  if (exponent + 1 >= count) return digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
  return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
}

inline std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// The shortest text that reads back as `value`: fixed or scientific
// notation, whichever is shorter (fixed on a tie).
inline std::string ShortestText(double value) {
  if (value != value) return std::signbit(value) ? "-nan" : "nan";
  std::string sign = std::signbit(value) ? "-" : "";
  value = value < 0 ? -value : value;
  if (value == __builtin_huge_val()) return sign + "inf";
  if (value == 0) return sign + "0";
  int exponent = 0;
  const std::string scientific = ShortestScientific(value, exponent);
  std::string digits = scientific.substr(0, scientific.find('e'));
  if (digits.size() > 1) digits.erase(1, 1);  // the point
  std::string fixed = FixedFromDigits(digits, exponent);
  if (exponent + 1 >= static_cast<int>(digits.size())) {
    // A whole number is written with all its digits, as it is exactly.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", value);
    fixed = whole;
  }
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

inline std::from_chars_result ParseDouble(const char* first, const char* last, double& value,
                                          std::chars_format format) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // No space, no '+', and a number must start with a digit, a point, or inf/nan.
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                     *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  std::string text(first, last);
  // strtod would read "0x..." as hexadecimal, and an exponent from fixed text.
  if (const size_t x = text.find_first_of("xX"); x != std::string::npos) text.resize(x);
  if (format == std::chars_format::fixed)
    if (const size_t e = text.find_first_of("eE"); e != std::string::npos) text.resize(e);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (format == std::chars_format::scientific && !std::memchr(first, 'e', static_cast<size_t>(stop - first)) &&
      !std::memchr(first, 'E', static_cast<size_t>(stop - first)))
    return {first, std::errc::invalid_argument};
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

}  // namespace brixel::web_compat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value) {
  return brixel::web_compat::Put(first, last, brixel::web_compat::ShortestText(value));
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  return brixel::web_compat::ParseDouble(first, last, value, format);
}
}  // namespace std
#endif

#endif  // __cplusplus

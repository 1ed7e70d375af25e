// The browser build's number conversions (platform/web/Platform_Web_Compat.h)
// against the native library's std::to_chars and std::from_chars: the same
// text for the same double, the same double and stop for the same text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/web/Platform_Web_Compat.h"

namespace brixel::web_compat {
namespace {

// std::to_chars with no format or precision writes the shortest text that reads back as the same
// double, and the 64-byte buffer has room for any such text. This gives the reference that
// ShortestText must match character for character.
std::string Native(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

TEST(WebCompat, ShortestTextMatchesTheNativeLibrary) {
  // The cases include both signed zeros, a sum with a rounding error, thirds, and powers of ten
  // where the plain and exponent forms compete in length. They also cover the smallest subnormal
  // 5e-324, the largest and smallest normal doubles, and both infinities.
  const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 0.2 + 0.1, 1.0 / 3.0, 100.0, 1e15, 1e16, 1e21,
                          1e22, 123456789012345680.0, 0.001, 0.0001, 1e-5, 1.5e-7, 5e-324,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 32768.0,
                          -273.15, 1e100, 2.5e-100, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 12345.678, 1e4, 1e5, 1.25e5, 123e20};
  for (const double value : cases) {
    EXPECT_EQ(ShortestText(value), Native(value)) << value;
  }
  // NaN is checked against the text "nan" on its own, and the random loop below skips it together
  // with the infinities.
  EXPECT_EQ(ShortestText(std::nan("")), "nan");
  // A fixed seed makes every run draw the same 20000 bit patterns, so a failure repeats; the bits
  // printed with it identify the value.
  std::mt19937_64 random(44);
  for (int i = 0; i < 20000; ++i) {
    double value;
    const uint64_t bits = random();
    // Copying raw 64-bit patterns into a double reaches every exponent, subnormals included, which
    // drawing a uniform real would not.
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(ShortestText(value), Native(value)) << bits;
  }
}

TEST(WebCompat, ParsesAsTheNativeLibrary) {
  struct Case {
    const char* text;
    std::chars_format format;
  };
  const Case cases[] = {
      {"1.5", std::chars_format::general},     {"-2e3", std::chars_format::general},
      {".5", std::chars_format::general},      {"5.", std::chars_format::general},
      {"1e", std::chars_format::general},      {"1e+", std::chars_format::general},
      {"0x1p3", std::chars_format::general},   {"+1", std::chars_format::general},
      {" 1", std::chars_format::general},      {"", std::chars_format::general},
      {"-", std::chars_format::general},       {"abc", std::chars_format::general},
      {"inf", std::chars_format::general},     {"-nan", std::chars_format::general},
      {"1e999", std::chars_format::general},   {"12abc", std::chars_format::general},
      {"1e5", std::chars_format::fixed},       {"1.25", std::chars_format::scientific},
      {"1.25e2", std::chars_format::scientific}, {"0.1e-2x", std::chars_format::general},
  };
  for (const Case& c : cases) {
    const char* end = c.text + std::strlen(c.text);
    // Both results start at the same value, so a parser that leaves the output untouched on an
    // error still compares equal to one that does the same.
    double mine = -7, native = -7;
    const auto a = ParseDouble(c.text, end, mine, c.format);
    const auto b = std::from_chars(c.text, end, native, c.format);
    // Error codes must agree first. For example, "1e999" should give result_out_of_range from both
    // parsers, and "abc" should give invalid_argument.
    EXPECT_EQ(a.ec, b.ec) << '"' << c.text << '"';
    if (b.ec == std::errc::invalid_argument) continue;  // where it stops is unspecified then
    EXPECT_EQ(a.ptr - c.text, b.ptr - c.text) << '"' << c.text << '"';
    // A NaN never equals itself, so a NaN from the native parser is only required to be a NaN from
    // ParseDouble too.
    if (std::isnan(native))
      EXPECT_TRUE(std::isnan(mine)) << c.text;
    else
      EXPECT_EQ(mine, native) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace brixel::web_compat

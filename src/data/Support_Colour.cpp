// Arithmetic on game colours; see Support_Colour.h.
#include "data/Support_Colour.h"

#include <algorithm>
#include <cmath>

namespace brixel::data {

namespace {

int32_t Red(int32_t colour) { return colour & 0xFF; }
int32_t Green(int32_t colour) { return (colour >> 8) & 0xFF; }
int32_t Blue(int32_t colour) { return (colour >> 16) & 0xFF; }
int32_t Rgb(int32_t red, int32_t green, int32_t blue) { return red | green << 8 | blue << 16; }

}  // namespace

double MakeColour(int32_t red, int32_t green, int32_t blue) {
  return static_cast<double>(red) + 256.0 * green + 65536.0 * blue;
}

// In whole numbers throughout, so that every channel comes out exactly:
// with v = value / 255 and s = saturation / 255, trunc(255 × v × (1 − s))
// is value × (255 − saturation) div 255, and so on. The sector and its
// fraction are 6 × hue div 255 and (6 × hue mod 255) / 255.
int32_t MakeColourHsv(int32_t hue, int32_t saturation, int32_t value) {
  int64_t h = hue & 0xFF;
  const int64_t s = saturation & 0xFF, v = value & 0xFF;
  if (h == 255) h = 0;  // a full turn is no turn
  if (s == 0) return Rgb(static_cast<int32_t>(v), static_cast<int32_t>(v), static_cast<int32_t>(v));
  const int64_t sector = 6 * h / 255, fraction = 6 * h % 255;
  const auto p = static_cast<int32_t>(v * (255 - s) / 255);
  const auto q = static_cast<int32_t>(v * (65025 - s * fraction) / 65025);
  const auto t = static_cast<int32_t>(v * (65025 - s * (255 - fraction)) / 65025);
  const auto w = static_cast<int32_t>(v);
  switch (sector) {
    case 0: return Rgb(w, t, p);
    case 1: return Rgb(q, w, p);
    case 2: return Rgb(p, w, t);
    case 3: return Rgb(p, q, w);
    case 4: return Rgb(t, p, w);
    default: return Rgb(w, p, q);
  }
}

int32_t ColourValue(int32_t colour) { return std::max({Red(colour), Green(colour), Blue(colour)}); }

int32_t ColourSaturation(int32_t colour) {
  const int32_t high = ColourValue(colour), low = std::min({Red(colour), Green(colour), Blue(colour)});
  return high == 0 ? 0 : 255 * (high - low) / high;
}

// The hue in degrees times 255 / 360, in whole numbers: 60 degrees are
// 255 / 6, so with d = max − min the red sector gives (g − b) × 255 / (6 d),
// the green one 2 × 255 d / (6 d) more, the blue one 4 × 255 d / (6 d) more.
int32_t ColourHue(int32_t colour) {
  const int32_t r = Red(colour), g = Green(colour), b = Blue(colour);
  const int32_t high = std::max({r, g, b}), low = std::min({r, g, b});
  const int64_t d = high - low;
  if (d == 0) return 0;
  int64_t numerator = 0;
  if (r == high) {
    numerator = int64_t{g - b} * 255;
    if (numerator < 0) numerator += 1530 * d;
  } else if (g == high) {
    numerator = 510 * d + int64_t{b - r} * 255;
  } else {
    numerator = 1020 * d + int64_t{r - g} * 255;
  }
  return static_cast<int32_t>(numerator / (6 * d));
}

int32_t MergeColour(int32_t first, int32_t second, double amount) {
  const auto channel = [amount](int32_t a, int32_t b) {
    const double mixed = std::nearbyint((1 - amount) * a + amount * b);
    if (!std::isfinite(mixed) || std::fabs(mixed) > 1e15) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(mixed) & 0xFF);
  };
  return Rgb(channel(Red(first), Red(second)), channel(Green(first), Green(second)),
             channel(Blue(first), Blue(second)));
}

}  // namespace brixel::data

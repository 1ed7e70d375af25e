// Colour conversion.
#include "graphics/Graphics_Colour.h"

#include <algorithm>
#include <cmath>

namespace brixel::graphics {

uint8_t AlphaByte(double alpha) {
  if (std::isnan(alpha)) return 0;
  // nearbyint rounds ties to even in the default rounding mode.
  return static_cast<uint8_t>(std::nearbyint(std::clamp(255.0 * alpha, 0.0, 255.0)));
}

uint32_t ColourToArgb(int32_t colour, uint8_t alpha_byte) {
  const uint32_t c = static_cast<uint32_t>(colour);
  const uint32_t red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
  return static_cast<uint32_t>(alpha_byte) << 24 | red << 16 | green << 8 | blue;
}

uint32_t ColourToArgb(int32_t colour, double alpha) { return ColourToArgb(colour, AlphaByte(alpha)); }

}  // namespace brixel::graphics

// Region scaling.
#include "graphics/Graphics_Region.h"

#include <algorithm>
#include <cmath>

namespace brixel::graphics {
namespace {

int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

platform::Rect DestinationRect(platform::Size client, const RRegion& region) {
  if (region.scale == 0) return {0, 0, client.width, client.height};
  const double factor = region.scale > 0 ? region.scale
                                         : std::min(static_cast<double>(client.width) / region.width,
                                                    static_cast<double>(client.height) / region.height);
  const int width = RoundEven(factor * region.width);
  const int height = RoundEven(factor * region.height);
  // Integer division truncates toward zero, as centring must when the
  // picture is larger than the window.
  return {(client.width - width) / 2, (client.height - height) / 2, width, height};
}

platform::Size RequiredClientSize(const RRegion& region) {
  if (region.scale <= 0) return {};
  return {RoundEven(region.scale * region.width), RoundEven(region.scale * region.height)};
}

}  // namespace brixel::graphics

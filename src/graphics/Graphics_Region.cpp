// Region scaling.
#include "graphics/Graphics_Region.h"

#include <algorithm>
#include <cmath>

namespace brixel::graphics {
namespace {

// Saturates, so that a huge scale asks for a huge window rather than a
// meaningless one.
int RoundEven(double value) {
  if (!(value > -1e9)) return value > 0 ? 1000000000 : -1000000000;
  return static_cast<int>(std::nearbyint(std::min(value, 1e9)));
}

}  // namespace

platform::Rect DestinationRect(platform::Size drawable, const RRegion& region, const RPresentation& presentation) {
  const double fits = std::min(static_cast<double>(drawable.width) / region.width,
                               static_cast<double>(drawable.height) / region.height);
  double factor = 0;
  if (presentation.scale == ViewScale::kInteger) {
    // A window smaller than the region still shows it whole-pixel, cut.
    factor = std::max(1.0, std::floor(fits));
  } else if (presentation.scale == ViewScale::kFit) {
    factor = fits;
  } else if (presentation.scale == ViewScale::kStretch || region.scale == 0) {
    return {0, 0, drawable.width, drawable.height};
  } else {
    factor = region.scale > 0 ? region.scale * presentation.pixels_per_point : fits;
  }
  const int width = RoundEven(factor * region.width);
  const int height = RoundEven(factor * region.height);
  // Integer division truncates toward zero, as centring must when the
  // picture is larger than the window.
  return {(drawable.width - width) / 2, (drawable.height - height) / 2, width, height};
}

platform::Size RequiredClientSize(const RRegion& region) {
  if (region.scale <= 0) return {};
  return {RoundEven(region.scale * region.width), RoundEven(region.scale * region.height)};
}

}  // namespace brixel::graphics

// Splash screens and the information window as data; see Splash_Main.h.
#include "system/Splash_Main.h"

#include <algorithm>
#include <cmath>

namespace brixel::system {

namespace {

// A box of the size at the place (negative centres), cut to the area.
RBox Place(int32_t x, int32_t y, int32_t width, int32_t height, int32_t area_width, int32_t area_height) {
  // The size is kept between 1 and the area (an area under 1 counts as 1); then a negative
  // coordinate centres and any other is pulled back so the box ends inside. In an area 800 wide,
  // width 640 with x = -1 gives left 80, and x = 500 gives 160.
  RBox box;
  box.width = std::clamp(width, 1, std::max(area_width, 1));
  box.height = std::clamp(height, 1, std::max(area_height, 1));
  box.left = x >= 0 ? std::min(x, area_width - box.width) : (area_width - box.width) / 2;
  box.top = y >= 0 ? std::min(y, area_height - box.height) : (area_height - box.height) / 2;
  // When the area is narrower than the box, area minus width is negative; this keeps the place at
  // 0.
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  return box;
}

}  // namespace

RBox SplashBox(const RSplashView& view, int32_t area_width, int32_t area_height) {
  const RSplashSettings& s = view.settings;
  if (view.full_screen || s.full_screen || s.main) return {0, 0, area_width, area_height};
  // Only an image splash with a loaded image adapts; a text or video uses the set width and
  // height.
  const bool adapt = s.adapt && view.kind == SplashKind::kImage && !view.image.Empty();
  const int32_t width = adapt ? view.image.width : s.width;
  const int32_t height = adapt ? view.image.height : s.height;
  return Place(s.x, s.y, width, height, area_width, area_height);
}

RBox SplashImageBox(const RSplashView& view, const RBox& box) {
  if (view.image.Empty() || box.width <= 0 || box.height <= 0) return {box.left, box.top, 0, 0};
  double factor = view.settings.scale;
  // Zero, a negative scale or NaN fits the image and the smaller ratio wins. A 200x100 image in a
  // 640x480 box takes 3.2, becomes 640x320 and is placed 80 pixels down.
  if (!(factor > 0)) {
    factor = std::min(static_cast<double>(box.width) / view.image.width,
                      static_cast<double>(box.height) / view.image.height);
  }
  // A huge factor would only overflow: what is shown is cut to the box anyway.
  factor = std::min(factor, 4096.0);
  const int32_t width = static_cast<int32_t>(std::lround(std::min(view.image.width * factor, 1e9)));
  const int32_t height = static_cast<int32_t>(std::lround(std::min(view.image.height * factor, 1e9)));
  // With a fixed scale larger than the box, the offsets go negative and the image overhangs the
  // box equally on each side.
  return {box.left + (box.width - width) / 2, box.top + (box.height - height) / 2, width, height};
}

bool StopsSplash(const RSplashSettings& settings, const platform::InputEvent& event) {
  switch (event.kind) {
    case platform::InputEventKind::kCloseRequest: return true;
    case platform::InputEventKind::kKeyDown: return settings.stop_key;
    case platform::InputEventKind::kButtonDown: return settings.stop_mouse;
    default: return false;
  }
}

RBox InformationBox(const data::GameInformation& info, int32_t area_width, int32_t area_height) {
  if (info.in_game_window) return {0, 0, area_width, area_height};
  return Place(info.left, info.top, info.width, info.height, area_width, area_height);
}

}  // namespace brixel::system

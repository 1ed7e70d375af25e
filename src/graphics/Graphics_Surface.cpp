// The surface table and the rectangles of read-back and copy.
#include "graphics/Graphics_Surface.h"

#include <algorithm>

namespace brixel::graphics {

int CSurfaceTable::Create(int w, int h) {
  const int texture = textures_.Create(w, h, platform::TextureUsage::RenderTarget);
  if (texture < 0) return -1;
  // The first freed slot is reused before a new one is appended, so surface indices stay small.
  auto free_slot = std::find_if(slots_.begin(), slots_.end(), [](const RSurface& s) { return !s.in_use; });
  if (free_slot == slots_.end()) free_slot = slots_.insert(slots_.end(), RSurface{});
  *free_slot = {texture, w, h, true};
  return static_cast<int>(free_slot - slots_.begin());
}

void CSurfaceTable::Free(int index) {
  if (!Get(index)) return;
  textures_.Free(slots_[index].texture);
  // Clearing the slot sets in_use to false, so Get rejects the index and Create can reuse it.
  slots_[index] = RSurface{};
}

const RSurface* CSurfaceTable::Get(int index) const {
  if (index < 0 || index >= Count() || !slots_[index].in_use) return nullptr;
  return &slots_[index];
}

std::optional<platform::Rect> ReadRect(int x, int y, int w, int h, platform::Size surface) {
  x = std::max(x, 0);
  y = std::max(y, 0);
  // The width is cut after x is clamped, not shifted with it. For example, x = −5 and w = 20 on a
  // 10-wide surface give x = 0 and w = 10.
  w = std::min(w, surface.width - x);
  h = std::min(h, surface.height - y);
  if (w < 1 || h < 1) return std::nullopt;
  return platform::Rect{x, y, w, h};
}

std::optional<CopyArea> CopyRect(int x, int y, platform::Size destination, int xs, int ys, int w, int h,
                                 platform::Size source) {
  // A negative coordinate on either side cuts the same amount off both.
  const int cut_x = std::max({0, -xs, -x});
  // For example, ys = −3 and y = 5 give a cut of 3: the source starts at row 0, the destination at
  // row 8, and three rows fewer are copied.
  const int cut_y = std::max({0, -ys, -y});
  xs += cut_x, x += cut_x, w -= cut_x;
  ys += cut_y, y += cut_y, h -= cut_y;
  w = std::min({w, source.width - xs, destination.width - x});
  h = std::min({h, source.height - ys, destination.height - y});
  if (w < 1 || h < 1) return std::nullopt;
  return CopyArea{{xs, ys, w, h}, x, y};
}

}  // namespace brixel::graphics

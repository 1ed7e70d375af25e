// Surfaces: off-screen pictures that games draw into and then draw, read or
// copy. Each holds a render-target texture of the texture table. Surfaces
// do not survive a device reset; the layer frees them all then.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/Graphics_Texture.h"
#include "platform/Platform_Render.h"

namespace brixel::graphics {

struct RSurface {
  int texture = -1;  // index into the texture table
  int32_t width = 0, height = 0;
  bool in_use = false;
};

class CSurfaceTable {
 public:
  explicit CSurfaceTable(CTextureTable& textures) : textures_(textures) {}

  // -1 when the texture cannot be made (or the size is below 1).
  int Create(int w, int h);
  void Free(int index);
  // Null for an index with no surface.
  const RSurface* Get(int index) const;
  int Count() const { return static_cast<int>(slots_.size()); }

 private:
  CTextureTable& textures_;
  std::vector<RSurface> slots_;
};

// The part of (x, y, w, h) that can be read from a surface of the given size:
// negative x or y become 0, w and h are cut to the surface; nothing when
// either comes out below 1.
std::optional<platform::Rect> ReadRect(int x, int y, int w, int h, platform::Size surface);

struct CopyArea {
  platform::Rect source;
  int x = 0, y = 0;  // destination
};
// A copy of source (xs, ys, w, h) to (x, y): negative coordinates on either
// side shift the rectangle and shrink it, and it is cut to both surfaces.
// Nothing when it comes out empty.
std::optional<CopyArea> CopyRect(int x, int y, platform::Size destination, int xs, int ys, int w, int h,
                                 platform::Size source);

}  // namespace brixel::graphics

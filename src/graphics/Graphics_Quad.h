// Where the corners of a textured quad go. Every image is drawn as one quad
// whose corners lie half a pixel up and left of the pixel grid, so that an
// unscaled image at integer coordinates covers whole pixels with each texel
// on one pixel. Corners run top-left, top-right, bottom-right, bottom-left.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Platform_Render.h"

namespace brixel::graphics {

using Quad = platform::QuadCorners;

// Turns below this many radians are drawn axis-aligned.
constexpr double kTinyAngle = 0.001;

// Corner offsets from the quad's position before turning.
struct QuadBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct QuadTexels {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Places the box at (x, y) turned by `angle` radians counter-clockwise on
// screen: offset (dx, dy) goes to (x + dx cos a + dy sin a, y − dx sin a + dy cos a).
Quad PlaceQuad(double x, double y, const QuadBox& box, double angle, float z, const QuadTexels& texels,
               const std::array<uint32_t, 4>& colours);

// The box of an image of w × h with origin (xo, yo) and scales (xs, ys);
// negative scales mirror it.
QuadBox SpriteBox(double w, double h, double xo, double yo, double xs, double ys);

}  // namespace brixel::graphics

// Quad corner placement.
#include "graphics/Graphics_Quad.h"

#include <cmath>

namespace brixel::graphics {

QuadBox SpriteBox(double w, double h, double xo, double yo, double xs, double ys) {
  // The −0.5 puts the corners half a pixel up and left of the grid. For example, w = 16, xo = 8
  // and xs = 1 give left = −8 − 0.5 = −8.5 and right = 16 − 8.5 = 7.5, so the image spans 16
  // pixels around its origin.
  const double left = -xo * xs - 0.5, top = -yo * ys - 0.5;
  // A negative scale makes right less than left, which mirrors the quad while the corner order
  // stays the same.
  return {left, top, xs * w + left, ys * h + top};
}

Quad PlaceQuad(double x, double y, const QuadBox& box, double angle, float z, const QuadTexels& texels,
               const std::array<uint32_t, 4>& colours) {
  const double dx[4] = {box.left, box.right, box.right, box.left};
  const double dy[4] = {box.top, box.top, box.bottom, box.bottom};
  const float u[4] = {texels.u0, texels.u1, texels.u1, texels.u0};
  const float v[4] = {texels.v0, texels.v0, texels.v1, texels.v1};
  // Below kTinyAngle the exact values 1 and 0 replace cos and sin, so an almost unturned quad
  // keeps its corners exactly on the half-pixel grid.
  const bool turned = std::fabs(angle) >= kTinyAngle;
  const double c = turned ? std::cos(angle) : 1, s = turned ? std::sin(angle) : 0;
  Quad quad;
  for (int i = 0; i < 4; ++i) {
    quad[i].x = static_cast<float>(x + dx[i] * c + dy[i] * s);
    quad[i].y = static_cast<float>(y - dx[i] * s + dy[i] * c);
    quad[i].z = z;
    quad[i].argb = colours[i];
    quad[i].u = u[i];
    quad[i].v = v[i];
  }
  return quad;
}

}  // namespace brixel::graphics

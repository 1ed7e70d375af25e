// Mask generation; see Sprite_Mask.h.
#include "data/Sprite_Mask.h"

#include <algorithm>
#include <cmath>

namespace brixel::data {

namespace {

// A pixel counts when its alpha exceeds the tolerance; with a tolerance of 0, any alpha above zero
// counts.
bool Counts(const TBitmap32& frame, int32_t x, int32_t y, int32_t tolerance) {
  return frame.Pixel(x, y)[3] > tolerance;
}

RBox FrameBox(const TBitmap32& frame, const MaskOptions& options) {
  const int32_t w = frame.width, h = frame.height;
  switch (options.box_kind) {
    case BoxKind::kFullImage:
      // For example, a 32x16 frame gives the box (0, 0, 31, 15).
      return {0, 0, w - 1, h - 1};
    case BoxKind::kManual: {
      const RBox& m = options.manual_box;
      // The box is clipped to the frame but not reordered; a manual box lying outside the frame
      // stays inverted, and ForBox then visits nothing.
      return {std::max(m.left, 0), std::max(m.top, 0), std::min(m.right, w - 1), std::min(m.bottom, h - 1)};
    }
    case BoxKind::kAutomatic:
      break;
  }
  // Starts inverted so that the first counted pixel sets all four sides; a frame with no counted
  // pixel keeps this inverted box.
  RBox box{w - 1, h - 1, 0, 0};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (Counts(frame, x, y, options.alpha_tolerance)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// Calls fn(x, y) for every bit inside both the box and the mask.
template <class F>
void ForBox(const TMask& mask, const RBox& box, F&& fn) {
  // Clipping to the mask's size keeps a box larger than the frame from indexing past the packed
  // bits.
  for (int32_t y = std::max(box.top, 0); y <= std::min(box.bottom, mask.height - 1); ++y)
    for (int32_t x = std::max(box.left, 0); x <= std::min(box.right, mask.width - 1); ++x) fn(x, y);
}

// Ellipse and diamond: the shape inscribed in the box, centred on its middle.
void DrawShape(TMask& mask, const RBox& box, MaskShape shape) {
  // For the box (0, 0, 9, 9), the centre is 4.5 and the radius is 5, so pixel 0 lies at dx = -0.9,
  // inside; the half pixel widens the shape to the box's outer edges.
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  const double rx = cx - box.left + 0.5, ry = cy - box.top + 0.5;
  // An inverted box gives a radius of zero or less, and nothing is drawn.
  if (rx <= 0 || ry <= 0) return;
  ForBox(mask, box, [&](int32_t x, int32_t y) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    // Both tests are strict, so points exactly on the ellipse or diamond edge stay clear.
    const bool inside = shape == MaskShape::kEllipse ? dx * dx + dy * dy < 1 : std::abs(dx) + std::abs(dy) < 1;
    if (inside) mask.Set(x, y, true);
  });
}

void DrawMask(TMask& mask, const TBitmap32* frame, const RBox& box, const MaskOptions& options) {
  switch (options.shape) {
    case MaskShape::kPrecise:
      // With no frame there are no pixels to test, so a precise shape sets no bits.
      if (frame)
        ForBox(mask, box, [&](int32_t x, int32_t y) {
          if (Counts(*frame, x, y, options.alpha_tolerance)) mask.Set(x, y, true);
        });
      break;
    case MaskShape::kRectangle:
      ForBox(mask, box, [&](int32_t x, int32_t y) { mask.Set(x, y, true); });
      break;
    case MaskShape::kEllipse:
    case MaskShape::kDiamond:
      DrawShape(mask, box, options.shape);
      break;
  }
}

}  // namespace

TMask MakeMask(const TBitmap32& frame, const MaskOptions& options) {
  // Negative frame sizes become 0, so the mask has no bits to hold.
  TMask mask(std::max(frame.width, 0), std::max(frame.height, 0));
  mask.box = FrameBox(frame, options);
  DrawMask(mask, &frame, mask.box, options);
  return mask;
}

void MergeMask(TMask& shared, const TMask& further, MaskShape shape) {
  const RBox& a = shared.box;
  const RBox& b = further.box;
  // An inverted box from an empty frame of the same size widens nothing: its left and top are the
  // far edges, and its right and bottom are 0.
  shared.box = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  if (shape == MaskShape::kPrecise) {
    // Bits are ORed only over the overlap of the two sizes, so a larger further frame loses the
    // pixels outside the shared mask.
    const int32_t w = std::min(shared.width, further.width), h = std::min(shared.height, further.height);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (further.At(x, y)) shared.Set(x, y, true);
    return;
  }
  MaskOptions options;
  options.shape = shape;
  // Non-precise shapes are redrawn over the widened box; DrawMask only sets bits, so bits already
  // set remain.
  DrawMask(shared, nullptr, shared.box, options);
}

void GenerateMasks(CSprite& sprite, const MaskOptions& options) {
  sprite.masks.clear();
  sprite.separate_masks = options.separate_masks;
  for (size_t i = 0; i < sprite.frames.size(); ++i) {
    TMask mask = MakeMask(sprite.frames[i], options);
    // Frame 0 starts the shared mask, and each later frame is merged into it unless masks are
    // separate.
    if (options.separate_masks || i == 0)
      sprite.masks.push_back(std::move(mask));
    else
      MergeMask(sprite.masks[0], mask, options.shape);
  }
  // Runs after the masks are final, because the box is taken from the masks' boxes.
  sprite.ComputeBoundingBox();
}

}  // namespace brixel::data

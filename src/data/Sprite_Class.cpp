// The sprite bounding box; see Sprite_Class.h.
#include "data/Sprite_Class.h"

#include <algorithm>

namespace brixel::data {

void CSprite::ComputeBoundingBox() {
  if (frames.empty() || masks.empty()) {
    bounding_box = RBox();
    return;
  }
  if (!separate_masks) {
    bounding_box = masks[0].box;
    return;
  }
  // Starts inverted, left at Width() - 1 and right at 0, so the mins and maxes take the masks'
  // extremes; if every mask's own box is inverted, the result stays inverted.
  RBox box{Width() - 1, Height() - 1, 0, 0};
  for (const TMask& mask : masks) {
    box.left = std::min(box.left, mask.box.left);
    box.top = std::min(box.top, mask.box.top);
    box.right = std::max(box.right, mask.box.right);
    box.bottom = std::max(box.bottom, mask.box.bottom);
  }
  bounding_box = box;
}

}  // namespace brixel::data

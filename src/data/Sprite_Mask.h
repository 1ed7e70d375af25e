// Mask generation: collision masks computed from a sprite's frames, for
// sprites that do not carry stored masks (external sprite files, brixel-pack).
#pragma once

#include <cstdint>

#include "data/Sprite_Class.h"

namespace brixel::data {

enum class MaskShape : int32_t { kPrecise = 0, kRectangle = 1, kEllipse = 2, kDiamond = 3 };
enum class BoxKind : int32_t { kAutomatic = 0, kFullImage = 1, kManual = 2 };

struct MaskOptions {
  MaskShape shape = MaskShape::kPrecise;
  int32_t alpha_tolerance = 0;  // a pixel counts when its alpha is above this
  bool separate_masks = false;
  BoxKind box_kind = BoxKind::kAutomatic;
  RBox manual_box;  // used with BoxKind::kManual
  bool operator==(const MaskOptions&) const = default;
};

// The mask of one frame. Its box is the box the options give (an automatic
// box over a frame without counted pixels stays inverted and sets no bits).
TMask MakeMask(const TBitmap32& frame, const MaskOptions& options);

// Merges a further frame's mask into a shared one.
void MergeMask(TMask& shared, const TMask& further, MaskShape shape);

// Replaces the sprite's masks and bounding box with generated ones.
void GenerateMasks(CSprite& sprite, const MaskOptions& options);

}  // namespace brixel::data

// Transitions between rooms: one frame of a built-in transition kind drawn
// from the picture of the old room (A) and of the new room (B), both
// textures of the drawing area's size, at a fraction f from 0 (all A) to 1
// (all B). Kinds: 1-4 create from left, right, top, bottom; 5 create from
// the centre; 6-9 shift from left, right, top, bottom; 10-13 interlaced from
// left, right, top, bottom; 14-17 push from left, right, top, bottom;
// 18, 19 rotate one way and the other; 20 blend; 21 fade out and in.
#pragma once

#include "graphics/Graphics_Layer.h"

namespace brixel::graphics {

constexpr int kFirstTransition = 1;
constexpr int kLastTransition = 21;

struct RTransitionFrame {
  int kind = 0;
  int old_picture = -1, new_picture = -1;  // texture indices
  int width = 0, height = 0;
  int steps = 1;  // frames of the whole transition, for the interlaced kinds
  double fraction = 0;
};

// Draws the frame into the current target; false (nothing drawn) for a kind
// that is not built in.
bool DrawTransitionFrame(CGraphics& graphics, const RTransitionFrame& frame);

}  // namespace brixel::graphics

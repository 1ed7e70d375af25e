// How the drawn area appears in the window: a region of RW × RH shown at a
// region scale S. S = 0 stretches it over the whole client area, S < 0 makes
// it as large as fits keeping its aspect, S > 0 shows it S times its size,
// centred.
//
// The game's sizes are in the desktop's units (points); the picture is
// placed in the window's pixels, of which a HiDPI screen has several per
// point. The player may choose how the picture fills the window whatever
// the region scale says: as large as fits keeping its aspect, stretched over
// the whole client area, or at the largest whole multiple of its size that
// fits, so that every pixel of the game becomes a square block of the same
// size.
#pragma once

#include "platform/Platform_Render.h"

namespace brixel::graphics {

struct RRegion {
  int width = 640, height = 480;
  double scale = 1.0;
};

// The player's choice; kAsGame leaves it to the region scale.
enum class ViewScale { kAsGame, kFit, kInteger, kStretch };

// How the window shows pictures, beside the game's region.
struct RPresentation {
  double pixels_per_point = 1;  // 2 on a typical HiDPI screen
  ViewScale scale = ViewScale::kAsGame;
};

// The rectangle of the client area (`drawable`, in pixels) that the drawn
// area is shown in, in pixels.
platform::Rect DestinationRect(platform::Size drawable, const RRegion& region, const RPresentation& presentation = {});
// The client size, in points, that S > 0 needs: round(S × RW) × round(S × RH);
// zero otherwise.
platform::Size RequiredClientSize(const RRegion& region);

}  // namespace brixel::graphics

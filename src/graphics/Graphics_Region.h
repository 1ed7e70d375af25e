// How the drawn area appears in the window: a region of RW × RH shown at a
// region scale S. S = 0 stretches it over the whole client area, S < 0 makes
// it as large as fits keeping its aspect, S > 0 shows it S times its size,
// centred.
#pragma once

#include "platform/Platform_Render.h"

namespace brixel::graphics {

struct RRegion {
  int width = 640, height = 480;
  double scale = 1.0;
};

// The rectangle of the client area that the drawn area is shown in.
platform::Rect DestinationRect(platform::Size client, const RRegion& region);
// The client size that S > 0 needs: round(S × RW) × round(S × RH); zero
// otherwise.
platform::Size RequiredClientSize(const RRegion& region);

}  // namespace brixel::graphics

// SDL message boxes that a stop request does not wait for. SDL shows a box
// from a helper process and waits for it without end; here the box is shown
// from a thread of its own while the caller watches the stop request, and a
// stop ends the run at once (the helper dies with the runner).
#pragma once

#include <SDL.h>

namespace brixel::platform {

// As SDL_ShowMessageBox; does not return once a stop is requested.
int ShowMessageBoxUnlessStopped(const SDL_MessageBoxData& data, int& chosen);

}  // namespace brixel::platform

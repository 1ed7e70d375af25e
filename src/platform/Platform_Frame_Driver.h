// For a driver that keeps the time between the runner's frames itself: a
// browser's page calls the frame function from its animation frames and
// timers instead of waiting in a loop (see Platform_Frame.h for the waits
// inside a frame).
#pragma once

#include <functional>

namespace brixel::platform {

// Runs `between_frames` (the runner's wait between two frames) without
// waiting, and gives how long it asked to wait, in milliseconds, or -1 when
// it asked for the host's next display frame. Only the browser backend
// defines it.
double MeasureFrameWaits(const std::function<void()>& between_frames);

}  // namespace brixel::platform

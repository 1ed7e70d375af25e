// Process-wide services of the operating system the runner needs at start.
#pragma once

#include <cstdint>

namespace brixel::platform {

// 0 normal; 1 raises the main thread above normal; 2 raises the process to
// high and the main thread to highest. Lacking the right to do so is not an
// error: the game just runs at normal priority.
void ApplyPriority(int32_t level);

// Size of the primary screen; 1024 x 768 when there is no display.
int32_t ScreenWidth();
int32_t ScreenHeight();

}  // namespace brixel::platform

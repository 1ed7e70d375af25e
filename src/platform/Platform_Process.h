// Process-wide services of the operating system the runner needs at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brixel::platform {

// 0 normal; 1 raises the main thread above normal; 2 raises the process to
// high and the main thread to highest. Lacking the right to do so is not an
// error: the game just runs at normal priority.
void ApplyPriority(int32_t level);
// The same while the game runs, where 0 (or less) returns to normal.
void SetPriority(int32_t level);

// Size of the primary screen; 1024 x 768 when there is no display.
int32_t ScreenWidth();
int32_t ScreenHeight();

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it,
// so that how deep game code may recurse does not depend on the user's stack
// limit. Where no such thread can be made, `work` runs on this one.
void RunWithStack(size_t stack_bytes, const std::function<void()>& work);

// Lets the allocator keep up to `bytes` of freed memory for reuse instead
// of handing it back to the system at once. A software OpenGL driver builds
// and frees tens of megabytes of per-frame state; given back each frame, all
// of it comes back as fresh pages, and page faults then cost more than the
// drawing. Where the C library offers no such setting, nothing changes.
void KeepFreedMemory(size_t bytes);

}  // namespace brixel::platform

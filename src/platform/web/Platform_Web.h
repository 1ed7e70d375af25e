// The page around the runner, as the browser backend's modules use it: time
// that passes in the browser while the runner waits, and whether the runner
// can wait at all. The runner runs inside one call from the page; a wait
// suspends that call's stack (JavaScript Promise Integration) and hands the
// page control until a timer or the next task resumes it. A browser without
// it cannot be handed control in the middle of a call: waits then spin, and
// the page's driver refuses to start a game that needs them.
#pragma once

#include <cstdint>

namespace brixel::platform::web {

// Whether the page can suspend the runner's stack.
bool CanSuspend();

// Hands the page control for `milliseconds` (0: until its next task).
void Suspend(double milliseconds);

// Hands the page control until its next animation frame (at once without
// suspension).
void WaitFrame();

// Hands the page control when it has not had it for a frame's time, so that
// a game that never waits (a fast run, a long loop of game code) still lets
// the page draw and take input.
void YieldIfDue();

}  // namespace brixel::platform::web

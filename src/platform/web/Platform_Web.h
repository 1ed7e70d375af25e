// The page around the runner, as the browser backend's modules use it: time
// that passes in the browser while the runner waits, and whether the runner
// can wait at all. The page calls the runner once a frame; the time between
// frames is the page's to keep (MeasureWaits tells it how long). Only a wait
// inside a frame (inside game code: sleep, a message box, keyboard_wait)
// suspends that call's stack (JavaScript Promise Integration) and hands the
// page control until a timer or its next animation frame resumes it. A
// browser without it cannot be handed control in the middle of a call:
// waits then spin, and the page's driver refuses to start a game.
#pragma once

#include <cstdint>
#include <functional>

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

// Runs `waits` (the runner's wait between two frames) with every wait in it
// added up instead of taken: the milliseconds it asked for, or -1 when it
// asked only for the page's next animation frame. Nothing suspends in it,
// and the page counts as having had control at its end (it gets it then).
double MeasureWaits(const std::function<void()>& waits);

}  // namespace brixel::platform::web

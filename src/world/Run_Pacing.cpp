// The step pacer; see Run_Pacing.h.
#include "world/Run_Pacing.h"

#include <algorithm>
#include <cmath>

namespace brixel::world {

// Setting speed_ to 0 makes the next ScheduleStep call ChooseVsync, since its speed is at least 1;
// clearing vsync_set_ makes set_vsync_ run even when the choice is unchanged.
void CStepPacer::SetDisplay(int refresh_hz, bool vsync_wanted, std::function<void(bool)> set_vsync) {
  refresh_hz_ = refresh_hz;
  vsync_wanted_ = vsync_wanted;
  set_vsync_ = std::move(set_vsync);
  speed_ = 0;  // chosen again at the next step
  vsync_set_ = false;
}

void CStepPacer::ChooseVsync(int32_t speed) {
  speed_ = speed;
  // Sync is on only when the refresh is a whole multiple of the speed: 60 Hz at speed 30 gives 0
  // and turns it on, while speed 50 leaves 10 and turns it off.
  const bool on = vsync_wanted_ && refresh_hz_ > 0 && refresh_hz_ % speed == 0;
  if (set_vsync_ && (on != vsync_on_ || !vsync_set_)) set_vsync_(on);
  vsync_set_ = true;
  vsync_on_ = on;
}

void CStepPacer::ScheduleStep(int32_t speed) {
  speed = std::max(speed, 1);
  if (speed != speed_) ChooseVsync(speed);
  const double period = 1e6 / speed;
  const int64_t now = clock_.Microseconds();
  if (deadline_ < 0) deadline_ = static_cast<double>(now);
  // At speed 30 the period is 33333.3 µs, kept as a double so fractions do not drift.
  deadline_ += period;
  // Falling more than kFarBehind periods behind restarts from now rather than running a burst of
  // catch-up steps.
  if (static_cast<double>(now) - deadline_ > kFarBehind * period) deadline_ = static_cast<double>(now);
  wake_ = deadline_ - (vsync_on_ ? kVsyncMargin : 0);
}

// Negative once the wake time has passed; WaitForFrame then does not wait.
int64_t CStepPacer::MicrosecondsToStep() { return static_cast<int64_t>(std::llround(wake_)) - clock_.Microseconds(); }

}  // namespace brixel::world

// When the next step is due: steps follow each other at the room's speed,
// each deadline one period after the previous one (not after the moment the
// last step happened to end), so a late step does not shift the ones after
// it. Only when the game falls far behind (a slow step, a paused window)
// does the schedule start over from now, instead of rushing to catch up.
//
// Where the display refreshes at a whole multiple of the room speed, the
// frame's present waits for the refresh (vsync); the pacer then wakes a
// little before the deadline so that the present lands on the refresh.
// Otherwise the pacer's clock alone keeps the time (the real clock sleeps to
// about a millisecond before the deadline and then yields until it).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Platform_Clock.h"

namespace brixel::world {

class CStepPacer {
 public:
  // Behind by more than this many periods, the schedule starts over.
  static constexpr double kFarBehind = 2;
  // How early the pacer wakes when the present waits for the refresh.
  static constexpr int64_t kVsyncMargin = 1500;  // microseconds

  explicit CStepPacer(platform::IClock& clock) : clock_(clock) {}

  // The display's refresh rate in Hz (0: unknown), whether the game wants
  // to wait for it, and how to switch waiting for it on and off.
  void SetDisplay(int refresh_hz, bool vsync_wanted, std::function<void(bool)> set_vsync);

  // The schedule starts now: the first step is due one period later.
  void Start() { deadline_ = static_cast<double>(clock_.Microseconds()); }
  // After a step: the next is due one period of `speed` steps a second (at
  // least 1) after the last deadline, or one period from now when far behind.
  void ScheduleStep(int32_t speed);
  // How long until the pacer wakes for the next step (negative: late); a
  // driver waits that long, or asks Due at its own frames.
  int64_t MicrosecondsToStep();
  bool Due() { return MicrosecondsToStep() <= 0; }

  // Whether presents now wait for the refresh.
  bool VsyncInUse() const { return vsync_on_; }

 private:
  void ChooseVsync(int32_t speed);

  platform::IClock& clock_;
  double deadline_ = -1;  // microseconds on the clock; < 0: not started
  double wake_ = 0;       // when the pacer wakes for the step due at the deadline
  int32_t speed_ = 0;
  int refresh_hz_ = 0;
  bool vsync_wanted_ = false;
  bool vsync_on_ = false;
  bool vsync_set_ = false;  // the window was told since SetDisplay
  std::function<void(bool)> set_vsync_;
};

}  // namespace brixel::world

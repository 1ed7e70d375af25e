// The real and the fast clock; see Platform_Clock.h.
#include "platform/Platform_Clock.h"

#include <chrono>

#include "platform/Platform_Stop.h"

namespace brixel::platform {

namespace {

class RealClock : public IClock {
 public:
  int64_t Microseconds() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
  }
  // A sleep to within a millisecond of the target (a sleep may end that
  // much late), then a busy wait, so steps start on time. The busy wait does
  // not yield: on a busy machine that gives the processor away for a whole
  // time slice of another program. A stop request cuts the wait short (a
  // room of speed 1 waits a whole second).
  void Wait(int64_t microseconds) override {
    if (microseconds <= 0) return;
    const int64_t target = Microseconds() + microseconds;
    if (microseconds > kBusyWait && !SleepUnlessStopped(microseconds - kBusyWait)) return;
    while (Microseconds() < target) {
    }
  }

 private:
  static constexpr int64_t kBusyWait = 1000;  // microseconds
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class FastClock : public RealClock {
 public:
  void Wait(int64_t) override {}
};

}  // namespace

std::unique_ptr<IClock> CreateClock(ClockKind kind) {
  if (kind == ClockKind::kFast) return std::make_unique<FastClock>();
  return std::make_unique<RealClock>();
}

}  // namespace brixel::platform

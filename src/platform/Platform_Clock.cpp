// The real and the fast clock; see Platform_Clock.h.
#include "platform/Platform_Clock.h"

#include <chrono>
#include <thread>

#include "platform/Platform_Stop.h"

namespace brixel::platform {

namespace {

class RealClock : public IClock {
 public:
  int64_t Microseconds() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
  }
  // A coarse sleep, then a short busy wait, so steps start on time. A stop
  // request cuts the wait short (a room of speed 1 waits a whole second).
  void Wait(int64_t microseconds) override {
    if (microseconds <= 0) return;
    const int64_t target = Microseconds() + microseconds;
    if (microseconds >= 2000 && !SleepUnlessStopped((microseconds - 1000) / 1000 * 1000)) return;
    while (Microseconds() < target) std::this_thread::yield();
  }

 private:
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

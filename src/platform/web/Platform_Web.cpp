// Suspending the runner for the page; see Platform_Web.h. Every sleep of the
// runner (std::this_thread::sleep_for, usleep) comes down to nanosleep, which
// is defined here so that it suspends instead of spinning.
#include "platform/web/Platform_Web.h"

#include <emscripten.h>

#include <cerrno>
#include <ctime>

extern "C" {
int brixel_web_can_suspend();
void brixel_web_sleep(double milliseconds);
void brixel_web_next_frame();
}

namespace brixel::platform::web {

namespace {

// The page draws about every 16 ms: a run that never waits hands it control
// that often.
constexpr double kYieldAfterMilliseconds = 16;
double g_last_suspend = 0;

// While MeasureWaits runs: the waits asked for, instead of taken.
struct RMeasuredWaits {
  double milliseconds = 0;
  bool frame = false;
};
RMeasuredWaits* g_measuring = nullptr;

void Spin(double milliseconds) {
  const double end = emscripten_get_now() + milliseconds;
  while (emscripten_get_now() < end) {
  }
}

}  // namespace

bool CanSuspend() {
  static const bool can = brixel_web_can_suspend() != 0;
  return can;
}

void Suspend(double milliseconds) {
  if (g_measuring) {
    g_measuring->milliseconds += milliseconds;
    return;
  }
  if (!CanSuspend()) {
    Spin(milliseconds);
    return;
  }
  brixel_web_sleep(milliseconds);
  g_last_suspend = emscripten_get_now();
}

void WaitFrame() {
  if (g_measuring) {
    g_measuring->frame = true;
    return;
  }
  if (!CanSuspend()) return;
  brixel_web_next_frame();
  g_last_suspend = emscripten_get_now();
}

void YieldIfDue() {
  if (!g_measuring && CanSuspend() && emscripten_get_now() - g_last_suspend >= kYieldAfterMilliseconds) Suspend(0);
}

double MeasureWaits(const std::function<void()>& waits) {
  RMeasuredWaits measured;
  g_measuring = &measured;
  try {
    waits();
  } catch (...) {
    g_measuring = nullptr;
    throw;
  }
  g_measuring = nullptr;
  g_last_suspend = emscripten_get_now();
  if (measured.frame && measured.milliseconds <= 0) return -1;
  return measured.milliseconds;
}

}  // namespace brixel::platform::web

extern "C" int nanosleep(const struct timespec* wanted, struct timespec* left) {
  if (!wanted || wanted->tv_nsec < 0 || wanted->tv_nsec >= 1000000000 || wanted->tv_sec < 0) {
    errno = EINVAL;
    return -1;
  }
  brixel::platform::web::Suspend(static_cast<double>(wanted->tv_sec) * 1000.0 +
                                 static_cast<double>(wanted->tv_nsec) / 1e6);
  if (left) *left = {0, 0};
  return 0;
}

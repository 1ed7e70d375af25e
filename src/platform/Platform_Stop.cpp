// The stop request; see Platform_Stop.h.
#include "platform/Platform_Stop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace brixel::platform {

namespace detail {
// Holds the first stop signal's number, or 0 while no stop is requested.
volatile std::sig_atomic_t g_stop_signal = 0;
}  // namespace detail

namespace {

// Short enough that a stop is obeyed at once as a player sees it.
constexpr int64_t kSliceMicroseconds = 20000;

// Stays null until the runner sets it; LeaveForStop then skips the clean-up.
void (*g_clean_up)() = nullptr;

}  // namespace

void RequestStop(int signal) {
  // A later signal never overwrites the first, so StopSignalNumber keeps the first signal's
  // number.
  if (detail::g_stop_signal == 0) detail::g_stop_signal = signal;
}

void ClearStopRequest() { detail::g_stop_signal = 0; }

bool SleepUnlessStopped(int64_t microseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  while (!StopRequested()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return true;
    // Sleeping in slices of at most 20000 µs checks the flag between them: 50000 µs sleeps 20000,
    // 20000, then 10000.
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(left, kSliceMicroseconds)));
  }
  return false;
}

void SetCleanUpBeforeLeaving(void (*clean_up)()) { g_clean_up = clean_up; }

void LeaveForStop() {
  if (g_clean_up) g_clean_up();
  std::cout.flush();
  std::cerr.flush();
  // _exit skips stdio's own flushing, so all C streams are flushed first; signal 2 exits with
  // status 130.
  std::fflush(nullptr);
  ::_exit(128 + std::max(StopSignalNumber(), 0));
}

}  // namespace brixel::platform

// The run's stop request. The stop-signal handler raises it; every wait
// (sleeping, waiting for a program, a form, a message box) and every long
// loop inside one call asks for it, so the run ends soon after a signal
// wherever it is. Reading it costs one load, cheap enough for inner loops.
#pragma once

#include <csignal>
#include <cstdint>

namespace brixel::platform {

namespace detail {
extern volatile std::sig_atomic_t g_stop_signal;
}  // namespace detail

// Safe inside a signal handler; the first signal's number is kept.
void RequestStop(int signal);
// Tests only: forgets a request.
void ClearStopRequest();

inline bool StopRequested() { return detail::g_stop_signal != 0; }
// The signal that asked for the stop, or 0.
inline int StopSignalNumber() { return detail::g_stop_signal; }
// The flag itself, for code that may not include this layer's headers.
inline const volatile std::sig_atomic_t* StopFlag() { return &detail::g_stop_signal; }

// Sleeps `microseconds` in short slices; false when a stop request ended the
// sleep early.
bool SleepUnlessStopped(int64_t microseconds);

// What a wait that cannot be cut short does once a stop is requested: the
// runner's clean-up (the temporary folder), then exit with status 128 + the
// signal at once. The runner sets the clean-up; it must be safe to call from
// any thread while another waits.
void SetCleanUpBeforeLeaving(void (*clean_up)());
[[noreturn]] void LeaveForStop();

}  // namespace brixel::platform

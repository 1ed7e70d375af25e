// Stop signals; see Runner_Signals.h.
#include "runner/Runner_Signals.h"

#include <cstdlib>

#include "platform/Platform_Stop.h"

namespace brixel::runner {

namespace {

// Set by InstallStopSignals and read by the signal handler and the clean-up hook.
TempDirectory* g_temp_for_signals = nullptr;

// The first signal only asks for a stop, so the run can end by its own path. A second signal while
// that stop is still pending removes the temporary directory and leaves at once with 128 plus the
// signal number, for example 130 for SIGINT.
extern "C" void OnStopSignal(int signal) {
  if (!platform::StopRequested()) {
    platform::RequestStop(signal);
    return;
  }
  if (g_temp_for_signals) g_temp_for_signals->Remove();
  std::_Exit(128 + signal);
}

void RemoveTemporaryDirectory() {
  if (g_temp_for_signals) g_temp_for_signals->Remove();
}

}  // namespace

void InstallStopSignals(TempDirectory& temp) {
  g_temp_for_signals = &temp;
  platform::SetCleanUpBeforeLeaving(RemoveTemporaryDirectory);
  // Zero-initialised, so sa_flags is 0, and sigemptyset blocks no other signal while the handler
  // runs.
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

// Clears the hook before the pointer, so neither exit path reaches a directory that is no longer
// there.
void ForgetTemporaryDirectory() {
  platform::SetCleanUpBeforeLeaving(nullptr);
  g_temp_for_signals = nullptr;
}

const volatile std::sig_atomic_t* StopFlag() { return platform::StopFlag(); }

int StopSignal() { return platform::StopSignalNumber(); }

}  // namespace brixel::runner

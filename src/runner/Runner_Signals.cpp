// Stop signals; see Runner_Signals.h.
#include "runner/Runner_Signals.h"

#include <cstdlib>

namespace brixel::runner {

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;
TempDirectory* g_temp_for_signals = nullptr;

extern "C" void OnStopSignal(int signal) {
  if (g_stop_signal == 0) {
    g_stop_signal = signal;
    return;
  }
  if (g_temp_for_signals) g_temp_for_signals->Remove();
  std::_Exit(128 + signal);
}

}  // namespace

void InstallStopSignals(TempDirectory& temp) {
  g_temp_for_signals = &temp;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

void ForgetTemporaryDirectory() { g_temp_for_signals = nullptr; }

const volatile std::sig_atomic_t* StopFlag() { return &g_stop_signal; }

int StopSignal() { return g_stop_signal; }

}  // namespace brixel::runner

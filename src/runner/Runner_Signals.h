// The signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT). The first
// one only raises the stop request (platform/Platform_Stop.h): game code
// checks it on every loop and call, the game loop between steps, every wait
// and long loop inside a call, and the run then ends and cleans up as usual,
// with exit status 128 + the signal's number. A second signal, when the
// first went unheard, removes the temporary directory at once and leaves.
#pragma once

#include <csignal>

#include "runner/Runner_TempDir.h"

namespace brixel::runner {

// `temp` is removed by a second signal; it must outlive ForgetStopSignals.
void InstallStopSignals(TempDirectory& temp);
// The temporary directory is gone: a second signal only leaves.
void ForgetTemporaryDirectory();

// Non-zero once a stop signal came.
const volatile std::sig_atomic_t* StopFlag();
// The first stop signal's number, or 0.
int StopSignal();

}  // namespace brixel::runner

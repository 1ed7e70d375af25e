// The runner's entry: parses the command line and runs the load sequence
// and the game as frames.
#pragma once

namespace brixel::runner {

// brixel-run: start, the frames with the waits between them on a stack
// large enough for game code, finish; the exit status.
int RunnerMain(int argc, char** argv);

// The same in parts, for a host that drives the frames itself (a browser
// calls brixel_frame at its animation frames). RunnerStart reads the
// command line and prepares the run; false when the program already ended
// (help, a usage error, a game that cannot be read). RunnerFrame does one
// frame (nothing waits in it); false once the program ended. A native
// driver calls RunnerWaitForFrame between frames. RunnerFinish cleans up
// and gives the exit status.
bool RunnerStart(int argc, char** argv);
bool RunnerFrame();
void RunnerWaitForFrame();
int RunnerFinish();

}  // namespace brixel::runner

// RunnerFrame as a C function taking nothing, for JavaScript: 1 while the
// program goes on, 0 once it ended (then RunnerFinish).
extern "C" int brixel_frame(void);

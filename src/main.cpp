// brixel-run: plays a game file, or the game appended to this executable.
// In a browser the page's driver runs it in parts instead of main, with the
// command line it chose (see src/platform/web/page/): brixel_web_start, then
// brixel_frame at its animation frames and timers, asking brixel_web_frame_delay
// after each how long to wait, and brixel_web_finish once no frame follows.
#include "runner/Runner_Main.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Platform_Frame_Driver.h"

// `count` arguments, each ended by a zero byte, one after another in
// `packed`. 1 when frames follow; 0 when the program already ended (then
// brixel_web_finish gives its status).
extern "C" EMSCRIPTEN_KEEPALIVE int brixel_web_start(const char* packed, int count) {
  std::vector<std::string> arguments{"brixel-run"};
  for (int i = 0; i < count; ++i) {
    arguments.emplace_back(packed);
    packed += arguments.back().size() + 1;
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const bool frames = brixel::runner::RunnerStart(static_cast<int>(arguments.size()), argv.data());
  std::fflush(nullptr);
  return frames ? 1 : 0;
}

// After a frame: how long the page waits before the next one, in
// milliseconds; -1 for its next animation frame. Nothing waits here.
extern "C" EMSCRIPTEN_KEEPALIVE double brixel_web_frame_delay(void) {
  return brixel::platform::MeasureFrameWaits([] { brixel::runner::RunnerWaitForFrame(); });
}

// Once brixel_frame gave 0 (or brixel_web_start did): cleans up; the exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int brixel_web_finish(void) {
  const int status = brixel::runner::RunnerFinish();
  std::fflush(nullptr);
  return status;
}
#endif

int main(int argc, char** argv) { return brixel::runner::RunnerMain(argc, argv); }

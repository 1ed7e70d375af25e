// brixel-run: plays a game file, or the game appended to this executable.
// In a browser the page's driver starts it through brixel_web_start instead
// of main, with the command line it chose (see src/platform/web/page/).
#include "runner/Runner_Main.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

// `count` arguments, each ended by a zero byte, one after another in
// `packed`; the exit status the runner gives.
extern "C" EMSCRIPTEN_KEEPALIVE int brixel_web_start(const char* packed, int count) {
  std::vector<std::string> arguments{"brixel-run"};
  for (int i = 0; i < count; ++i) {
    arguments.emplace_back(packed);
    packed += arguments.back().size() + 1;
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int status = brixel::runner::RunnerMain(static_cast<int>(arguments.size()), argv.data());
  std::fflush(nullptr);
  return status;
}
#endif

int main(int argc, char** argv) { return brixel::runner::RunnerMain(argc, argv); }

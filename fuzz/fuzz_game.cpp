// Fuzz target that plays a small game made of mutated records: the input is
// a list of uncompressed records (fuzz_records.h), so the framing holds and
// the values are odd. The game is packed, loaded, prepared and played for a
// few steps without drawing, in secure mode, in a folder of its own; game
// code that loops too long is stopped as a signal would stop it. Any input
// must end in a refusal, an error report or a game that ends.
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "fuzz_records.h"
#include "platform/Platform_ErrorForm.h"
#include "platform/Platform_StreamFile.h"
#include "runner/Runner_Form.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

// Raises the stop flag unless the run ends within the time.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::milliseconds limit)
      : thread_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_condition_.wait_for(lock, limit, [this] { return done_; })) g_stop = 1;
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_condition_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_condition_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Whatever the game writes stays in a folder of its own.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("fuzz_game_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::cout.setstate(std::ios::badbit);  // show_debug_message
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixel;
  data::CGameData game;
  fuzz::ReadRecordList(data, size, game);
  // Nothing that writes files or loads libraries at start.
  game.included_files.clear();
  game.extension_packages.clear();
  data::CStream file;
  try {
    std::mt19937 random(1);
    data::WriteGameData(file, game, random);
  } catch (const std::exception&) {
    return 0;  // a value the writer cannot store (a block too large, say)
  }

  std::ostringstream errors;
  platform::CHeadlessErrorForm error_form(errors);
  g_stop = 0;
  runner::RunnerContext context;
  context.secure_mode = true;
  context.headless = true;
  context.fast = true;
  context.max_steps = 3;
  context.error_form = &error_form;
  context.stop_flag = &g_stop;
  context.interrupted = [] { return g_stop != 0; };
  context.between_steps = [] { return g_stop == 0; };
  runner::TRunnerForm runner(context);
  Watchdog watchdog(std::chrono::milliseconds(500));
  // The whole load sequence, as brixel-run plays a game file.
  platform::SaveStreamToFile(file, "game.game");
  if (runner.LoadAndRun("game.game")) runner.CleanUp();
  return 0;
}

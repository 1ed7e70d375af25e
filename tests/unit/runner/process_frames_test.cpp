// A host that drives the frames itself (a browser at its animation frames)
// calls brixel_frame with no wait between the calls: each call does one
// frame and returns, the game goes on at its own speed, and the end is
// told once (then RunnerFinish gives the exit status). Run in a child
// process, as the runner's start owns the process's signals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runner/Runner_Main.h"
#include "runner/process_shell.h"

namespace fs = std::filesystem;

namespace {

struct RHostRun {
  int status = -1;      // RunnerFinish's
  long frames = 0;      // calls of brixel_frame that returned 1
  bool ended_once = true;  // calls after the end return 0 too
  std::string output;
};

// Starts the runner with `args` in a child process and calls brixel_frame
// until it returns 0, as a host that never waits between frames.
RHostRun DriveByFrames(const fs::path& dir, std::vector<std::string> args) {
  const fs::path output = dir / "output.txt", counts = dir / "counts.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    args.insert(args.begin(), "brixel-run");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    long frames = 0;
    if (brixel::runner::RunnerStart(static_cast<int>(args.size()), argv.data()))
      while (brixel_frame() == 1) ++frames;
    const bool ended_once = brixel_frame() == 0 && brixel_frame() == 0;
    const int status = brixel::runner::RunnerFinish();
    std::ofstream(counts) << status << " " << frames << " " << ended_once << "\n";
    _exit(0);
  }
  RHostRun run;
  int raw = 0;
  if (pid < 0 || waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw)) return run;
  std::ifstream(counts) >> run.status >> run.frames >> run.ended_once;
  std::ostringstream text;
  text << std::ifstream(output).rdbuf();
  run.output = text.str();
  return run;
}

TEST(Process, AHostDrivesTheGameByBrixelFrame) {
  const fs::path dir = fs::temp_directory_path() / ("brixel_frames_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // A wait inside game code (sleep) is served within the frame that runs it.
  const fs::path game = brixel::testing::PackOneObjectGame(
      BRIXEL_PACK, dir,
      "[create]\ncode = n = 0;\n[step]\ncode = n += 1; if (n == 3) sleep(20); "
      "show_debug_message(\"step \" + string(n)); if (n == 5) game_end();\n",
      "speed = 30\n");
  ASSERT_FALSE(game.empty());

  const RHostRun played = DriveByFrames(dir, {"--headless", game.string()});
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_TRUE(played.ended_once);
  std::string said;
  for (int n = 1; n <= 5; ++n) said += "step " + std::to_string(n) + "\n";
  EXPECT_NE(played.output.find(said), std::string::npos) << played.output;
  EXPECT_EQ(played.output.find("step 6"), std::string::npos) << played.output;
  // Five steps at 30 a second take about a sixth of a second: a frame that
  // waited for its step would make about one frame a step.
  EXPECT_GT(played.frames, 50) << "frames return when no step is due\n" << played.output;

  // A program that ends before its frames (here: no such game) has none.
  const RHostRun missing = DriveByFrames(dir, {"--headless", (dir / "missing.game").string()});
  EXPECT_NE(missing.status, 0) << missing.output;
  EXPECT_EQ(missing.frames, 0);
  EXPECT_TRUE(missing.ended_once);
  EXPECT_NE(missing.output.find("missing.game"), std::string::npos) << missing.output;
  fs::remove_all(dir);
}

}  // namespace

// brixel-run --step-times: one line a step, when its frame was shown, on
// the real clock that paces the steps; refused where it would overwrite the
// game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "runner/process_shell.h"

namespace {

using brixel::testing::Result;
using brixel::testing::Shell;

TEST(StepTimes, EachStepIsTimedAtTheRoomSpeed) {
  const auto dir = std::filesystem::temp_directory_path() / ("brixel_step_times_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string game = (dir / "demo.game").string(), times = (dir / "times.txt").string();
  const Result packed = Shell(std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + game);
  ASSERT_EQ(packed.status, 0) << packed.output;
  // Not --fast: the real clock waits a period (the demo's rooms run at 30
  // steps a second) between steps.
  const Result played = Shell(std::string(BRIXEL_RUN) + " --headless --steps 12 --step-times " + times + " " + game);
  EXPECT_EQ(played.status, 0) << played.output;
  std::ifstream in(times);
  std::vector<long long> stamps;
  for (long long t = 0; in >> t;) stamps.push_back(t);
  ASSERT_EQ(stamps.size(), 12u);
  EXPECT_EQ(stamps.front(), 0);
  for (size_t i = 1; i < stamps.size(); ++i) EXPECT_GT(stamps[i], stamps[i - 1]) << i;
  EXPECT_GE(stamps.back(), 10 * 33333) << "eleven periods, less the start of the first";

  const Result refused = Shell(std::string(BRIXEL_RUN) + " --headless --steps 1 --step-times " + game + " " + game);
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_TRUE(std::filesystem::file_size(game) > 0) << "the game is left as it was";
  std::filesystem::remove_all(dir);
}

}  // namespace

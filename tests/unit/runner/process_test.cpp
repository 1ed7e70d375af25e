// brixel-run and brixel-pack as processes: exit status and standard error.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Result {
  int status;
  std::string output;  // standard output and standard error together
};

Result Shell(const std::string& command) {
  Result result{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

std::string Scratch() {
  auto dir = std::filesystem::temp_directory_path() / ("brixel_process_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace

TEST(Process, LoadFailuresGoToStandardErrorWithNonZeroExit) {
  Result missing = Shell(std::string(BRIXEL_RUN) + " --headless /nonexistent.game");
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.output.find("Error: Cannot read the game file."), std::string::npos) << missing.output;
  Result not_game = Shell(std::string(BRIXEL_RUN) + " --headless " + BRIXEL_SOURCE_DIR + "/CMakeLists.txt");
  EXPECT_NE(not_game.status, 0);
  EXPECT_NE(not_game.output.find("Error: Not a valid game file."), std::string::npos) << not_game.output;
  Result bad_option = Shell(std::string(BRIXEL_RUN) + " --steps x");
  EXPECT_EQ(bad_option.status, 2);
}

TEST(Process, AGamePackedWithTheRunnerPlaysByItself) {
  const std::string dir = Scratch();
  const std::string game = dir + "/demo";
  Result packed = Shell(std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + game +
                      " --runner " + BRIXEL_RUN);
  ASSERT_EQ(packed.status, 0) << packed.output;
  Result played = Shell(game + " --headless --fast --steps 5 --verbose");
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("100% Ready"), std::string::npos) << played.output;
  std::filesystem::remove_all(dir);
}

// The demo is a small game: with the paddle moved by scripted keys, the ball
// breaks bricks and the score changes within a few hundred steps.
TEST(Process, TheDemoScoresWithScriptedInput) {
  const std::string dir = Scratch();
  const std::string game = dir + "/demo.game";
  const std::string script = dir + "/demo_input.txt";
  FILE* f = fopen(script.c_str(), "w");
  fputs("30 key down vk_right\n60 key up vk_right\n90 key down vk_left\n140 key up vk_left\n", f);
  fclose(f);
  Result packed = Shell(std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + game);
  ASSERT_EQ(packed.status, 0) << packed.output;
  Result played = Shell(std::string(BRIXEL_RUN) + " --headless --fast --steps 300 --input " + script + " " + game);
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("score 10"), std::string::npos) << played.output;
  EXPECT_EQ(played.output.find("not supported"), std::string::npos) << played.output;
  std::filesystem::remove_all(dir);
}

// Without any video the game still plays, says once that it does not draw,
// and says which screenshot it could not save.
TEST(Process, AGameWithoutVideoPlaysWithoutDrawing) {
  const std::string dir = Scratch();
  const std::string game = dir + "/demo.game";
  Result packed = Shell(std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + game);
  ASSERT_EQ(packed.status, 0) << packed.output;
  Result played = Shell("SDL_VIDEODRIVER=none_such " + std::string(BRIXEL_RUN) +
                        " --headless --fast --steps 5 --screenshot 2:" + dir + "/shot.png " + game);
  EXPECT_EQ(played.status, 0) << played.output;
  const size_t first = played.output.find("Drawing is off");
  EXPECT_NE(first, std::string::npos) << played.output;
  EXPECT_EQ(played.output.find("Drawing is off", first + 1), std::string::npos) << played.output;
  EXPECT_NE(played.output.find("Cannot save the screenshot " + dir + "/shot.png of step 2."), std::string::npos)
      << played.output;
  EXPECT_FALSE(std::filesystem::exists(dir + "/shot.png"));
  std::filesystem::remove_all(dir);
}

TEST(Process, PackReportsProjectErrorsByFile) {
  const std::string dir = Scratch() + "/bad";
  std::filesystem::create_directories(dir);
  FILE* f = fopen((dir + "/game.ini").c_str(), "w");
  fputs("[settings]\nscaling = big\n", f);
  fclose(f);
  Result packed = Shell(std::string(BRIXEL_PACK) + " " + dir + " -o " + dir + "/out.game");
  EXPECT_EQ(packed.status, 1);
  EXPECT_NE(packed.output.find("game.ini:2: 'scaling': expected a whole number, found 'big'"), std::string::npos)
      << packed.output;
  Result usage = Shell(std::string(BRIXEL_PACK));
  EXPECT_EQ(usage.status, 2);
  std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

TEST(Process, ListsTheFunctionsWithoutBehaviour) {
  Result listed = Shell(std::string(BRIXEL_RUN) + " --list-unsupported");
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.output.find("Function_3D d3d_start\n"), std::string::npos);
  EXPECT_EQ(listed.output.find(" abs\n"), std::string::npos);
}

// brixel-run headless loads the OpenGL driver only when a game draws or
// reads back something: the driver's libraries are looked for in the maps
// of a running game that draws nothing and of one that draws a line, and
// without a driver only the game that draws says that drawing is off.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "runner/process_shell.h"

namespace fs = std::filesystem;

namespace {

// A game of one room whose one instance, after a few steps (and frames),
// runs `code`, says so and waits for ever, so that its process can be
// looked at.
fs::path PackWaitingGame(const fs::path& dir, const std::string& code) {
  fs::remove_all(dir);
  const fs::path game = brixel::testing::PackOneObjectGame(
      BRIXEL_PACK, dir,
      "[create]\ncode = n = 0;\n[step]\ncode = n += 1; if (n > 3) { " + code +
          " show_debug_message(\"ready\"); while (true) {} }\n");
  EXPECT_FALSE(game.empty());
  return game;
}

// Whether the process's memory holds a library of a GL driver (Mesa's
// drivers and the compiler its software renderer loads).
bool DriverLoaded(pid_t process) {
  std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("_dri.so") != std::string::npos || line.find("libgallium") != std::string::npos ||
        line.find("libLLVM") != std::string::npos)
      return true;
  return false;
}

// Runs the game headless until it says "ready", then whether the driver is loaded.
std::optional<bool> DriverLoadedBy(const fs::path& game, std::string& output) {
  std::optional<bool> loaded;
  brixel::testing::LookOnceReady(BRIXEL_RUN, game.string(), {}, output,
                                 [&](pid_t pid) { loaded = DriverLoaded(pid); });
  return loaded;
}

TEST(Process, AGameThatDrawsNothingNeverLoadsTheDriver) {
  const fs::path dir = fs::temp_directory_path() / ("brixel_driver_" + std::to_string(::getpid()));
  std::string output;
  const std::optional<bool> drawing = DriverLoadedBy(PackWaitingGame(dir / "draws", "draw_line(0, 0, 9, 9);"), output);
  ASSERT_TRUE(drawing) << output;
  if (!*drawing) GTEST_SKIP() << "no GL driver is loaded here even to draw";
  output.clear();
  // The room clears to its colour every step; the window is set up as usual.
  const std::optional<bool> empty = DriverLoadedBy(PackWaitingGame(dir / "empty", "x = 0;"), output);
  ASSERT_TRUE(empty) << output;
  EXPECT_FALSE(*empty);
  fs::remove_all(dir);
}

// Where no context can be made (here: EGL finds no driver), only a game that
// draws says that drawing is off, once, and plays on.
TEST(Process, WithoutADriverOnlyAGameThatDrawsSaysDrawingIsOff) {
  const fs::path dir = fs::temp_directory_path() / ("brixel_no_driver_" + std::to_string(::getpid()));
  const auto play = [&](const std::string& name, const std::string& code) {
    fs::remove_all(dir / name);
    const fs::path project = dir / name / "project";
    fs::create_directories(project / "rooms");
    fs::create_directories(project / "objects");
    std::ofstream(project / "game.ini") << "[game]\nroom_order = room0\n";
    std::ofstream(project / "rooms" / "room0.ini") << "[instances]\na = obj_main, 0, 0\n";
    std::ofstream(project / "objects" / "obj_main.ini") << "[step]\ncode = " << code << "\n";
    const std::string command = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent " + std::string(BRIXEL_RUN) +
                                " --headless --fast --steps 5 " + project.string() + " 2>&1; echo \"exit $?\"";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
      pclose(pipe);
    }
    return output;
  };
  const std::string drawing = play("draws", "draw_line(0, 0, 9, 9); show_debug_message(\"drawn\");");
  if (drawing.find("Drawing is off") == std::string::npos) GTEST_SKIP() << "a driver is found here all the same";
  EXPECT_EQ(drawing.find("Drawing is off"), drawing.rfind("Drawing is off")) << drawing;
  EXPECT_NE(drawing.find("drawn\n"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("exit 0"), std::string::npos) << drawing;
  EXPECT_EQ(play("empty", "x = 0;"), "exit 0\n");
  fs::remove_all(dir);
}

}  // namespace

// brixel-run --watch and the project places of run-time errors, as
// processes: a game packed with and without --debug-info, and a watched
// project edited, broken and mended while it plays.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/Support_Png.h"
#include "runner/process_shell.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using brixel::testing::Result;
using brixel::testing::Shell;

fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("brixel_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

const fs::path kErrorPlaces = fs::path(BRIXEL_SOURCE_DIR) / "tests/games/world/error_places";

// Without --debug-info the game is what it always was, and its errors name
// no project place; with it, the same bytes come first, then the places.
TEST(ProcessDebugInfo, PackedWithAndWithout) {
  const fs::path dir = Scratch("debug_info");
  const std::string plain = (dir / "plain.game").string(), debug = (dir / "debug.game").string();
  const std::string pack = std::string(BRIXEL_PACK) + " " + kErrorPlaces.string();
  ASSERT_EQ(Shell(pack + " -o " + plain).status, 0);
  ASSERT_EQ(Shell(pack + " --debug-info -o " + debug).status, 0);
  const std::string plain_bytes = FileBytes(plain), debug_bytes = FileBytes(debug);
  ASSERT_GT(debug_bytes.size(), plain_bytes.size());
  EXPECT_EQ(debug_bytes.substr(0, plain_bytes.size()), plain_bytes);

  // The headless window's libraries keep a little memory to the end, as in
  // every game test: the leak scan is off for the runs.
  const std::string run = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 " + std::string(BRIXEL_RUN) +
                          " --headless --fast --steps 5 ";
  const Result without = Shell(run + plain);
  EXPECT_EQ(without.status, 0) << without.output;
  EXPECT_NE(without.output.find("Unknown variable nothing_set"), std::string::npos) << without.output;
  for (const char* place : {"\nat objects/", "\nat scripts/", "\nat rooms/"})
    EXPECT_EQ(without.output.find(place), std::string::npos) << without.output;
  const Result with = Shell(run + debug);
  EXPECT_EQ(with.status, 0) << with.output;
  EXPECT_NE(with.output.find("Unknown variable nothing_set\nat objects/obj_faulty/create.brx:3:9"),
            std::string::npos)
      << with.output;
  fs::remove_all(dir);
}

// A brixel-run started in the background with its output in a file; ended
// (and waited for) when the test ends, however it ends.
class CBackgroundRun {
 public:
  CBackgroundRun(const std::vector<std::string>& args, const fs::path& output,
                 const std::vector<std::string>& more_environment = {})
      : output_(output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The headless window's libraries keep a little memory to the end, as in
    // every game test: the leak scan is off for the run.
    std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
    environment.insert(environment.end(), more_environment.begin(), more_environment.end());
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0 && std::string(*e).rfind("DISPLAY=", 0) != 0)
        environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CBackgroundRun() { Stop(); }
  CBackgroundRun(const CBackgroundRun&) = delete;
  CBackgroundRun& operator=(const CBackgroundRun&) = delete;

  bool Started() const { return pid_ > 0; }
  std::string Output() const { return FileBytes(output_); }
  // Polls the output until `text` appears after its first `from` bytes;
  // false when the run ends first or two minutes pass.
  bool WaitFor(const std::string& text, size_t from = 0) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
      const std::string output = Output();
      if (output.size() > from && output.find(text, from) != std::string::npos) return true;
      if (Exited()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The status it ended with, once ended (SIGTERM, then SIGKILL when it
  // does not end within 20 seconds).
  int Stop() {
    if (pid_ <= 0) return status_;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 400 && !Exited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Exited()) {
      kill(pid_, SIGKILL);
      int raw = 0;
      waitpid(pid_, &raw, 0);
      status_ = -1;
    }
    pid_ = -1;
    return status_;
  }

 private:
  bool Exited() const {
    if (pid_ <= 0) return true;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    pid_ = -1;
    return true;
  }

  fs::path output_;
  mutable pid_t pid_ = -1;
  mutable int status_ = -1;
};

// A one-object project whose create event says which version it is.
void WriteWatchedProject(const fs::path& project) {
  WriteFile(project / "game.ini", "[game]\nroom_order = room0\n");
  WriteFile(project / "rooms/room0.ini", "[instances]\nsayer = obj_sayer, 0, 0\n");
  WriteFile(project / "objects/obj_sayer.ini", "[create]\ncode = @obj_sayer/create.brx\n");
  WriteFile(project / "objects/obj_sayer/create.brx", "show_debug_message(\"version 1\");\n");
}

TEST(ProcessWatch, RestartsOnChangesAndShowsWhatDoesNotCompile) {
  const fs::path dir = Scratch("watch");
  const fs::path project = dir / "project";
  WriteWatchedProject(project);
  const fs::path code = project / "objects/obj_sayer/create.brx";
  CBackgroundRun run({BRIXEL_RUN, "--headless", "--watch", project.string()}, dir / "output.txt");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor("version 1")) << run.Output();

  size_t seen = run.Output().size();
  WriteFile(code, "show_debug_message(\"version 2\");\n");
  ASSERT_TRUE(run.WaitFor("version 2", seen)) << run.Output();

  seen = run.Output().size();
  WriteFile(code, "show_debug_message(\"version\" +);\n");
  ASSERT_TRUE(run.WaitFor("does not compile", seen)) << run.Output();
  EXPECT_TRUE(run.WaitFor("objects/obj_sayer/create.brx:1:", seen)) << run.Output();

  seen = run.Output().size();
  WriteFile(code, "show_debug_message(\"version 3\");\n");
  ASSERT_TRUE(run.WaitFor("version 3", seen)) << run.Output();
  // A signal ends the watcher as it ends a game.
  EXPECT_EQ(run.Stop(), 128 + SIGTERM) << run.Output();
  fs::remove_all(dir);
}

// The folder is followed by its path: deleted and written again, or moved
// away with another folder renamed into its place, the project there is
// played, and its later changes are seen.
TEST(ProcessWatch, FollowsTheFolderByItsPath) {
  const fs::path dir = Scratch("watch_path");
  const fs::path project = dir / "project";
  WriteWatchedProject(project);
  CBackgroundRun run({BRIXEL_RUN, "--headless", "--watch", project.string()}, dir / "output.txt");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor("version 1")) << run.Output();
  const auto version = [](const fs::path& folder, int n) {
    WriteFile(folder / "objects/obj_sayer/create.brx", "show_debug_message(\"version " + std::to_string(n) + "\");\n");
  };

  size_t seen = run.Output().size();
  fs::remove_all(project);
  WriteWatchedProject(project);
  version(project, 2);
  ASSERT_TRUE(run.WaitFor("version 2", seen)) << "deleted and put back\n" << run.Output();

  seen = run.Output().size();
  fs::rename(project, dir / "old");
  WriteWatchedProject(dir / "other");
  version(dir / "other", 3);
  fs::rename(dir / "other", project);
  ASSERT_TRUE(run.WaitFor("version 3", seen)) << "another folder renamed into its place\n" << run.Output();

  seen = run.Output().size();
  version(dir / "old", 9);  // the folder moved away is no longer the project
  version(project, 4);
  ASSERT_TRUE(run.WaitFor("version 4", seen)) << run.Output();
  EXPECT_EQ(run.Output().find("version 9"), std::string::npos) << run.Output();
  EXPECT_EQ(run.Stop(), 128 + SIGTERM) << run.Output();
  fs::remove_all(dir);
}

// A game whose work folder is its project writes files there every step (a
// text file, an INI file, a screenshot): none of it restarts the game,
// while a change to the project still does.
TEST(ProcessWatch, WhatTheGameAndTheRunnerWriteNeverRestartsIt) {
  const fs::path dir = Scratch("watch_writes");
  const fs::path project = dir / "project";
  WriteWatchedProject(project);
  WriteFile(project / "objects/obj_sayer.ini",
            "[create]\ncode = @obj_sayer/create.brx\n[step]\ncode = @obj_sayer/step.brx\n");
  WriteFile(project / "objects/obj_sayer/step.brx",
            "var f; f = file_text_open_append(\"log.txt\"); file_text_write_string(f, \"step\");\n"
            "file_text_writeln(f); file_text_close(f);\n"
            "ini_open(\"save.ini\"); ini_write_real(\"run\", \"steps\", ini_read_real(\"run\", \"steps\", 0) + 1);"
            " ini_close();\n"
            "steps += 1; if (steps mod 10 == 0) screen_save(\"shot.png\");\n"
            "if (steps == 45) show_debug_message(\"step 45\");\n");
  WriteFile(project / "objects/obj_sayer/create.brx", "steps = 0; show_debug_message(\"version 1\");\n");
  CBackgroundRun run({BRIXEL_RUN, "--headless", "--watch", project.string(), "--workdir", project.string()},
                     dir / "output.txt");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor("step 45")) << run.Output();
  EXPECT_TRUE(fs::exists(project / "log.txt"));
  EXPECT_TRUE(fs::exists(project / "save.ini"));
  std::string output = run.Output();
  EXPECT_EQ(output.find("playing it again"), std::string::npos) << output;

  const size_t seen = output.size();
  WriteFile(project / "objects/obj_sayer/create.brx", "steps = 0; show_debug_message(\"version 2\");\n");
  ASSERT_TRUE(run.WaitFor("version 2", seen)) << run.Output();
  ASSERT_TRUE(run.WaitFor("step 45", seen)) << run.Output();
  output = run.Output();
  EXPECT_EQ(output.find("playing it again"), output.rfind("playing it again")) << "restarted once\n" << output;
  EXPECT_EQ(run.Stop(), 128 + SIGTERM) << run.Output();
  fs::remove_all(dir);
}

// An X server of its own (Xvfb) for the test's windows, ended with it.
class CVirtualDisplay {
 public:
  CVirtualDisplay() {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(pipe_ends[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    // The server writes its display's number once it listens, then a line
    // end in a write of its own: the pipe stays open until that end is read,
    // or the server fails on its second write and quits.
    std::string number;
    char c = 0;
    while (pid_ > 0 && number.size() < 16) {
      const ssize_t got = read(pipe_ends[0], &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || c == '\n') break;
      number += c;
    }
    if (c == '\n' && !number.empty()) display_ = ":" + number;
    close(pipe_ends[0]);
  }
  ~CVirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // ":N", or empty when no server could start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The colour of the window's picture at its middle (0xRRGGBB), from a
// screenshot of the window as shown; nothing while it cannot be read.
std::optional<uint32_t> MiddleColour(const fs::path& png) {
  const std::string bytes = FileBytes(png);
  const std::optional<brixel::data::TBitmap32> image =
      brixel::data::DecodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!image || image->width < 1 || image->height < 1) return std::nullopt;
  const uint8_t* bgra = image->Pixel(image->width / 2, image->height / 2);
  return static_cast<uint32_t>(bgra[2]) << 16 | static_cast<uint32_t>(bgra[1]) << 8 | bgra[0];
}

// In a real window each run of the game draws into the window kept over
// the runs: a screenshot of the window as shown, taken in every run, turns
// from the first version's red to the second's green after the restart.
TEST(ProcessWatch, AWindowShowsEveryRestart) {
  if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb is not installed: watch mode is not tried in a real window";
  CVirtualDisplay display;
  if (display.Display().empty()) GTEST_SKIP() << "Xvfb did not start: watch mode is not tried in a real window";
  const fs::path dir = Scratch("watch_window");
  const fs::path project = dir / "project";
  const auto version = [&](const std::string& colour, int n) {
    WriteFile(project / "objects/obj_sayer.ini", "[create]\ncode = show_debug_message(\"version " +
                                                    std::to_string(n) + "\");\n[draw]\ncode = draw_clear(" +
                                                    colour + ");\n");
  };
  WriteFile(project / "game.ini", "[game]\nroom_order = room0\n");
  WriteFile(project / "rooms/room0.ini", "width = 40\nheight = 30\n[instances]\nsayer = obj_sayer, 0, 0\n");
  version("c_red", 1);
  const fs::path shot = dir / "shot.png";
  CBackgroundRun run({BRIXEL_RUN, "--watch", project.string(), "--window-size", "40x30", "--screenshot",
                      "10:" + shot.string()},
                     dir / "output.txt", {"DISPLAY=" + display.Display()});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor("version 1")) << run.Output();
  const auto shows = [&](uint32_t colour) {
    for (int i = 0; i < 1200; ++i) {
      if (MiddleColour(shot) == colour) return true;
      if (run.Output().find("Drawing is off") != std::string::npos) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  if (!shows(0xFF0000)) {
    if (run.Output().find("Drawing is off") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << run.Output();
    FAIL() << "the first run's picture\n" << run.Output();
  }
  const size_t seen = run.Output().size();
  version("c_lime", 2);
  ASSERT_TRUE(run.WaitFor("version 2", seen)) << run.Output();
  EXPECT_TRUE(shows(0x00FF00)) << "the picture after the restart\n" << run.Output();
  EXPECT_EQ(run.Stop(), 128 + SIGTERM) << run.Output();
  fs::remove_all(dir);
}

TEST(ProcessWatch, RefusesWhatIsNotAProjectFolder) {
  const fs::path dir = Scratch("watch_refused");
  WriteFile(dir / "some.game", "not a game");
  const struct {
    std::string args;
    std::string line;
  } cases[] = {
      {"--watch", "brixel-run: --watch needs a project folder"},
      {"--watch --headless", "brixel-run: --watch needs a project folder"},
      {"--watch " + (dir / "some.game").string(), "is a file (play a game file without --watch)"},
      {"--watch " + dir.string(), "not a project folder (a project folder holds game.ini)"},
      {"--watch " + (dir / "missing").string(), "there is no such folder"},
  };
  for (const auto& c : cases) {
    const Result result = Shell(std::string(BRIXEL_RUN) + " --headless " + c.args);
    EXPECT_EQ(result.status, 2) << c.args << "\n" << result.output;
    EXPECT_NE(result.output.find(c.line), std::string::npos) << c.args << "\n" << result.output;
  }
  fs::remove_all(dir);
}

}  // namespace

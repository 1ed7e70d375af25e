// brixel-run --watch and the project places of run-time errors, as
// processes: a game packed with and without --debug-info, and a watched
// project edited, broken and mended while it plays.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
  CBackgroundRun(const std::vector<std::string>& args, const fs::path& output) : output_(output) {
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
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) environment.emplace_back(*e);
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

// brixel-run as a process at its limits: stop signals while game code loops
// or waits inside a call, and deep recursion under a small stack limit.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("brixel_limits_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir / "tmp");
  return dir;
}

// Packs a game of one room with one instance whose create event runs `code`,
// beside the scripts given as name and code.
fs::path PackGame(const fs::path& dir, const std::string& code,
                  const std::vector<std::pair<std::string, std::string>>& scripts = {}) {
  const fs::path project = dir / "project";
  fs::remove_all(project);
  fs::create_directories(project / "rooms");
  fs::create_directories(project / "objects");
  fs::create_directories(project / "scripts");
  std::ofstream(project / "game.ini") << "[game]\nroom_order = room0\n";
  std::ofstream(project / "rooms" / "room0.ini") << "[instances]\na = obj_main, 0, 0\n";
  std::ofstream(project / "objects" / "obj_main.ini") << "[create]\ncode = " << code << "\n";
  for (const auto& [name, body] : scripts) std::ofstream(project / "scripts" / (name + ".brx")) << body << "\n";
  const fs::path game = dir / "game.game";
  const std::string pack = std::string(BRIXEL_PACK) + " " + project.string() + " -o " + game.string();
  EXPECT_EQ(std::system(pack.c_str()), 0);
  return game;
}

struct Child {
  pid_t pid = -1;
  int output = -1;  // standard output and error
};

// Starts brixel-run on `game` with its temporary folders under `tmp`; `shell`
// goes before it (a ulimit, say).
Child Start(const fs::path& game, const fs::path& tmp, const std::string& shell = "",
            const std::string& options = "--headless --fast --steps 50") {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const std::string command = shell + "exec " + BRIXEL_RUN + " " + options + " " + game.string();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    setenv("TMPDIR", tmp.c_str(), 1);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[1]);
  return {pid, pipe_ends[0]};
}

// Reads the child's output until it holds `text`, the child ends, or a minute
// passed.
bool WaitFor(const Child& child, const std::string& text, std::string& output) {
  char buffer[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pollfd readable{child.output, POLLIN, 0};
  while (output.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (poll(&readable, 1, 100) <= 0) continue;
    const ssize_t n = read(child.output, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// The exit status, or -1 when it did not end within `seconds` (it is killed).
int Finish(Child& child, std::string& output, int seconds = 60) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The output is read while waiting: a child writing more than the pipe
  // holds would otherwise wait for the reader forever.
  fcntl(child.output, F_SETFL, O_NONBLOCK);
  char buffer[4096];
  ssize_t n;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    while ((n = read(child.output, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  while ((n = read(child.output, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
  close(child.output);
  if (status == -1) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

bool HasRunDirectory(const fs::path& tmp) {
  for (const auto& entry : fs::directory_iterator(tmp))
    if (entry.path().filename().string().rfind("kv_ttt_", 0) == 0) return true;
  return false;
}

// Whether a process exists and has not ended (a zombie has ended).
bool Alive(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string pid, name, state;
  if (!(stat >> pid >> name >> state)) return false;
  return state != "Z" && state != "X";
}

bool EndsWithin(pid_t process, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (Alive(process)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The process id a started program wrote to `file`, once it is there.
pid_t WrittenPid(const fs::path& file) {
  for (int i = 0; i < 1000; ++i) {
    pid_t pid = 0;
    if (std::ifstream(file) >> pid && pid > 0) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

}  // namespace

// A stop signal while the game waits inside one call (sleeping, waiting for
// a program, opening a FIFO as an INI file) or works long inside one (the
// collisions of twenty thousand instances in one place): the run ends at once
// with 128 + the signal, and leaves neither its temporary folder nor the
// program it waited for.
TEST(Process, StopSignalsEndEveryWait) {
  const fs::path dir = Scratch("waits");
  const fs::path fifo = dir / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path pid_file = dir / "child.pid";
  const fs::path program = dir / "child.sh";
  std::ofstream(program) << "#!/bin/sh\necho $$ > " << pid_file.string() << ".new && mv " << pid_file.string()
                         << ".new " << pid_file.string() << "\nexec sleep 1000\n";
  fs::permissions(program, fs::perms::owner_all);
  const std::string wait_for_program = "execute_program(\"" + program.string() + "\", \"\", true);";
  const struct {
    std::string name, code;
    int signal;
    bool collisions = false;
    std::string reached = "waiting";  // is written before the signal is sent
  } cases[] = {
      {"sleep", "sleep(100000000);", SIGTERM},
      {"sleep", "sleep(100000000);", SIGINT},
      {"action_sleep", "action_sleep(100000000, false);", SIGHUP},
      {"execute_program", wait_for_program, SIGTERM},
      {"execute_program", wait_for_program, SIGINT},
      // Opening it must not wait for a writer at all.
      {"ini_open of a FIFO",
       "ini_open(\"fifo.ini\"); ini_read_string(\"a\", \"b\", \"\"); show_debug_message(\"opened\"); while (true) {}",
       SIGTERM, false, "opened"},
      {"collisions", "repeat (20000) instance_create(0, 0, obj_b);", SIGTERM, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.signal));
    fs::remove(pid_file);
    const std::string code = c.collisions ? c.code : "show_debug_message(\"waiting\"); " + c.code;
    const fs::path game = PackGame(dir, code);
    if (c.collisions) {
      // Every instance meets every other in the first step's collisions.
      const fs::path project = dir / "project";
      fs::create_directories(project / "sprites");
      fs::copy_file(fs::path(BRIXEL_SOURCE_DIR) / "examples/demo/sprites/spr_ball.png", project / "sprites/spr_b.png");
      std::ofstream(project / "sprites/spr_b.ini") << "origin_x = 8\norigin_y = 8\nmask = ellipse\n";
      std::ofstream(project / "objects/obj_b.ini") << "sprite = spr_b\n[collision obj_b]\ncode = n = 1;\n";
      std::ofstream(project / "objects/obj_main.ini", std::ios::app)
          << "[step]\ncode = show_debug_message(\"waiting\");\n";
      const std::string repack = std::string(BRIXEL_PACK) + " " + project.string() + " -o " + game.string();
      ASSERT_EQ(std::system(repack.c_str()), 0);
    }
    Child child = Start(game, dir / "tmp", "cd " + dir.string() + " && ");  // INI files are named from there
    std::string output;
    if (!WaitFor(child, c.reached, output)) {
      kill(child.pid, SIGKILL);
      Finish(child, output);
      ADD_FAILURE() << "no '" << c.reached << "' in " << output;
      continue;
    }
    const pid_t waited = c.code == wait_for_program ? WrittenPid(pid_file) : 0;
    if (c.code == wait_for_program) {
      ASSERT_GT(waited, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well inside the wait
    const auto signalled = std::chrono::steady_clock::now();
    kill(child.pid, c.signal);
    EXPECT_EQ(Finish(child, output, 20), 128 + c.signal) << output;
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    EXPECT_FALSE(HasRunDirectory(dir / "tmp"));
    if (waited) {
      EXPECT_TRUE(EndsWithin(waited, std::chrono::seconds(2)));
    }
  }
  fs::remove_all(dir);
}

// Killed outright, the runner cannot clean up, but the program it waited
// for dies with it instead of running on.
TEST(Process, AProgramTheGameWaitsForDiesWithTheRunner) {
  const fs::path dir = Scratch("killed");
  const fs::path pid_file = dir / "child.pid";
  const fs::path program = dir / "child.sh";
  std::ofstream(program) << "#!/bin/sh\necho $$ > " << pid_file.string() << ".new && mv " << pid_file.string()
                         << ".new " << pid_file.string() << "\nexec sleep 1000\n";
  fs::permissions(program, fs::perms::owner_all);
  const fs::path game = PackGame(dir, "execute_program(\"" + program.string() + "\", \"\", true);");
  Child child = Start(game, dir / "tmp");
  const pid_t waited = WrittenPid(pid_file);
  ASSERT_GT(waited, 0);
  kill(child.pid, SIGKILL);
  std::string output;
  EXPECT_EQ(Finish(child, output, 20), 1000 + SIGKILL);
  EXPECT_TRUE(EndsWithin(waited, std::chrono::seconds(2)));
  fs::remove_all(dir);
}

// With a display, a box the game shows as it starts holds the run. A stop
// signal while it is shown ends the run at once; killed outright, the runner
// takes the box with it, and nothing holds its output open.
TEST(Process, TheStartUpBoxEndsWithTheRunner) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  const fs::path dir = Scratch("box");
  const fs::path game = PackGame(
      dir, "show_debug_message(\"showing\"); show_message(\"Wait\"); show_debug_message(\"playing\");");
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    Child child = Start(game, dir / "tmp", "", "--steps 50");
    std::string output;
    ASSERT_TRUE(WaitFor(child, "showing", output)) << output;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the box is up
    kill(child.pid, signal);
    const auto signalled = std::chrono::steady_clock::now();
    // The output ends when no process holds it any more.
    char buffer[4096];
    pollfd readable{child.output, POLLIN, 0};
    while (std::chrono::steady_clock::now() - signalled < std::chrono::seconds(10) && poll(&readable, 1, 100) >= 0) {
      if (!readable.revents) continue;
      const ssize_t n = read(child.output, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    EXPECT_EQ(Finish(child, output, 20), signal == SIGKILL ? 1000 + SIGKILL : 128 + signal) << output;
    EXPECT_EQ(output.find("playing"), std::string::npos) << output;
    if (signal != SIGKILL) {
      EXPECT_FALSE(HasRunDirectory(dir / "tmp"));
    }
  }
  fs::remove_all(dir);
}

// A game whose code never leaves a loop still ends at the first stop signal,
// with status 128 + the signal and without leaving its temporary folder.
TEST(Process, StopSignalsEndLoopingCode) {
  const struct {
    const char* loop;
    int signal;
  } cases[] = {
      {"while (true) {}", SIGTERM},
      {"do { x = 1; } until (false)", SIGINT},
      {"for (i = 0; i >= 0; i += 0) {}", SIGHUP},
      {"repeat (1000000000000) { x = 1; }", SIGQUIT},
      {"script_loop()", SIGTERM},
  };
  const fs::path dir = Scratch("signals");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loop);
    const fs::path game =
        PackGame(dir, std::string("show_debug_message(\"looping\"); ") + c.loop + ";",
                 {{"script_loop", "while (true) { y = script_step(); }"}, {"script_step", "return 1;"}});
    Child child = Start(game, dir / "tmp");
    std::string output;
    ASSERT_TRUE(WaitFor(child, "looping", output)) << output;
    kill(child.pid, c.signal);
    EXPECT_EQ(Finish(child, output), 128 + c.signal) << output;
    EXPECT_FALSE(HasRunDirectory(dir / "tmp"));
  }
  fs::remove_all(dir);
}

// Unbounded recursion is reported as "Recursion too deep" and the game goes
// on, whatever the stack limit the runner was started with.
TEST(Process, DeepRecursionIsReportedUnderASmallStackLimit) {
  const struct {
    const char* code;
    const char* recursion;
  } cases[] = {
      {"script_deep(0);", "return script_deep(argument0 + 1);"},
      {"event_user(0);", ""},
  };
  const fs::path dir = Scratch("stack");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const fs::path game = PackGame(dir, c.code, {{"script_deep", c.recursion}});
    std::ofstream(dir / "project" / "objects" / "obj_main.ini", std::ios::app) 
        << "[other 10]\ncode = event_user(0);\n[step]\ncode = show_debug_message(\"after\"); game_end();\n";
    const std::string repack =
        std::string(BRIXEL_PACK) + " " + (dir / "project").string() + " -o " + game.string();
    ASSERT_EQ(std::system(repack.c_str()), 0);
    Child child = Start(game, dir / "tmp", "ulimit -s 1024; ");
    std::string output;
    EXPECT_EQ(Finish(child, output), 0) << output;
    EXPECT_NE(output.find("Recursion too deep"), std::string::npos) << output;
    EXPECT_NE(output.find("after"), std::string::npos) << output;
  }
  fs::remove_all(dir);
}

// Running brixel-run and brixel-pack as processes in tests: a shell command,
// its exit status and everything it printed; a game of one object packed;
// a game left running until it says "ready", so that its process can be
// looked at.
#pragma once

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brixel::testing {

struct Result {
  int status;
  std::string output;  // standard output and standard error together
};

inline Result Shell(const std::string& command) {
  Result result{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// Packs, with `packer`, the project dir/project of one room (its settings
// `room`) holding one instance of obj_main (its events `object`, as in an
// object's INI file) into dir/game.game, which it returns; empty when the
// packer failed.
inline std::filesystem::path PackOneObjectGame(const char* packer, const std::filesystem::path& dir,
                                               const std::string& object, const std::string& room = "") {
  namespace fs = std::filesystem;
  const fs::path project = dir / "project";
  fs::remove_all(project);
  fs::create_directories(project / "rooms");
  fs::create_directories(project / "objects");
  std::ofstream(project / "game.ini") << "[game]\nroom_order = room0\n";
  std::ofstream(project / "rooms" / "room0.ini") << room << "[instances]\na = obj_main, 0, 0\n";
  std::ofstream(project / "objects" / "obj_main.ini") << object;
  const fs::path game = dir / "game.game";
  const std::string pack = std::string(packer) + " " + project.string() + " -o " + game.string() + " >/dev/null";
  return Shell(pack).status == 0 ? game : fs::path();
}

// Plays `game` headless and fast, with the environment variables
// `environment` set, until it prints "ready" (within a minute), then calls
// `look` with its process id while it still runs, and ends it. False when it
// never got ready; `output` has what it printed.
inline bool LookOnceReady(const char* runner, const std::string& game,
                          const std::vector<std::pair<std::string, std::string>>& environment, std::string& output,
                          const std::function<void(pid_t)>& look) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execl(runner, runner, "--headless", "--fast", game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[1]);
  bool ready = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pollfd readable{pipe_ends[0], POLLIN, 0};
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    if (output.find("ready") != std::string::npos) {
      look(pid);
      ready = true;
      break;
    }
    if (poll(&readable, 1, 100) <= 0) continue;
    const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(pipe_ends[0]);
  return ready;
}

}  // namespace brixel::testing

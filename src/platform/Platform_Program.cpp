// Starting programs with posix_spawn, or fork where the program must end
// with the runner; see Platform_Program.h.
#include "platform/Platform_Program.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace brixel::platform {

namespace {

pid_t g_forking_process = 0;

// In the child of every fork: die with the runner. Where the runner died
// before this ran, the child is already an orphan and ends at once.
void DieWithParent(pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::raise(SIGKILL);
}

extern "C" void BeforeFork() { g_forking_process = ::getpid(); }
extern "C" void InForkedChild() { DieWithParent(g_forking_process); }

// fork and exec, so that the child can join its own process group and ask
// to die with the runner before the program starts. A pipe closed by exec
// tells whether the program started.
int StartTiedProgram(const char* program, char* const* argv, bool path_lookup) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t process = ::fork();
  if (process == 0) {
    ::close(report[0]);
    ::setpgid(0, 0);
    DieWithParent(parent);
    if (path_lookup) ::execvp(program, argv);
    else ::execv(program, argv);
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  if (process < 0) {
    ::close(report[0]);
    return -1;
  }
  // Both sides set the group, so that it exists whichever runs first.
  ::setpgid(process, process);
  int error = 0;
  ssize_t n;
  do n = ::read(report[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n > 0) {
    ::waitpid(process, nullptr, 0);
    return -1;
  }
  return process;
}

}  // namespace

int StartProgram(const std::string& program, const std::vector<std::string>& arguments, ProgramLife life) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const bool path_lookup = program.find('/') == std::string::npos;
  if (life == ProgramLife::kEndsWithRunner) return StartTiedProgram(program.c_str(), argv.data(), path_lookup);
  pid_t process = -1;
  const int failed = path_lookup ? posix_spawnp(&process, program.c_str(), nullptr, nullptr, argv.data(), environ)
                                 : posix_spawn(&process, program.c_str(), nullptr, nullptr, argv.data(), environ);
  return failed ? -1 : process;
}

bool ProgramRunning(int process) {
  if (process <= 0) return false;
  int status = 0;
  return waitpid(process, &status, WNOHANG) == 0;
}

void EndProgram(int process) {
  if (process <= 0) return;
  ::kill(-process, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (ProgramRunning(process) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Whatever the program left in its group goes too.
  ::kill(-process, SIGKILL);
  ::waitpid(process, nullptr, 0);
}

void EndHelpersWithRunner() {
  static const bool installed = ::pthread_atfork(BeforeFork, nullptr, InForkedChild) == 0;
  (void)installed;
}

std::string ProgramStartFailure() { return {}; }

}  // namespace brixel::platform

// Starts one command many times and prints the processor time (user +
// system, in microseconds) that one start took on average, as the kernel
// counted it for each finished child: no shell and no timer resolution
// between the figure and the process (bench/startup.sh).
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long Microseconds(const timeval& t) { return t.tv_sec * 1000000L + t.tv_usec; }

// One start of argv[0..], its output dropped; its processor time, or -1 when it failed.
long TimedStart(char** argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench STARTS COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const long starts = std::atol(argv[1]);
  if (starts < 1) {
    std::fprintf(stderr, "startup_bench: STARTS must be at least 1\n");
    return 2;
  }
  long total = 0;
  for (long i = 0; i < starts; ++i) {
    const long one = TimedStart(argv + 2);
    if (one < 0) {
      std::fprintf(stderr, "startup_bench: %s failed\n", argv[2]);
      return 1;
    }
    total += one;
  }
  std::printf("%ld\n", total / starts);
  return 0;
}

// Starting programs with posix_spawn; see Platform_Program.h.
#include "platform/Platform_Program.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace brixel::platform {

int StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t process = -1;
  const bool path_lookup = program.find('/') == std::string::npos;
  const int failed = path_lookup ? posix_spawnp(&process, program.c_str(), nullptr, nullptr, argv.data(), environ)
                                 : posix_spawn(&process, program.c_str(), nullptr, nullptr, argv.data(), environ);
  return failed ? -1 : process;
}

bool ProgramRunning(int process) {
  if (process <= 0) return false;
  int status = 0;
  return waitpid(process, &status, WNOHANG) == 0;
}

}  // namespace brixel::platform

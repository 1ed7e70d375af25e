// Running brixel-run and brixel-pack as processes in tests: a shell command,
// its exit status and everything it printed.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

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

}  // namespace brixel::testing

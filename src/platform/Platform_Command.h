// Running a helper program to its end and reading what it printed: the
// tools use it for the system's own utilities (ldd, patchelf, tar).
#pragma once

#include <string>
#include <vector>

namespace brixel::platform {

struct RCommandResult {
  int status = -1;     // the exit status; -1 when it could not be started or was killed
  std::string output;  // standard output and standard error, as printed
};

// Runs `program` (a path, or a name looked up in PATH) with the arguments,
// its standard input empty, and waits for it.
RCommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments);

// The file a shared library of this name (a soname, "libz.so.1") is loaded
// from here, as the dynamic loader finds it; empty when it is not found.
// The library is loaded into this process, and stays loaded.
std::string LoadedLibraryPath(const std::string& soname);

}  // namespace brixel::platform

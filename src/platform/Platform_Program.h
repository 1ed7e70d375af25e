// Starting other programs: a program with its arguments, or a file or
// address handed to the desktop's opener (xdg-open).
#pragma once

#include <string>
#include <vector>

namespace brixel::platform {

// Starts `program` (a path, or a name looked up in PATH) with the arguments;
// its process id, or -1 when it could not be started.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Whether a started program still runs; once it has ended, its process is
// collected and the answer is false.
bool ProgramRunning(int process);

}  // namespace brixel::platform

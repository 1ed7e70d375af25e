// Starting other programs: a program with its arguments, or a file or
// address handed to the desktop's opener (xdg-open).
#pragma once

#include <string>
#include <vector>

namespace brixel::platform {

// A program the game goes on beside may outlive the runner; one the game
// waits for is part of the run: it gets a process group of its own (so that
// it can be ended with all it started) and is killed when the runner dies,
// however the runner dies.
enum class ProgramLife { kOutlivesRunner, kEndsWithRunner };

// Starts `program` (a path, or a name looked up in PATH) with the arguments;
// its process id, or -1 when it could not be started.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 ProgramLife life = ProgramLife::kOutlivesRunner);
// Whether a started program still runs; once it has ended, its process is
// collected and the answer is false.
bool ProgramRunning(int process);
// Ends a program started with kEndsWithRunner and everything in its process
// group: asked first, killed when it does not end within a moment.
void EndProgram(int process);

// From now on every process the runner forks (a message box's helper, say)
// is killed when the runner dies, even by SIGKILL, instead of staying on
// screen holding the runner's output.
void EndHelpersWithRunner();

// Why no program can be started at all here (in a browser page), as a few
// words; empty where programs start.
std::string ProgramStartFailure();

}  // namespace brixel::platform

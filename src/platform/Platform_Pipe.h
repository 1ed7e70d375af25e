// Reading and writing a program's standard streams as pipes, for a program
// that talks to another over them (brixel-pack --lsp): reading what has
// arrived within a time limit, and writing a whole message.
#pragma once

#include <string>
#include <string_view>

namespace brixel::platform {

enum class PipeRead { kData, kTimeout, kEnd };

// Appends what arrives on the file descriptor within `timeout_ms`
// milliseconds (0: only what is there already). kEnd at the end of the
// stream or on an error.
PipeRead ReadWithin(int fd, std::string& out, int timeout_ms);

// Writes all of `bytes`; false when the other end is gone. A closed pipe
// does not end the process.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace brixel::platform

// Standard streams as pipes; see Platform_Pipe.h.
#include "platform/Platform_Pipe.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace brixel::platform {

PipeRead ReadWithin(int fd, std::string& out, int timeout_ms) {
  pollfd wait{fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&wait, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return PipeRead::kEnd;
  if (ready == 0) return PipeRead::kTimeout;
  char buffer[65536];
  ssize_t n = 0;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return PipeRead::kEnd;
  out.append(buffer, static_cast<size_t>(n));
  return PipeRead::kData;
}

bool WriteAll(int fd, std::string_view bytes) {
  // A reader that went away is an error to report, not a signal that kills.
  static const bool ignored = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace brixel::platform

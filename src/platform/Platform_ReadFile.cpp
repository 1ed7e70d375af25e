// Reading whole regular files; see Platform_ReadFile.h.
#include "platform/Platform_ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Platform_Stop.h"

namespace brixel::platform {

namespace {

// The largest single read is 4 MB (4 << 20 bytes), so a 10 MB file takes three reads of 4, 4 and 2
// MB, with a stop check before each one.
constexpr size_t kReadPiece = size_t{4} << 20;

// Only used for a file that opened but is not regular: a folder gets its own wording, and any
// other kind (FIFO, device, socket) gets the general one.
std::string KindReason(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  return "it is not a regular file";
}

}  // namespace

std::string TooLargeReason(uint64_t most_bytes) {
  constexpr uint64_t kMegabyte = uint64_t{1} << 20;
  // A limit of 256 << 20 divides evenly by 2^20 and gives "256 MB"; a limit of 1000 gives "1000
  // bytes"; a limit of 0 also divides evenly and gives "0 MB".
  if (most_bytes % kMegabyte == 0) return "it is larger than " + std::to_string(most_bytes / kMegabyte) + " MB";
  return "it is larger than " + std::to_string(most_bytes) + " bytes";
}

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::filesystem::path& path, std::string& reason,
                                                    uint64_t most_bytes) {
  // Not blocking: opening a FIFO must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  std::optional<std::vector<uint8_t>> bytes;
  // The kind and size are taken from the open descriptor, not the path, so they describe the same
  // file that is then read.
  if (::fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    reason = KindReason(info.st_mode);
  } else if (static_cast<uint64_t>(info.st_size) > most_bytes) {
    reason = TooLargeReason(most_bytes);
  } else {
    // The buffer is sized from st_size at opening, and the loop never asks for more, so a file
    // that grows meanwhile is cut at that size.
    bytes.emplace(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      // In pieces, so that a stop request is heard while a huge file is read.
      if (StopRequested()) {
        reason = "the run was stopped";
        bytes.reset();
        break;
      }
      const size_t piece = std::min<size_t>(bytes->size() - done, kReadPiece);
      const ssize_t n = ::read(fd, bytes->data() + done, piece);
      // A read interrupted by a signal is retried rather than reported as a failure.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = std::strerror(errno);
        bytes.reset();
        break;
      }
      if (n == 0) break;  // the file shrank meanwhile
      done += static_cast<size_t>(n);
    }
    // Trims the buffer when the file shrank; an empty regular file skips the loop and returns an
    // empty vector, not nothing.
    if (bytes) bytes->resize(done);
  }
  ::close(fd);
  return bytes;
}

}  // namespace brixel::platform

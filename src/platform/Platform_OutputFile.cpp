// Files written as a run goes; see Platform_OutputFile.h.
#include "platform/Platform_OutputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Platform_Stop.h"

namespace brixel::platform {

namespace {

// How long one wait lasts before the stop request is asked again.
constexpr int kWaitMilliseconds = 50;
constexpr const char* kStopped = "the run was stopped";

// Blocks SIGPIPE while it lives, so that a FIFO whose reader went is a
// failed write (EPIPE) to report rather than the end of the run; the signal
// that write raised is taken back.
class CQuietPipe {
 public:
  CQuietPipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~CQuietPipe() {
    if (broken) {
      const timespec none{};
      sigtimedwait(&pipe_, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  CQuietPipe(const CQuietPipe&) = delete;
  CQuietPipe& operator=(const CQuietPipe&) = delete;

  bool broken = false;

 private:
  sigset_t pipe_{}, old_{};
};

}  // namespace

std::unique_ptr<COutputFile> COutputFile::Open(const std::filesystem::path& path, std::string& reason) {
  // Without blocking: a FIFO without a reader is waited for here, in slices.
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd >= 0) return std::unique_ptr<COutputFile>(new COutputFile(fd));
    if (errno != ENXIO && errno != EINTR) {
      reason = std::strerror(errno);
      return nullptr;
    }
    if (!SleepUnlessStopped(kWaitMilliseconds * 1000)) {
      reason = kStopped;
      return nullptr;
    }
  }
}

COutputFile::~COutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool COutputFile::Write(std::string_view text) {
  CQuietPipe quiet;
  while (failure_.empty() && !text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    const int error = n < 0 ? errno : ENOSPC;
    quiet.broken = quiet.broken || error == EPIPE;
    if (error != EINTR && error != EAGAIN) {
      failure_ = std::strerror(error);
    } else if (StopRequested()) {
      failure_ = kStopped;
    } else if (error == EAGAIN) {
      pollfd ready{fd_, POLLOUT, 0};
      ::poll(&ready, 1, kWaitMilliseconds);
    }
  }
  return failure_.empty();
}

bool COutputFile::Close(std::string& reason) {
  if (fd_ < 0) {
    reason = failure_.empty() ? "the file is closed" : failure_;
    return false;
  }
  struct stat info {};
  if (failure_.empty() && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && ::fsync(fd_) != 0)
    failure_ = std::strerror(errno);
  if (::close(fd_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
  fd_ = -1;
  reason = failure_;
  return failure_.empty();
}

}  // namespace brixel::platform

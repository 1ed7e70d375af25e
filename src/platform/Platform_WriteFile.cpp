// Files replaced through a temporary beside them; see Platform_WriteFile.h.
#include "platform/Platform_WriteFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

namespace brixel::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = ".brixel-tmp-";
// Room left in a file name for the mark, a pid and a counter.
constexpr size_t kLongestName = 255 - 1 - kMark.size() - 24;

std::string ErrorText(int error) { return std::strerror(error); }

// A symbolic link is written through, as opening it for writing would.
fs::path FollowLinks(fs::path path) {
  std::error_code ec;
  // Follows at most 16 links in a chain, so a loop of links ends at the path reached by then. A
  // relative target is resolved against the link's own folder, as the system does. A read error
  // stops the walk and returns the path reached so far.
  for (int depth = 0; depth < 16 && fs::is_symlink(fs::symlink_status(path, ec)); ++depth) {
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// A bare name such as "save.dat" has no parent path, so its folder is "."; this keeps both the
// temporary's path and the folder that Commit syncs non-empty.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// False with `error` set when the system refused; `written` (when given)
// counts what went in either way.
bool WriteAll(int fd, const uint8_t* data, size_t size, int& error, size_t* written = nullptr) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that accepts no bytes makes no progress; it is reported as ENOSPC so that `error` is
    // never left at zero on failure.
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    // Counts only bytes the system accepted; CAppendingFile::Write uses this to take back a partly
    // written append.
    if (written) *written += static_cast<size_t>(n);
  }
  return true;
}

// Copies everything `from` holds to `to`; false with `error` set.
bool CopyDescriptor(int from, int to, int& error) {
  // Copies in 64 KiB blocks through WriteAll, so a short write to `to` never drops part of a
  // block.
  std::array<uint8_t, 65536> buffer;
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    // A read of 0 bytes is the end of `from`, so an empty source copies successfully.
    if (n == 0) return true;
    if (!WriteAll(to, buffer.data(), static_cast<size_t>(n), error)) return false;
  }
}

// Opens a regular file without blocking (a FIFO without its other end must
// not hold the game) and refuses anything else; -1 with `reason` set.
int OpenRegularFile(const fs::path& path, int flags, std::string& reason) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    reason = ErrorText(errno);
    return -1;
  }
  struct stat info {};
  // Opening a FIFO for writing without a reader would block without O_NONBLOCK. Whatever opened
  // but is not a regular file, such as a FIFO or a device, is closed and refused here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    reason = "it is not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriterIsGone(int64_t pid) {
  // Signal 0 sends nothing and only checks the pid. Only ESRCH counts as gone, so a living process
  // of another user (EPERM) keeps its temporary. This process's own pid never counts, so
  // temporaries it is still writing stay. A pid of 0 or below never matches.
  return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

bool IsReplacingTemporaryName(std::string_view name, int64_t* pid) {
  // Example: ".save.dat.brixel-tmp-4242-3" has the mark at index 9, so rest is "4242-3", number is
  // "4242" and counter is "3", which gives pid 4242. Without a dash the counter counts as "0". A
  // trailing dash leaves the counter empty, so the name is refused.
  if (name.size() < 2 || name[0] != '.') return false;
  const size_t mark = name.rfind(kMark);
  // The mark must come after the leading dot and at least one character of the destination's name.
  // rfind takes the last mark, so a destination whose own name contains the mark still parses.
  if (mark == std::string_view::npos || mark < 2) return false;
  std::string_view rest = name.substr(mark + kMark.size());
  const size_t dash = rest.find('-');
  const std::string_view number = rest.substr(0, dash);
  const std::string_view counter = dash == std::string_view::npos ? std::string_view("0") : rest.substr(dash + 1);
  int64_t value = 0, count = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  const auto [cend, cec] = std::from_chars(counter.data(), counter.data() + counter.size(), count);
  if (number.empty() || ec != std::errc() || end != number.data() + number.size() || counter.empty() ||
      cec != std::errc() || cend != counter.data() + counter.size())
    return false;
  if (pid) *pid = value;
  return true;
}

void RemoveStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  // A listing error ends the scan quietly. Only regular files are removed, judged by
  // symlink_status so links are never followed, and failed removals are ignored.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    int64_t pid = 0;
    const std::string name = it->path().filename().string();
    if (!IsReplacingTemporaryName(name, &pid) || !WriterIsGone(pid)) continue;
    std::error_code ignored;
    if (fs::is_regular_file(it->symlink_status(ignored))) fs::remove(it->path(), ignored);
  }
}

std::unique_ptr<CReplacingFile> CReplacingFile::Open(const fs::path& path, ReplaceStart start, std::string& reason,
                                                     AtLink at_link) {
  // With kWriteThrough the chain of links is resolved first, so the temporary sits beside the real
  // file and the rename replaces that file while the link stays. kReplaceLink inspects the link
  // itself, so the rename replaces the link.
  const fs::path destination = at_link == AtLink::kWriteThrough ? FollowLinks(path) : path;
  std::error_code ec;
  const fs::file_status status =
      at_link == AtLink::kWriteThrough ? fs::status(destination, ec) : fs::symlink_status(destination, ec);
  if (fs::is_directory(status)) {
    reason = "it is a folder";
    return nullptr;
  }
  // A missing destination is allowed. A dangling link under kWriteThrough reads as missing; a link
  // under kReplaceLink is allowed.
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
    reason = "it is not a regular file";
    return nullptr;
  }
  const fs::path folder = FolderOf(destination);
  RemoveStaleTemporaries(folder);

  std::string stem = ".";
  // The destination's name is cut to kLongestName so that the dot, the mark, the pid and a counter
  // still fit in a 255-byte name.
  stem += destination.filename().string().substr(0, kLongestName);
  stem += kMark;
  stem += std::to_string(::getpid());
  fs::path temporary;
  int fd = -1;
  // O_EXCL makes each try a new file. On EEXIST the next name is tried:
  // ".save.dat.brixel-tmp-4242", then "...-4242-1" and so on, up to 1000 names. Any other error
  // stops at once, and its errno is reported below.
  for (int attempt = 0; fd < 0 && attempt < 1000; ++attempt) {
    temporary = folder / (attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    reason = ErrorText(errno);
    return nullptr;
  }
  // From here the object owns the descriptor and the temporary. A null return below destroys it,
  // and Abandon closes and unlinks the temporary.
  std::unique_ptr<CReplacingFile> file(new CReplacingFile(destination, temporary, fd));
  // The copy needs the old file to be regular in `status`. Under kReplaceLink a link's status is
  // not regular, so nothing is copied. The copy leaves the position at the temporary's end.
  if (start == ReplaceStart::kCopyOfOld && fs::is_regular_file(status)) {
    const int old = ::open(destination.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int error = 0;
    const bool copied = old >= 0 ? CopyDescriptor(old, fd, error) : (error = errno, false);
    if (old >= 0) ::close(old);
    if (!copied) {
      reason = ErrorText(error);
      return nullptr;  // the destructor removes the temporary
    }
  }
  return file;
}

// After a successful Commit, fd_ is -1 and temporary_ is empty, so nothing is closed or removed
// here.
CReplacingFile::~CReplacingFile() { Abandon(); }

void CReplacingFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Clearing both fields makes Abandon harmless to repeat; Commit's error paths call it before the
  // destructor does.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool CReplacingFile::Write(std::span<const uint8_t> bytes) {
  // The first refusal sticks in error_. Later writes are refused too, and Commit reports that
  // first error instead of renaming.
  if (fd_ < 0 || error_ != 0) return false;
  int error = 0;
  if (!WriteAll(fd_, bytes.data(), bytes.size(), error)) error_ = error;
  return error_ == 0;
}

bool CReplacingFile::Write(std::string_view text) {
  return Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool CReplacingFile::Commit(std::string& reason) {
  if (fd_ < 0) {
    reason = "the file is closed";
    return false;
  }
  if (error_ != 0) {
    reason = ErrorText(error_);
    Abandon();
    return false;
  }
  struct stat old {};
  // The new file keeps the old one's permissions (never those of a link it replaces).
  if (::lstat(destination_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
  // The contents must reach the disk before the rename; otherwise a crash could leave the
  // destination's name on an empty or partial file.
  if (::fsync(fd_) != 0) {
    reason = ErrorText(errno);
    Abandon();
    return false;
  }
  const int closed = ::close(fd_);
  // errno is saved at once, and fd_ is set to -1 before Abandon so the descriptor is not closed
  // twice.
  const int close_error = errno;
  fd_ = -1;
  if (closed != 0) {
    reason = ErrorText(close_error);
    Abandon();
    return false;
  }
  // The rename replaces the destination in one step only within one file system, which is why the
  // temporary is made in the destination's folder.
  if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    reason = ErrorText(errno);
    Abandon();
    return false;
  }
  // The temporary's name is gone after the rename; clearing it keeps Abandon and the destructor
  // from unlinking that path.
  temporary_.clear();
  // The new name reaches the disk with the folder.
  const int dir = ::open(FolderOf(destination_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failed folder open or sync is ignored: the rename has already happened, so the result is
  // still true.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool ReplaceFile(const fs::path& destination, std::span<const uint8_t> bytes, std::string& reason, AtLink at_link) {
  std::unique_ptr<CReplacingFile> file = CReplacingFile::Open(destination, ReplaceStart::kEmpty, reason, at_link);
  if (!file) return false;
  // Write's result is not checked here; a refusal stays in error_ and makes Commit fail and remove
  // the temporary.
  file->Write(bytes);
  return file->Commit(reason);  // reports a refused write
}

bool ReplaceFile(const fs::path& destination, std::string_view text, std::string& reason, AtLink at_link) {
  return ReplaceFile(destination, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), reason,
                     at_link);
}

std::unique_ptr<CAppendingFile> CAppendingFile::Open(const fs::path& path, std::string& reason) {
  // O_APPEND sends each write to the file's current end, and O_CREAT makes a missing file with
  // mode 0666 less the umask.
  const int fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, reason);
  if (fd < 0) return nullptr;
  return std::unique_ptr<CAppendingFile>(new CAppendingFile(fd));
}

CAppendingFile::~CAppendingFile() {
  std::string ignored;
  // Errors from closing are dropped here; callers who need them call Close first.
  Close(ignored);
}

bool CAppendingFile::Write(std::string_view text, std::string& reason) {
  if (fd_ < 0) {
    reason = "the file is closed";
    return false;
  }
  struct stat before {};
  const bool sized = ::fstat(fd_, &before) == 0;
  int error = 0;
  size_t written = 0;
  if (WriteAll(fd_, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error, &written)) return true;
  // What went in of a refused write is taken back, unless another writer
  // appended after it meanwhile.
  struct stat after {};
  // The part that went in is cut off only when the file grew by exactly `written`. Example: with
  // 100 bytes before, 40 bytes written and then ENOSPC, a size of 140 is cut back to 100; a size
  // of 150 means someone else appended, so the file is left as it is. The result of the truncate
  // is ignored; the failure is reported either way.
  if (sized && written > 0 && ::fstat(fd_, &after) == 0 &&
      after.st_size == before.st_size + static_cast<off_t>(written))
    (void)::ftruncate(fd_, before.st_size);
  reason = ErrorText(error);
  return false;
}

bool CAppendingFile::Close(std::string& reason) {
  if (fd_ < 0) return true;
  const int closed = ::close(fd_);
  // fd_ is cleared before the result is checked, so a second Close, such as the destructor's,
  // returns true.
  fd_ = -1;
  if (closed == 0) return true;
  reason = ErrorText(errno);
  return false;
}

bool ReplaceFileWithCopy(const fs::path& source, const fs::path& destination, std::string& reason) {
  // The source is opened first, so a missing source or a FIFO fails before any temporary is made.
  const int from = OpenRegularFile(source, O_RDONLY, reason);
  if (from < 0) return false;
  std::unique_ptr<CReplacingFile> file = CReplacingFile::Open(destination, ReplaceStart::kEmpty, reason);
  int error = 0;
  const bool copied = file && CopyDescriptor(from, file->Descriptor(), error);
  ::close(from);
  // Open has already set `reason`. When the copy fails, the temporary is removed as `file` goes
  // out of scope.
  if (!file) return false;
  if (!copied) {
    reason = ErrorText(error);
    return false;
  }
  return file->Commit(reason);
}

bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __EMSCRIPTEN__
  // A browser has no renameat2; nothing else runs there between the look and the rename.
  std::error_code ec;
  // symlink_status is used so that a dangling link at `to` counts as something already there.
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
#else
  // RENAME_NOREPLACE makes the check and the rename one step: the call fails when `to` exists.
  // AT_FDCWD resolves relative paths against the working directory.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#endif
}

}  // namespace brixel::platform

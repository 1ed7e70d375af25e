// Writing files so that a write that fails half-way (a full disk, a size
// limit, a crash) never leaves a cut-off file where the old one was, and
// appending to files so that nothing already there is copied or lost.
//
// Everything is written to a temporary file beside the destination, named
// ".NAME.brixel-tmp-PID" (the writer's process id, with "-N" added when one
// process writes the same name twice at once), flushed to the disk and then
// renamed over the destination. Until that rename the old file is untouched;
// on any error the temporary is removed and the old file stays. Temporaries
// of writers that died before renaming (killed, powered off) are removed the
// next time anything is written into that folder.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace brixel::platform {

// How a replacing file begins: empty, or as a copy of the destination (for
// files opened to be changed in place; appending is CAppendingFile's).
enum class ReplaceStart { kEmpty, kCopyOfOld };

// What a symbolic link at the destination means: the file it names is
// replaced (as opening the link for writing would), or the link itself is
// replaced by the new file and what it named is left alone.
enum class AtLink { kWriteThrough, kReplaceLink };

class CReplacingFile {
 public:
  // A temporary file for `destination`; null with `reason` set when it cannot
  // be made (no such folder, no permission, the old file unreadable).
  static std::unique_ptr<CReplacingFile> Open(const std::filesystem::path& destination, ReplaceStart start,
                                              std::string& reason, AtLink at_link = AtLink::kWriteThrough);
  // Without a commit the temporary is removed and the old file stays.
  ~CReplacingFile();
  CReplacingFile(const CReplacingFile&) = delete;
  CReplacingFile& operator=(const CReplacingFile&) = delete;

  // The temporary's descriptor, open for reading and writing; the position
  // is at its end. Whoever writes through it must flush before Commit, and
  // call Fail when a write through it was refused.
  int Descriptor() const { return fd_; }
  // Writes all of `bytes` at the current position; false when the disk refused.
  bool Write(std::span<const uint8_t> bytes);
  bool Write(std::string_view text);
  // A write through the descriptor failed with `error` (an errno value).
  void Fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
  }

  // Flushes the temporary to the disk and renames it over the destination
  // (which keeps its permissions). False with `reason` set when anything
  // failed; the destination is then as it was. The file is closed either way.
  bool Commit(std::string& reason);

  const std::filesystem::path& Destination() const { return destination_; }
  const std::filesystem::path& Temporary() const { return temporary_; }

 private:
  CReplacingFile(std::filesystem::path destination, std::filesystem::path temporary, int fd)
      : destination_(std::move(destination)), temporary_(std::move(temporary)), fd_(fd) {}
  void Abandon();

  std::filesystem::path destination_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  int error_ = 0;  // why a write was refused: Commit must not rename then
};

// A file open for appending: what is written goes to its end, whoever else
// appends meanwhile (O_APPEND), and nothing already there is read or
// copied, so that an append costs what it writes. Each Write is handed to
// the system whole, so that the text of one Write is not mixed with that of
// another process appending at once. A write the disk refuses is reported,
// and the part of it that went in is taken back (unless another writer has
// appended after it meanwhile), so the file stays as it was.
class CAppendingFile {
 public:
  // Opens `path` (made when missing) at its end; null with `reason` set when
  // it cannot be (no such folder, no permission, a folder or a FIFO).
  static std::unique_ptr<CAppendingFile> Open(const std::filesystem::path& path, std::string& reason);
  ~CAppendingFile();
  CAppendingFile(const CAppendingFile&) = delete;
  CAppendingFile& operator=(const CAppendingFile&) = delete;

  // False with `reason` set when the disk refused any of it.
  bool Write(std::string_view text, std::string& reason);
  // False with `reason` set when closing reported a failure.
  bool Close(std::string& reason);

 private:
  explicit CAppendingFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The whole file at once; false with `reason` set, the old file kept.
bool ReplaceFile(const std::filesystem::path& destination, std::span<const uint8_t> bytes, std::string& reason,
                 AtLink at_link = AtLink::kWriteThrough);
bool ReplaceFile(const std::filesystem::path& destination, std::string_view text, std::string& reason,
                 AtLink at_link = AtLink::kWriteThrough);

// A copy of the regular file `source` replaces `destination`.
bool ReplaceFileWithCopy(const std::filesystem::path& source, const std::filesystem::path& destination,
                         std::string& reason);

// Whether `name` is the name of one of our temporaries; gives its writer's pid.
bool IsReplacingTemporaryName(std::string_view name, int64_t* pid = nullptr);

// Removes the temporaries in `folder` whose writers are no longer running.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// Renames `from` to `to` unless something is already there (then nothing
// changes); false when it did not rename.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace brixel::platform

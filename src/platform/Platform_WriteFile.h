// Writing files so that a write that fails half-way (a full disk, a size
// limit, a crash) never leaves a cut-off file where the old one was.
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
// appending, and for files opened to be changed in place).
enum class ReplaceStart { kEmpty, kCopyOfOld };

class CReplacingFile {
 public:
  // A temporary file for `destination`; null with `reason` set when it cannot
  // be made (no such folder, no permission, the old file unreadable).
  static std::unique_ptr<CReplacingFile> Open(const std::filesystem::path& destination, ReplaceStart start,
                                              std::string& reason);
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

// The whole file at once; false with `reason` set, the old file kept.
bool ReplaceFile(const std::filesystem::path& destination, std::span<const uint8_t> bytes, std::string& reason);
bool ReplaceFile(const std::filesystem::path& destination, std::string_view text, std::string& reason);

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

// A file the user asked a run to write as it goes (--step-times): written
// straight to the path given, which may also be a FIFO or a device, with
// every byte checked. Opening and writing wait as long as the file makes
// them (a FIFO without a reader, a reader that is slow) and no longer than
// until a stop is requested (Platform_Stop.h): a stop signal ends every such
// wait, whichever thread it reached.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace brixel::platform {

class COutputFile {
 public:
  // Made or emptied. Null with `reason` set when it cannot be opened, or
  // when a stop was requested while waiting (`reason` then says so).
  static std::unique_ptr<COutputFile> Open(const std::filesystem::path& path, std::string& reason);
  ~COutputFile();
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;

  // Writes all of `text`; false once any write failed (or a stop ended a
  // wait), after which nothing more is written.
  bool Write(std::string_view text);
  // Flushes a regular file to the disk and closes it; false with the reason
  // of the first failure of the file's life.
  bool Close(std::string& reason);

 private:
  explicit COutputFile(int fd) : fd_(fd) {}
  int fd_ = -1;
  std::string failure_;
};

}  // namespace brixel::platform

// Included files: files the game carries in its data and writes out at start
// (to the temporary directory, the working directory or a folder of its
// choice), and removes again when the game ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Record_Transfer.h"

namespace brixel::runner {

enum class ExportKind : int32_t { kNone = 0, kTempDirectory = 1, kWorkingDirectory = 2, kFolder = 3 };

class CDataFile {
 public:
  static constexpr int32_t kVersion = 800;

  std::string file_name;
  std::string source_path;  // where the file was when the game was made
  bool stored = false;
  int32_t source_size = 0;
  bool data_present = false;
  std::vector<uint8_t> data;
  int32_t export_kind = static_cast<int32_t>(ExportKind::kWorkingDirectory);
  std::string export_folder;
  bool overwrite = false;
  bool free_after_export = true;
  bool remove_at_end = true;
  // Not stored: this run wrote the exported file, so it may remove it at the
  // end. A file of the user's that was there before is never removed.
  bool written_by_run = false;

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kVersion)) return false;
    io.String(file_name);
    io.String(source_path);
    io.Bool(stored);
    io.Int(source_size);
    io.Bool(data_present);
    if (stored && data_present) io.RawBlock(data);
    io.Int(export_kind);
    io.String(export_folder);
    io.Bool(overwrite);
    io.Bool(free_after_export);
    io.Bool(remove_at_end);
    return true;
  }

  bool operator==(const CDataFile&) const = default;
};

using IncludedFiles = std::vector<std::unique_ptr<CDataFile>>;

// Reports through the error channel; the included-file code never stops the
// load, it only says what it refused.
using ErrorSink = std::function<void(const std::string& message)>;

struct ExportContext {
  std::string temp_directory;
  bool secure_mode = false;
  ErrorSink report;
};

// Writes every stored file whose export kind is not 0. Always true: a refused
// or failed file does not stop the load. A file for the temporary directory
// must stay inside it: an absolute name or one that climbs out with ".." is
// refused with a message.
bool ExportAllIncludedFiles(IncludedFiles& files, const ExportContext& context);
// Deletes the exported files that are marked for removal and that this run
// wrote.
void RemoveAllIncludedFiles(const IncludedFiles& files, const ExportContext& context);
// First index whose file name equals `name` exactly, or -1.
int32_t FindIncludedFile(const IncludedFiles& files, const std::string& name);

}  // namespace brixel::runner

// The record of an included file: a file the game carries in its data, with
// where and how it is written out at start (see runner/DataNew_Class.h for
// the export) and whether it is removed when the game ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Record_Transfer.h"

namespace brixel::data {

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

// First index whose file name equals `name` exactly, or -1.
inline int32_t FindIncludedFile(const IncludedFiles& files, const std::string& name) {
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i] && files[i]->file_name == name) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace brixel::data

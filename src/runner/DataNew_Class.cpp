// Exporting and removing included files; see DataNew_Class.h.
#include "runner/DataNew_Class.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Platform_Path.h"
#include "platform/Platform_WriteFile.h"
#include "system/Secure_Mode.h"

namespace brixel::runner {

namespace fs = std::filesystem;

namespace {

bool HasFolder(const std::string& name) { return name.find_first_of("\\/") != std::string::npos; }

// A name that, joined to a folder, stays inside it: relative, without a root
// and without a ".." that climbs above where it starts.
bool StaysInside(const fs::path& name) {
  if (name.empty() || name.has_root_path()) return false;
  int depth = 0;
  for (const fs::path& part : name.lexically_normal()) {
    if (part == "..") --depth;
    else if (part != "." && !part.empty()) ++depth;
    if (depth < 0) return false;
  }
  return true;
}

// Where a file of this record goes, or an empty path when it goes nowhere.
fs::path Target(const CDataFile& file, const ExportContext& context) {
  const fs::path name = platform::NativePath(file.file_name);
  switch (static_cast<ExportKind>(file.export_kind)) {
    case ExportKind::kTempDirectory: return fs::path(context.temp_directory) / name;
    case ExportKind::kWorkingDirectory: return name;
    case ExportKind::kFolder: return platform::NativePath(file.export_folder) / name;
    default: return {};
  }
}

void ExportOne(CDataFile& file, const ExportContext& context) {
  if (context.secure_mode && HasFolder(file.file_name)) {
    if (context.report) context.report("In secure mode you cannot export a data file to " + file.file_name);
    return;
  }
  const auto kind = static_cast<ExportKind>(file.export_kind);
  if (kind == ExportKind::kFolder) {
    if (context.secure_mode) {
      if (context.report) context.report("In secure mode you cannot export a data file to an indicated directory.");
      return;
    }
    std::error_code ignored;
    fs::create_directories(platform::NativePath(file.export_folder), ignored);
  }
  if (kind == ExportKind::kTempDirectory && !StaysInside(platform::NativePath(file.file_name))) {
    if (context.report) context.report("Cannot export the data file " + file.file_name + " outside the temporary directory.");
    return;
  }
  const fs::path target = Target(file, context);
  if (target.empty()) return;
  // A link in the game's folder (an unpacked archive may carry one) must not
  // carry the file out of it.
  const fs::path allowed =
      kind == ExportKind::kTempDirectory ? fs::path(context.temp_directory) : system::SecureWriteFolder();
  if (context.secure_mode && !system::StaysInFolder(target, allowed)) {
    if (context.report) context.report("In secure mode you cannot export a data file to " + file.file_name);
    return;
  }
  std::error_code ec;
  if (file.overwrite || !fs::exists(target, ec)) {
    // A failed write is not an error of the load: the file just is not
    // there, or the old one stays, and the player is told.
    std::string reason;
    file.written_by_run = platform::ReplaceFile(target, file.data, reason);
    if (!file.written_by_run && context.report)
      context.report("Cannot export the data file " + file.file_name + ": " + reason);
  }
  if (file.free_after_export) {
    file.data.clear();
    file.data.shrink_to_fit();
    file.stored = false;
  }
}

}  // namespace

bool ExportAllIncludedFiles(IncludedFiles& files, const ExportContext& context) {
  for (auto& file : files) {
    if (file && file->stored && file->export_kind != static_cast<int32_t>(ExportKind::kNone)) ExportOne(*file, context);
  }
  return true;
}

void RemoveAllIncludedFiles(const IncludedFiles& files, const ExportContext& context) {
  for (const auto& file : files) {
    if (!file || !file->remove_at_end || !file->written_by_run) continue;
    if (context.secure_mode && (HasFolder(file->file_name) || file->export_kind == static_cast<int32_t>(ExportKind::kFolder)))
      continue;
    const fs::path target = Target(*file, context);
    std::error_code ignored;
    if (!target.empty()) fs::remove(target, ignored);
  }
}

}  // namespace brixel::runner

// File names, searches and attributes; see File_Find.h.
#include "system/File_Find.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "data/Text_Ascii.h"
#include "system/File_Name.h"

namespace brixel::system {

namespace fs = std::filesystem;

namespace {


// Position just after the last separator or drive colon; 0 when none.
size_t NameStart(std::string_view name) {
  // A colon counts as a separator too, so a drive prefix is cut off: "C:\data\a.txt" gives 8 and
  // "C:a.txt" gives 2.
  const size_t last = name.find_last_of("\\/:");
  return last == std::string_view::npos ? 0 : last + 1;
}

// Position of the extension's dot, or npos.
size_t ExtStart(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A dot before the name part is not an extension. In "v1.2/readme" the dot at 2 lies before the
  // name start 5, so there is none; ".profile" yields its whole name as the extension.
  return dot != std::string_view::npos && dot >= NameStart(name) ? dot : std::string_view::npos;
}

// Letters compare through LowerAscii and "?" takes any one character. On a mismatch after a "*",
// the star is made to take one more character and matching restarts after it. For "a*c" against
// "abbc", the star first takes nothing and fails on "b", then takes "b", then "bb", and then "c"
// matches.
bool Matches(std::string_view mask, std::string_view name) {
  // Iterative wildcard match with one back-tracking point.
  size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || data::LowerAscii(mask[m]) == data::LowerAscii(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

std::optional<int32_t> FileAttributes(const fs::path& path) {
  std::error_code ec;
  // Any status error reads as not existing, and so does a symbolic link whose target is missing.
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return std::nullopt;
  int32_t bits = 0;
  if (fs::is_directory(status)) bits |= kDirectory;
  if (fs::is_regular_file(status)) bits |= kArchive;
  // The write check goes through access(), so it follows the process's permissions rather than the
  // mode bits alone.
  if (::access(path.c_str(), W_OK) != 0) bits |= kReadOnly;
  const std::string name = path.filename().string();
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") bits |= kHidden;
  return bits;
}

bool MaskMatches(std::string_view mask, std::string_view name) {
  // This shortcut is needed because Matches would require a dot for "*.*" and so would miss names
  // like "README".
  if (mask == "*.*" || mask == "*") return true;
  return Matches(mask, name);
}

std::vector<std::string> FindFiles(std::string_view mask, int32_t attributes) {
  // "saves\*.sav" splits into the folder "saves\" and the pattern "*.sav", and "C:*.txt" into "C:"
  // and "*.txt".
  const size_t start = NameStart(mask);
  const std::string folder_part(mask.substr(0, start));
  const std::string_view pattern = mask.substr(start);
  std::vector<std::string> names;
  // A mask ending in a separator names a folder rather than entries, so it finds nothing.
  if (pattern.empty()) return names;
  const int32_t special = kHidden | kSystemFile | kDirectory;
  // The work folder and the game's folder under it list as one folder.
  for (const fs::path& folder : ResolveGamePaths(folder_part.empty() ? std::string_view(".") : folder_part)) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An unreadable or missing folder is skipped, and the other folders are still listed.
    if (ec) continue;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const std::string name = it->path().filename().string();
      if (!MaskMatches(pattern, name)) continue;
      const std::optional<int32_t> bits = FileAttributes(it->path());
      // Special entries only when asked for, each of their special bits.
      if (!bits || (*bits & special & ~attributes) != 0) continue;
      names.push_back(name);
    }
  }
  // Sorting before unique merges a name found in both folders into one entry.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string FileNameName(std::string_view name) { return std::string(name.substr(NameStart(name))); }

std::string FileNamePath(std::string_view name) { return std::string(name.substr(0, NameStart(name))); }

std::string FileNameDrive(std::string_view name) {
  if (HasDriveLetter(name)) return std::string(name.substr(0, 2));
  // "\\server\share\a.txt" ends at the separator after "share", giving "\\server\share"; without
  // such a separator the whole name is the drive.
  if (name.size() >= 2 && IsPathSeparator(name[0]) && IsPathSeparator(name[1])) {
    // \\server\share
    size_t end = name.find_first_of("\\/", 2);
    if (end != std::string_view::npos) end = name.find_first_of("\\/", end + 1);
    return std::string(name.substr(0, end == std::string_view::npos ? name.size() : end));
  }
  return "";
}

std::string FileNameDir(std::string_view name) {
  std::string path = FileNamePath(name);
  // The root "/" and "C:\" keep their separator so they still name the root, while "C:\data\"
  // becomes "C:\data".
  if (!path.empty() && IsPathSeparator(path.back()) && path.size() > 1 &&
      !(path.size() == 3 && HasDriveLetter(path)))
    path.pop_back();
  return path;
}

std::string FileNameExt(std::string_view name) {
  const size_t dot = ExtStart(name);
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string FileNameChangeExt(std::string_view name, std::string_view ext) {
  const size_t dot = ExtStart(name);
  // The extension is appended as given, with the dot supplied by the caller: "a.txt" with ".bak"
  // gives "a.bak", and "README" gives "README.bak".
  return std::string(name.substr(0, dot == std::string_view::npos ? name.size() : dot)) + std::string(ext);
}

}  // namespace brixel::system

// Resolving game file names; see File_Name.h.
#include "system/File_Name.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "data/Text_Ascii.h"
#include "system/Game_Folder.h"

namespace brixel::system {

namespace fs = std::filesystem;

namespace {

using data::LowerAscii;
using data::SameIgnoringCase;

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// The entry of `folder` named `part` up to letter case, first in byte order.
std::optional<std::string> MatchIgnoringCase(const fs::path& folder, std::string_view part) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (SameIgnoringCase(name, part) && (!best || name < *best)) best = std::move(name);
  }
  return best;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveLetter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && LowerAscii(name[0]) >= 'a' && LowerAscii(name[0]) <= 'z';
}

fs::path UserDataFolder() {
  if (auto data = Env("XDG_DATA_HOME"); data && fs::path(*data).is_absolute()) return fs::path(*data) / "brixel";
  if (auto home = Env("HOME")) return fs::path(*home) / ".local" / "share" / "brixel";
  return {};
}

fs::path DriveFolder(char letter) {
  const fs::path data = UserDataFolder();
  if (data.empty()) return {};
  return data / "drives" / std::string(1, LowerAscii(letter));
}

namespace {

struct RWalked {
  fs::path path;
  bool found = true;  // every part exists
};

// `name` part by part below `result` (empty: the current directory).
RWalked Walk(fs::path result, std::string_view name) {
  // Once a part is missing, nothing below it can exist.
  bool found_so_far = true;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsPathSeparator(name[end])) ++end;
    const std::string part(name.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    std::error_code ec;
    if (!found_so_far || part == "." || part == ".." || fs::exists(result / part, ec)) {
      result /= part;
      continue;
    }
    const std::optional<std::string> match = MatchIgnoringCase(result, part);
    result /= match ? *match : part;
    found_so_far = match.has_value();
  }
  return {result, found_so_far};
}

// `name` relative to a folder of the game's when it stands for a file there:
// a relative name, or an absolute one inside the work or the game's folder.
std::optional<std::string> InGameFolders(std::string_view name, const RGameFolders& folders) {
  if (!IsPathSeparator(name.front())) return std::string(name);
  std::string native(name);
  std::replace(native.begin(), native.end(), '\\', '/');
  const fs::path path = fs::path(native).lexically_normal();
  for (const fs::path& folder : {folders.work, folders.game}) {
    const fs::path inside = path.lexically_relative(folder);
    if (!inside.empty() && *inside.begin() != "..") return inside.generic_string();
  }
  return std::nullopt;
}

// The work folder over the game's folder (see Game_Folder.h).
fs::path Overlay(std::string_view name, PathUse use, const RGameFolders& folders) {
  const RWalked work = Walk(folders.work, name);
  if (work.found || use == PathUse::kWrite) return work.path;
  const RWalked game = Walk(folders.game, name);
  std::error_code ec;
  if (!game.found) return work.path;
  if (use == PathUse::kRead || !fs::is_regular_file(game.path, ec)) return game.path;
  // Changed in place: the game's copy, under its own name, becomes the work
  // folder's first.
  const fs::path copy = folders.work / game.path.lexically_relative(folders.game);
  fs::create_directories(copy.parent_path(), ec);
  fs::copy_file(game.path, copy, fs::copy_options::skip_existing, ec);
  return copy;
}

}  // namespace

fs::path ResolveGamePath(std::string_view name, PathUse use) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};
  fs::path result;
  if (HasDriveLetter(name)) {
    result = DriveFolder(name[0]);
    if (result.empty()) return {};
    if (use != PathUse::kRead) {
      std::error_code ignored;
      fs::create_directories(result, ignored);
    }
    name.remove_prefix(2);
  } else if (const RGameFolders* folders = CurrentGameFolders(); folders && folders->Overlaid()) {
    if (const std::optional<std::string> inside = InGameFolders(name, *folders)) return Overlay(*inside, use, *folders);
    result = "/";
  } else if (IsPathSeparator(name.front())) {
    result = "/";
  }
  return Walk(result, name).path;
}

std::vector<fs::path> ResolveGamePaths(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};
  const RGameFolders* folders = CurrentGameFolders();
  std::optional<std::string> inside;
  if (!HasDriveLetter(name) && folders && folders->Overlaid()) inside = InGameFolders(name, *folders);
  if (!inside) return {ResolveGamePath(name)};
  std::vector<fs::path> paths;
  for (const fs::path& folder : {folders->work, folders->game}) {
    const RWalked walked = Walk(folder, *inside);
    if (walked.found) paths.push_back(walked.path);
  }
  return paths;
}

}  // namespace brixel::system

// Resolving game file names; see File_Name.h.
#include "system/File_Name.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

namespace brixel::system {

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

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

fs::path ResolveGamePath(std::string_view name, PathUse use) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};
  fs::path result;
  if (HasDriveLetter(name)) {
    result = DriveFolder(name[0]);
    if (result.empty()) return {};
    if (use == PathUse::kWrite) {
      std::error_code ignored;
      fs::create_directories(result, ignored);
    }
    name.remove_prefix(2);
  } else if (IsPathSeparator(name.front())) {
    result = "/";
  }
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
  return result;
}

}  // namespace brixel::system

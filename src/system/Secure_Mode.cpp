// Reading secure mode from the preferences file; see Secure_Mode.h.
#include "system/Secure_Mode.h"

#include <algorithm>
#include <fstream>

#include "code/Code_Function.h"
#include "code/Code_Runtime.h"
#include "platform/Platform_Path.h"
#include "system/File_Name.h"
#include "system/Game_Folder.h"

namespace brixel::system {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so a file saved with CRLF line ends
// reads the same; an all-blank line becomes empty.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A value that parses as a number is true when it is nonzero, and std::stod reads only the leading
// number, so "2x" counts as true; any other value is true only as "true", "True" or "yes".
bool IsTrue(const std::string& value) {
  try {
    return std::stod(value) != 0;
  } catch (const std::exception&) {
    return value == "true" || value == "True" || value == "yes";
  }
}

}  // namespace

// XDG_CONFIG_HOME wins when it is set and non-empty, else HOME with ".config" added; with neither,
// an empty path is returned.
std::filesystem::path PreferencesPath(const std::function<std::optional<std::string>(const char*)>& env) {
  std::filesystem::path base;
  if (auto config = env("XDG_CONFIG_HOME"); config && !config->empty())
    base = *config;
  else if (auto home = env("HOME"); home && !home->empty())
    base = std::filesystem::path(*home) / ".config";
  else
    return {};
  return base / "brixel" / "preferences";
}

// Only keys in the [Preferences] section count, and a later line replaces an earlier one. Warning
// = 1 with BrixelRunning = 0 gives off, Warning = 1 alone gives on, and without Warning the mode
// is off whatever BrixelRunning says.
bool ReadSecureMode(const std::filesystem::path& preferences) {
  std::ifstream in(preferences);
  if (!in) return false;
  std::optional<std::string> warning, running;
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      section = Trim(line.substr(1, line.find(']') - 1));
      continue;
    }
    size_t eq = line.find('=');
    if (section != "Preferences" || eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (key == "Warning") warning = value;
    if (key == "BrixelRunning") running = value;
  }
  bool secure = false;
  if (warning) secure = IsTrue(*warning);
  if (running) secure = secure && IsTrue(*running);
  return secure;
}

// For example, "save.txt" passes, while "data/save.txt", "..\x" and ".." are refused.
bool InGameFolder(std::string_view name) {
  if (name.find_first_of("\\/") != std::string_view::npos || HasDriveLetter(name)) return false;
  return name != "." && name != "..";
}

// With secure mode off every name passes; with it on, all the names must pass, so a call naming
// two files is refused when either one is.
bool MayWrite(bool secure_mode, std::initializer_list<std::string_view> names) {
  if (!secure_mode) return true;
  return std::all_of(names.begin(), names.end(), InGameFolder);
}

bool MayWrite(const code::RFunctionCall& call, std::string_view refusal,
              std::initializer_list<std::string_view> names) {
  if (MayWrite(call.runtime.secure_mode, names)) return true;
  call.Error(refusal);
  return false;
}

bool MayLeaveGameFolder(const code::RFunctionCall& call, std::string_view refusal) {
  if (!call.runtime.secure_mode) return true;
  call.Error(refusal);
  return false;
}

namespace {

// `path` with the links of its folder and of its last part followed, or
// empty when they go round in a circle.
std::filesystem::path FollowLinks(std::filesystem::path path) {
  namespace fs = std::filesystem;
  // Each round makes the folder canonical, which follows its links, and then follows the last part
  // once; a chain that is still a link after the last round counts as a circle and gives an empty
  // path.
  constexpr int kMostLinks = 40;
  std::error_code ec;
  path = fs::absolute(path, ec);
  for (int links = 0; links <= kMostLinks; ++links) {
    const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
    if (ec) return {};
    const fs::path full = (folder / path.filename()).lexically_normal();
    // A last part that does not exist is no link, so a new file's path comes back as it stands;
    // weakly_canonical likewise accepts a folder that does not exist yet.
    if (!fs::is_symlink(fs::symlink_status(full, ec))) return full;
    const fs::path target = fs::read_symlink(full, ec);
    if (ec) return {};
    // A relative target is read against the link's own folder.
    path = target.is_absolute() ? target : folder / target;
  }
  return {};
}

}  // namespace

bool StaysInFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec;
  // Both sides are made absolute and canonical so that a relative folder, or one reached through a
  // link, compares with the followed path; a failure here or a circle of links refuses.
  const std::filesystem::path inside_of = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
  const std::filesystem::path followed = FollowLinks(path);
  if (ec || followed.empty()) return false;
  return platform::IsSameOrInside(followed, inside_of);
}

std::filesystem::path SecureWriteFolder() {
  if (const RGameFolders* folders = CurrentGameFolders()) return folders->work;
  std::error_code ec;
  return std::filesystem::current_path(ec);
}

std::optional<std::filesystem::path> CheckedWritePath(const code::RFunctionCall& call, std::string_view refusal,
                                                      std::string_view name, PathUse use) {
  if (!MayWrite(call, refusal, {name})) return std::nullopt;
  std::filesystem::path path = ResolveGamePath(name, use);
  // The name test runs first, on the text as written. Only in secure mode, and only when the name
  // resolves to a file, is the resolved path then checked against SecureWriteFolder, and the same
  // refusal is reported.
  if (call.runtime.secure_mode && !path.empty() && !StaysInFolder(path, SecureWriteFolder())) {
    call.Error(refusal);
    return std::nullopt;
  }
  return path;
}

std::optional<std::filesystem::path> WritePath(const code::RFunctionCall& call, std::string_view name,
                                               std::string_view refusal_prefix, PathUse use) {
  // For example, the name "../x.txt" is refused with "In secure mode you cannot write file
  // ../x.txt".
  return CheckedWritePath(call, std::string(refusal_prefix) + std::string(name), name, use);
}

}  // namespace brixel::system

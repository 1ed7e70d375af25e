// Reading secure mode from the preferences file; see Secure_Mode.h.
#include "system/Secure_Mode.h"

#include <algorithm>
#include <fstream>

#include "code/Code_Function.h"
#include "code/Code_Runtime.h"
#include "system/File_Name.h"

namespace brixel::system {

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

bool IsTrue(const std::string& value) {
  try {
    return std::stod(value) != 0;
  } catch (const std::exception&) {
    return value == "true" || value == "True" || value == "yes";
  }
}

}  // namespace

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

bool InGameFolder(std::string_view name) {
  if (name.find_first_of("\\/") != std::string_view::npos || HasDriveLetter(name)) return false;
  return name != "." && name != "..";
}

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

std::optional<std::filesystem::path> WritePath(const code::RFunctionCall& call, std::string_view name,
                                               std::string_view refusal_prefix) {
  if (!MayWrite(call, std::string(refusal_prefix) + std::string(name), {name})) return std::nullopt;
  return ResolveGamePath(name, PathUse::kWrite);
}

}  // namespace brixel::system

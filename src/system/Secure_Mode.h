// Secure mode: when on, games may not export files into folders of their
// choosing, and the file, registry, execution and extension functions refuse
// what could reach outside the game. It is a choice of the player's, kept in
// the runner's preferences file:
//
//   $XDG_CONFIG_HOME/brixel/preferences   (default ~/.config/brixel/preferences)
//
//   [Preferences]
//   Warning = 1          ; secure mode on
//   BrixelRunning = 1    ; when present, must also be 1 for secure mode
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace brixel::system {

// The preferences file for this user, from the environment lookup given.
std::filesystem::path PreferencesPath(const std::function<std::optional<std::string>(const char*)>& env);

// Secure mode as the preferences file sets it; off when there is no file.
bool ReadSecureMode(const std::filesystem::path& preferences);

}  // namespace brixel::system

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
//
// Every built-in function that writes, creates, renames or deletes a file
// the game names goes through MayWrite or WritePath before it touches the
// disk, so the rule lives here once: in secure mode a name that may reach
// outside the game's folder is refused and the refusal reported. Such a name
// holds "\" or "/", starts with a drive letter (drives stand for folders
// elsewhere, see File_Name.h) or is "." or "..". The rule looks at the name
// as the game wrote it, before it is resolved; then the resolved file is
// looked at too: a symbolic link (an unpacked archive may carry one, and the
// match ignoring letter case may find one) is followed, and a name that
// leads out of the game's work folder that way, or through a link that
// leads nowhere yet, is refused as well.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "system/File_Name.h"

namespace brixel::code {
struct RFunctionCall;
}

namespace brixel::system {

// The preferences file for this user, from the environment lookup given.
std::filesystem::path PreferencesPath(const std::function<std::optional<std::string>(const char*)>& env);

// Secure mode as the preferences file sets it; off when there is no file.
bool ReadSecureMode(const std::filesystem::path& preferences);

// The rule alone: false when the name may reach outside the game's folder.
bool InGameFolder(std::string_view name);
// False when secure mode refuses to write any of the names.
bool MayWrite(bool secure_mode, std::initializer_list<std::string_view> names);

// The check of a built-in function call (secure mode of its runtime): false
// after reporting `refusal` when any of the names is refused.
bool MayWrite(const code::RFunctionCall& call, std::string_view refusal,
              std::initializer_list<std::string_view> names);

// For what secure mode refuses whatever the name (running programs, writing
// other registry keys, exporting to a location of the game's choosing):
// false after reporting `refusal` in secure mode.
bool MayLeaveGameFolder(const code::RFunctionCall& call, std::string_view refusal);

// False when `path`, with every symbolic link in it followed (also one that
// leads nowhere yet), is not inside `folder`.
bool StaysInFolder(const std::filesystem::path& path, const std::filesystem::path& folder);
// The folder secure mode lets a game write to: its work folder (see
// Game_Folder.h), the current directory before one is entered.
std::filesystem::path SecureWriteFolder();

constexpr std::string_view kWriteRefusal = "In secure mode you cannot write file ";

// Where a call writes the file `name`: the resolved path, or none after
// reporting refusal_prefix + name when secure mode refuses it (the name, or
// where its links lead). An empty path when the name names no file (see
// ResolveGamePath).
std::optional<std::filesystem::path> WritePath(const code::RFunctionCall& call, std::string_view name,
                                               std::string_view refusal_prefix = kWriteRefusal,
                                               PathUse use = PathUse::kWrite);
// The same with the whole refusal given.
std::optional<std::filesystem::path> CheckedWritePath(const code::RFunctionCall& call, std::string_view refusal,
                                                      std::string_view name, PathUse use = PathUse::kWrite);

}  // namespace brixel::system

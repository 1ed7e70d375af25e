// Game file names on this system.
//
// Games name files the way the system they were made on does: "\" between
// folders, a drive letter in front of absolute names, letters in any case.
// Every function that opens, writes, lists or deletes a file the game names
// resolves the name here, so that all of them agree:
//
// - "\" and "/" both separate folders.
// - A relative name is relative to the working directory (the game's work
//   folder); the result stays relative too. When the work folder lies over
//   the game's folder, names resolve as Game_Folder.h says (the result is
//   absolute then).
// - A name that starts with a separator is absolute on this system, so
//   working_directory + "\save.txt" works.
// - A drive letter stands for a folder of the user's own,
//   $XDG_DATA_HOME/brixel/drives/<letter> (by default
//   ~/.local/share/brixel/drives/c for "C:"). "C:\data\a.txt" and
//   "c:data/a.txt" are both drives/c/data/a.txt. The folder of the drive is
//   made when a file is written there.
// - When a folder or file of the exact name does not exist, the entry whose
//   name matches ignoring the case of ASCII letters is taken (the first in
//   byte order when several do). A part that matches nothing stays as
//   written, so a new file gets the name the game gave it.
// - An empty name, or one holding a NUL byte, names no file: the result is
//   an empty path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "world/World_Files.h"

namespace brixel::system {

// kUpdate: a file written where it stands (appended to, opened for reading
// and writing, an INI file); it is copied into the work folder first when
// only the game's folder holds it.
enum class PathUse { kRead, kWrite, kUpdate };

std::filesystem::path ResolveGamePath(std::string_view name, PathUse use = PathUse::kRead);

// Every place a name read by the game may stand for, the first one first:
// with the work folder over the game's folder, the work folder's and the
// game's (where each exists); otherwise the one ResolveGamePath gives.
// Listing a folder lists them all.
std::vector<std::filesystem::path> ResolveGamePaths(std::string_view name);

// The resolution above for the world's own files (saved games).
class CGameFileNames final : public world::IGameFileNames {
 public:
  std::filesystem::path ForReading(std::string_view name) const override { return ResolveGamePath(name); }
  std::filesystem::path ForWriting(std::string_view name) const override {
    return ResolveGamePath(name, PathUse::kWrite);
  }
};

// The folder a drive letter stands for (see above).
std::filesystem::path DriveFolder(char letter);
// $XDG_DATA_HOME/brixel, by default ~/.local/share/brixel; empty without a home.
std::filesystem::path UserDataFolder();

bool IsPathSeparator(char c);
// "C:..." with an ASCII letter.
bool HasDriveLetter(std::string_view name);

}  // namespace brixel::system

// Where a game's own files live: the game's folder, which it reads, and its
// work folder, where everything it writes goes (files, INI files, saved
// games, screenshots, exported included files, game_errors.log).
//
// - The game's folder is the folder of the game file (of the runner, when
//   the game is appended to it) or the project folder. program_directory
//   names it.
// - The work folder is the game's folder itself when that is writable and
//   the game came from a game file. A project played directly writes to
//   $XDG_DATA_HOME/brixel/play/<project folder name>/, so nothing lands in
//   the sources; a game file in a folder it cannot write to writes to
//   $XDG_DATA_HOME/brixel/games/<file name>-<game id>/ (the file's name
//   without its extension and the id stored in the game, so two games of
//   the same name keep apart). `--workdir DIR` chooses the work folder.
// - The process works in the work folder: working_directory names it and a
//   relative name is relative to it.
// - When the work folder is not the game's folder, it lies over it: a name
//   is read from the work folder when it is there, else from the game's
//   folder; it is written to the work folder, and a file that is changed in
//   place (appended to, opened for both reading and writing, an INI file) is
//   first copied there from the game's folder. An absolute name inside
//   either folder counts as the same name relative to it.
//
// The folders are set once at start-up (EnterGameFolders) and hold for the
// whole process, as its current directory does. Before that (unit tests)
// names are simply relative to the current directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace brixel::system {

enum class GameSource { kGameFile, kProject };

struct RGameFolders {
  std::filesystem::path game;  // absolute, links resolved
  std::filesystem::path work;  // absolute, links resolved
  bool Overlaid() const { return work != game; }
};

struct RGameFolderRequest {
  GameSource source = GameSource::kGameFile;
  std::filesystem::path game_folder;  // the folder of the game file, or the project folder
  std::string name;                   // the game file's name without extension, or the project's name
  std::filesystem::path workdir;      // --workdir, or empty
};

// The folders for a request. `user_data` is $XDG_DATA_HOME/brixel (see
// UserDataFolder); `game_folder_writable` says whether the game may write
// beside itself. A game id of 0 is left out of the folder name.
RGameFolders ChooseGameFolders(const RGameFolderRequest& request, int32_t game_id,
                               const std::filesystem::path& user_data, bool game_folder_writable);

// Whether this process may create files in `folder`: a folder without any
// write permission counts as read-only also for the superuser.
bool FolderWritable(const std::filesystem::path& folder);

// Makes the work folder (with its parents), makes it the current directory
// and the folders of every later name. False with `error` set when the work
// folder cannot be made or entered; nothing changes then.
bool EnterGameFolders(RGameFolders folders, std::string& error);

// The folders entered, or null before EnterGameFolders.
const RGameFolders* CurrentGameFolders();
// Back to no folders (for tests).
void ForgetGameFolders();

}  // namespace brixel::system

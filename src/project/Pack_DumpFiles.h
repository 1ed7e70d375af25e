// The files --dump writes. A dump is made whole in memory first: every file
// by its path inside the project folder, and the notes on what it had to
// rename. Only then is the folder checked and written, so that a game the
// dump cannot write leaves the folder as it was.
//
// A dump writes only inside its folder and never through a symbolic link: a
// link where it would write (or in a folder the packer reads) is refused,
// never followed. Into a folder in use (--force) it replaces only the files
// it writes; project files there that it would not write, which the packer
// would take as part of the game, are named and the dump refused, so that
// nothing of the user's is removed and the dumped folder packs to the game.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace brixel::project {

namespace fs = std::filesystem;

class DumpFiles {
 public:
  // A file at `relative`, a path inside the project folder made only of
  // plain names. A path that leaves the folder, a name longer than a file
  // system takes, or a second file at one path is a fault of the dump
  // (std::logic_error).
  void Write(const fs::path& relative, std::string bytes);
  // A folder that must exist even when nothing is written into it.
  void Folder(const fs::path& relative);
  // A note for the person dumping: a name the project could not hold, and
  // what it became.
  void Note(std::string text) { notes_.push_back(std::move(text)); }

  // By path, '/' between folders.
  const std::map<std::string, std::string>& Files() const { return files_; }
  const std::set<std::string>& Folders() const { return folders_; }
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
  std::vector<std::string> notes_;
};

// The longest name the dump gives a file or folder of its own, in bytes:
// room enough for the longest suffix it adds within the usual 255.
inline constexpr size_t kLongestDumpedName = 96;

enum class DumpInto {
  kNewFolder,     // a folder that does not exist yet, or an empty one
  kReplaceFiles,  // --force: a folder in use, whose project files are replaced
};

// Writes the dump into `folder` (made when missing). Throws ProjectError,
// naming the file at fault, for a folder in use without kReplaceFiles, a
// link or something other than a file or folder where the dump writes,
// project files the dump would leave beside its own, and a write that
// fails. Nothing is written unless every check passed.
void WriteDump(const DumpFiles& files, const fs::path& folder, DumpInto into);

// The folders of the resource kinds (and library/), with the extensions of
// the files by which the packer finds a resource there.
struct ProjectSourceFolder {
  const char* name;
  std::vector<std::string> extensions;
};
const std::vector<ProjectSourceFolder>& ProjectSourceFolders();
// The files at the top of a project folder that the packer reads by name,
// or that game.ini names in the form --dump writes.
const std::vector<std::string>& ProjectTopFiles();

}  // namespace brixel::project

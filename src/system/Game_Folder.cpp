// Choosing and entering the game's folders; see Game_Folder.h.
#include "system/Game_Folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <system_error>

namespace brixel::system {

namespace fs = std::filesystem;

namespace {

std::optional<RGameFolders>& Entered() {
  static std::optional<RGameFolders> folders;
  return folders;
}

// A name that is one plain folder name: what the game file or project is
// called may hold anything a file name can.
std::string FolderSafe(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  if (name.empty() || name == "." || name == "..") name = "game";
  return name;
}

fs::path Settled(const fs::path& folder) {
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  if (ec) absolute = folder;
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : resolved;
}

}  // namespace

RGameFolders ChooseGameFolders(const RGameFolderRequest& request, int32_t game_id, const fs::path& user_data,
                               bool game_folder_writable) {
  RGameFolders folders;
  folders.game = Settled(request.game_folder);
  if (!request.workdir.empty()) {
    folders.work = Settled(request.workdir);
  } else if (request.source == GameSource::kProject) {
    folders.work = Settled(user_data / "play" / FolderSafe(request.name));
  } else if (game_folder_writable || user_data.empty()) {
    folders.work = folders.game;
  } else {
    std::string id = FolderSafe(request.name);
    if (game_id != 0) {
      id += '-';
      id += std::to_string(game_id);
    }
    folders.work = Settled(user_data / "games" / id);
  }
  return folders;
}

// A folder without any write permission is read-only by its owner's choice,
// also for a user whom permissions do not stop.
bool FolderWritable(const fs::path& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool EnterGameFolders(RGameFolders folders, std::string& error) {
  std::error_code ec;
  fs::create_directories(folders.work, ec);
  if (!ec) fs::current_path(folders.work, ec);
  if (ec) {
    error = "Cannot use the folder " + folders.work.string() + " for the game's files: " + ec.message();
    return false;
  }
  // Made now, so its links are resolved as the game's folder's are.
  folders.work = Settled(folders.work);
  Entered() = std::move(folders);
  return true;
}

const RGameFolders* CurrentGameFolders() { return Entered() ? &*Entered() : nullptr; }

void ForgetGameFolders() { Entered().reset(); }

}  // namespace brixel::system

// Watching a folder and everything under it for changes: files written,
// made, removed or renamed, folders made or removed. On Linux through
// inotify; folders made later are watched as they appear. The folder is
// followed by its path: deleted and made again, or another folder renamed
// into its place, it is watched again from then on (that is a change too).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace brixel::platform {

class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
  // True when something under the folder changed since the last call. Does
  // not wait.
  virtual bool Changed() = 0;
};

// Which changes count, by the changed entry's path relative to the folder;
// none: all of them. The folder itself going or coming always counts.
using WatchFilter = std::function<bool(const std::filesystem::path& relative)>;

// Watches `folder`; nothing, with `error` saying why, when it cannot.
std::unique_ptr<FolderWatch> WatchFolder(const std::filesystem::path& folder, std::string& error,
                                         WatchFilter counts = nullptr);

}  // namespace brixel::platform

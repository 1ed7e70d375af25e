// Watching a folder and everything under it for changes: files written,
// made, removed or renamed, folders made or removed. On Linux through
// inotify; folders made later are watched as they appear.
#pragma once

#include <filesystem>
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

// Watches `folder`; nothing, with `error` saying why, when it cannot.
std::unique_ptr<FolderWatch> WatchFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace brixel::platform

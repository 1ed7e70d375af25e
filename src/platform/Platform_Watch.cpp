// Watching a folder with inotify; see Platform_Watch.h.
#include "platform/Platform_Watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace brixel::platform {

namespace {

constexpr uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

class CInotifyWatch : public FolderWatch {
 public:
  explicit CInotifyWatch(int fd) : fd_(fd) {}
  ~CInotifyWatch() override { close(fd_); }
  CInotifyWatch(const CInotifyWatch&) = delete;
  CInotifyWatch& operator=(const CInotifyWatch&) = delete;

  // The folder and its sub-folders; false with `error` when the folder
  // itself cannot be watched.
  bool AddTree(const std::filesystem::path& folder, std::string& error);
  bool Changed() override;

 private:
  bool Add(const std::filesystem::path& folder);

  int fd_;
  std::unordered_map<int, std::filesystem::path> folders_;  // by watch descriptor
};

bool CInotifyWatch::Add(const std::filesystem::path& folder) {
  const int wd = inotify_add_watch(fd_, folder.c_str(), kEvents | IN_ONLYDIR);
  if (wd < 0) return false;
  folders_[wd] = folder;
  return true;
}

bool CInotifyWatch::AddTree(const std::filesystem::path& folder, std::string& error) {
  if (!Add(folder)) {
    error = "cannot watch " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) Add(it->path());  // one that vanished meanwhile is skipped
  return true;
}

bool CInotifyWatch::Changed() {
  bool changed = false;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_IGNORED) {
        folders_.erase(event->wd);
        continue;
      }
      changed = true;
      // A folder made (or moved in) is watched, with what it already holds.
      if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
        const auto parent = folders_.find(event->wd);
        std::string ignored;
        if (parent != folders_.end()) AddTree(parent->second / event->name, ignored);
      }
    }
  }
  return changed;
}

}  // namespace

std::unique_ptr<FolderWatch> WatchFolder(const std::filesystem::path& folder, std::string& error) {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot watch files: ") + std::strerror(errno);
    return nullptr;
  }
  auto watch = std::make_unique<CInotifyWatch>(fd);
  if (!watch->AddTree(folder, error)) return nullptr;
  return watch;
}

}  // namespace brixel::platform

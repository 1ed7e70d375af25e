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
  CInotifyWatch(int fd, std::filesystem::path root, WatchFilter counts)
      : fd_(fd), root_(std::move(root)), counts_(std::move(counts)) {}
  ~CInotifyWatch() override { close(fd_); }
  CInotifyWatch(const CInotifyWatch&) = delete;
  CInotifyWatch& operator=(const CInotifyWatch&) = delete;

  // Watches the folder by its path; false with `error` when it cannot.
  bool Start(std::string& error);
  bool Changed() override;

 private:
  // The watch descriptor of `folder`, or -1.
  int Add(const std::filesystem::path& folder);
  // The folder and its sub-folders; the folder's descriptor, or -1 with
  // `error` when the folder itself cannot be watched.
  int AddTree(const std::filesystem::path& folder, std::string& error);
  // Whether a change to `path` (under the folder) counts.
  bool Counts(const std::filesystem::path& path) const;
  // The folder went (deleted, or renamed away): every watch is dropped, and
  // the folder is looked for again by its path.
  void LoseRoot();

  int fd_;
  std::filesystem::path root_;
  WatchFilter counts_;
  int root_wd_ = -1;  // -1: the folder is not there (it is looked for at each call)
  std::unordered_map<int, std::filesystem::path> folders_;  // by watch descriptor
};

int CInotifyWatch::Add(const std::filesystem::path& folder) {
  const int wd = inotify_add_watch(fd_, folder.c_str(), kEvents | IN_ONLYDIR);
  if (wd >= 0) folders_[wd] = folder;
  return wd;
}

int CInotifyWatch::AddTree(const std::filesystem::path& folder, std::string& error) {
  const int wd = Add(folder);
  if (wd < 0) {
    error = "cannot watch " + folder.string() + ": " + std::strerror(errno);
    return -1;
  }
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) Add(it->path());  // one that vanished meanwhile is skipped
  return wd;
}

bool CInotifyWatch::Start(std::string& error) {
  root_wd_ = AddTree(root_, error);
  return root_wd_ >= 0;
}

bool CInotifyWatch::Counts(const std::filesystem::path& path) const {
  return !counts_ || counts_(path.lexically_relative(root_));
}

void CInotifyWatch::LoseRoot() {
  for (const auto& [wd, folder] : folders_) inotify_rm_watch(fd_, wd);
  folders_.clear();
  root_wd_ = -1;
}

bool CInotifyWatch::Changed() {
  bool changed = false;
  if (root_wd_ < 0) {
    // Back by its path (made again, or another folder renamed into its place).
    std::string ignored;
    root_wd_ = AddTree(root_, ignored);
    changed = root_wd_ >= 0;
  }
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end()) continue;  // a watch dropped meanwhile
      if (event->wd == root_wd_ && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
        LoseRoot();
        changed = true;
        break;  // what is left in this buffer is of the watches dropped
      }
      const std::filesystem::path path = event->len > 0 ? folder->second / event->name : folder->second;
      if (event->mask & IN_IGNORED) {
        folders_.erase(folder);
        continue;
      }
      if (Counts(path)) changed = true;
      // A folder made (or moved in) is watched, with what it already holds.
      if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
        std::string ignored;
        AddTree(path, ignored);
      }
    }
  }
  return changed;
}

}  // namespace

std::unique_ptr<FolderWatch> WatchFolder(const std::filesystem::path& folder, std::string& error, WatchFilter counts) {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot watch files: ") + std::strerror(errno);
    return nullptr;
  }
  auto watch = std::make_unique<CInotifyWatch>(fd, folder, std::move(counts));
  if (!watch->Start(error)) return nullptr;
  return watch;
}

}  // namespace brixel::platform

// Playing a project folder reads each of its files once: packing reads
// them, and the error places (where each piece of code was written) are
// found in what packing read. Watched with inotify as the run opens them.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "runner/process_shell.h"

namespace {

namespace fs = std::filesystem;
using brixel::testing::Shell;

// Counts the opens of the files in a folder and its folders (not of the
// folders themselves) between Watch and Count. inotify merges an open with
// the same one just before it while neither was read, so a file opened
// twice in a row may count once; opens with others between them count.
class COpenCounter {
 public:
  COpenCounter() : fd_(inotify_init1(IN_NONBLOCK)) {}
  ~COpenCounter() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ready() const { return fd_ >= 0; }
  void Watch(const fs::path& root) {
    Add(root);
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_directory()) Add(entry.path());
  }
  std::map<std::string, int> Count() {
    std::map<std::string, int> opens;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_OPEN) && !(event->mask & IN_ISDIR) && event->len > 0)
          ++opens[(folders_[event->wd] / event->name).string()];
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens;
  }

 private:
  void Add(const fs::path& folder) { folders_[inotify_add_watch(fd_, folder.c_str(), IN_OPEN)] = folder; }
  int fd_;
  std::map<int, fs::path> folders_;
};

// The game names its error places from an object's events and actions, a
// time line, a script and a room; every one of those files is read once.
TEST(ProcessDebugInfo, EachProjectFileIsReadOnce) {
  const fs::path project = fs::temp_directory_path() / ("brixel_reads_" + std::to_string(::getpid()));
  fs::remove_all(project);
  fs::copy(fs::path(BRIXEL_SOURCE_DIR) / "tests/games/world/error_places", project, fs::copy_options::recursive);
  COpenCounter counter;
  ASSERT_TRUE(counter.Ready());
  counter.Watch(project);
  const auto played = Shell(std::string(BRIXEL_RUN) + " --headless --fast --steps 3 " + project.string());
  EXPECT_NE(played.output.find("objects/obj_faulty.ini:"), std::string::npos) << played.output;
  const std::map<std::string, int> opens = counter.Count();
  EXPECT_GE(opens.size(), 6u);
  for (const auto& [file, count] : opens) EXPECT_EQ(count, 1) << file;
  fs::remove_all(project);
}

}  // namespace

// Files replaced through a temporary beside them: a write the disk refuses
// (here a file-size limit, as a full disk would) keeps the old file and
// leaves no temporary; temporaries of dead writers go at the next write.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Platform_WriteFile.h"
#include "system/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using brixel::platform::CReplacingFile;
using brixel::platform::ReplaceStart;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The names in `folder` that mark a temporary of ours.
int Temporaries(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    count += brixel::platform::IsReplacingTemporaryName(entry.path().filename().string()) ? 1 : 0;
  return count;
}

// Files may grow to `bytes` while it lives; a longer write fails with EFBIG
// instead of killing the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

TEST(ReplacingFile, ReplacesOnlyWhenComplete) {
  brixel::system::testing::ScratchFolder folder;
  Put("old.txt", "OLD");
  std::string reason;
  {
    auto file = CReplacingFile::Open("old.txt", ReplaceStart::kEmpty, reason);
    ASSERT_TRUE(file) << reason;
    EXPECT_TRUE(file->Write(std::string_view("new")));
    EXPECT_EQ(Read("old.txt"), "OLD");  // nothing changes before the commit
    EXPECT_EQ(Temporaries(folder.Path()), 1);
    // Dropped without a commit: the old file stays.
  }
  EXPECT_EQ(Read("old.txt"), "OLD");
  EXPECT_EQ(Temporaries(folder.Path()), 0);

  auto append = CReplacingFile::Open("old.txt", ReplaceStart::kCopyOfOld, reason);
  ASSERT_TRUE(append) << reason;
  append->Write(std::string_view("+more"));
  ASSERT_TRUE(append->Commit(reason)) << reason;
  EXPECT_EQ(Read("old.txt"), "OLD+more");

  // Through a symbolic link the file it names is replaced; the link stays.
  fs::create_symlink("old.txt", "link.txt");
  ASSERT_TRUE(brixel::platform::ReplaceFile("link.txt", std::string_view("linked"), reason)) << reason;
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(Read("old.txt"), "linked");

  fs::create_directory("folder");
  EXPECT_FALSE(brixel::platform::ReplaceFile("folder", std::string_view("x"), reason));
  EXPECT_FALSE(brixel::platform::ReplaceFile("missing/x.txt", std::string_view("x"), reason));
  EXPECT_EQ(Temporaries(folder.Path()), 0);
}

TEST(ReplacingFile, ARefusedWriteKeepsTheOldFile) {
  brixel::system::testing::ScratchFolder folder;
  Put("old.txt", "OLD");
  Put("big.txt", std::string(20000, 'b'));
  std::string reason;
  {
    FileSizeLimit limit(4096);
    EXPECT_FALSE(brixel::platform::ReplaceFile("old.txt", std::string(10000, 'n'), reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(brixel::platform::ReplaceFileWithCopy("big.txt", "old.txt", reason));
    auto file = CReplacingFile::Open("old.txt", ReplaceStart::kCopyOfOld, reason);
    ASSERT_TRUE(file) << reason;
    EXPECT_TRUE(file->Write(std::string(1000, 'a')));
    EXPECT_FALSE(file->Write(std::string(10000, 'a')));
    EXPECT_FALSE(file->Commit(reason));
  }
  EXPECT_EQ(Read("old.txt"), "OLD");
  EXPECT_EQ(Temporaries(folder.Path()), 0);
}

TEST(ReplacingFile, TemporariesOfDeadWritersAreRemovedAtTheNextWrite) {
  brixel::system::testing::ScratchFolder folder;
  // A writer that is gone: a child that has exited and been reaped.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string dead = ".save.sav.brixel-tmp-" + std::to_string(child);
  const std::string dead_second = ".other.ini.brixel-tmp-" + std::to_string(child) + "-2";
  const std::string living = ".save.sav.brixel-tmp-" + std::to_string(getppid());
  for (const std::string& name : {dead, dead_second, living, std::string(".save.sav.brixel-tmp-x"),
                                  std::string("save.sav.brixel-tmp-1")})
    Put(name, "partial");
  std::string reason;
  ASSERT_TRUE(brixel::platform::ReplaceFile("save.sav", std::string_view("whole"), reason)) << reason;
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(dead_second));
  EXPECT_TRUE(fs::exists(living));  // its writer may still rename it
  EXPECT_TRUE(fs::exists(".save.sav.brixel-tmp-x"));  // not a name of ours
  EXPECT_TRUE(fs::exists("save.sav.brixel-tmp-1"));
  EXPECT_EQ(Read("save.sav"), "whole");
}

}  // namespace

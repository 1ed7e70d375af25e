// Exporting and removing included files, in and out of secure mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runner/DataNew_Class.h"

using namespace brixel::runner;
namespace fs = std::filesystem;

namespace {

// Each test gets its own folder tree under the system temporary directory. In it, "work" becomes
// the current directory and "temp" becomes the export context's temporary directory. files_ holds
// the included files and reports_ holds every message the export code reports.
class IncludedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name make the root unique, so separate test processes and
    // earlier tests never share a folder.
    root_ = fs::temp_directory_path() / ("brixel_included_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever a crashed earlier run of the same test left behind, so the existence checks
    // start from an empty tree.
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "temp");
    old_cwd_ = fs::current_path();
    // Working-directory exports, and the relative paths the tests read such as "work.txt", resolve
    // against this folder.
    fs::current_path(root_ / "work");
    context_.temp_directory = (root_ / "temp").string();
    context_.report = [this](const std::string& m) { reports_.push_back(m); };
  }
  void TearDown() override {
    // The old directory is restored before the tree is deleted, so the process is never left
    // inside a removed folder.
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }

  // Files are held by unique_ptr, so the returned reference stays valid while later calls grow
  // files_. Callers set further fields through it.
  CDataFile& Add(const std::string& name, ExportKind kind, const std::string& content = "data") {
    auto file = std::make_unique<CDataFile>();
    file->file_name = name;
    // The file is marked as stored with its data present, like a file that carries its own bytes.
    file->stored = file->data_present = true;
    file->data.assign(content.begin(), content.end());
    file->export_kind = static_cast<int32_t>(kind);
    files_.push_back(std::move(file));
    return *files_.back();
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    // A missing file gives an empty string, because the failed stream yields no characters.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_, old_cwd_;
  ExportContext context_;
  IncludedFiles files_;
  std::vector<std::string> reports_;
};

}  // namespace

TEST_F(IncludedFilesTest, EachKindGoesToItsPlaceAndIsRemovedAtTheEnd) {
  Add("temp.txt", ExportKind::kTempDirectory, "t");
  Add("work.txt", ExportKind::kWorkingDirectory, "w");
  Add("sub\\folder.txt", ExportKind::kWorkingDirectory, "s");  // game paths use backslashes
  // The folder has to exist first: a write into a missing folder fails, as
  // AWriteThatFailsIsSwallowed shows.
  fs::create_directories("sub");
  CDataFile& folder = Add("f.txt", ExportKind::kFolder, "f");
  // This folder does not exist yet; the read of f.txt below shows that a folder export creates the
  // whole path.
  folder.export_folder = (root_ / "out" / "deep").string();
  // kNone keeps the file in memory only, so nothing appears on disk.
  Add("none.txt", ExportKind::kNone);

  EXPECT_TRUE(ExportAllIncludedFiles(files_, context_));
  EXPECT_EQ(Read(root_ / "temp" / "temp.txt"), "t");
  EXPECT_EQ(Read("work.txt"), "w");
  EXPECT_EQ(Read("sub/folder.txt"), "s");
  EXPECT_EQ(Read(root_ / "out" / "deep" / "f.txt"), "f");
  EXPECT_FALSE(fs::exists("none.txt"));
  EXPECT_TRUE(reports_.empty());
  // Freed after export by default.
  EXPECT_FALSE(files_[0]->stored);
  EXPECT_TRUE(files_[0]->data.empty());

  // Every file here keeps the default remove_at_end, so each file the run wrote is deleted.
  RemoveAllIncludedFiles(files_, context_);
  EXPECT_FALSE(fs::exists(root_ / "temp" / "temp.txt"));
  EXPECT_FALSE(fs::exists("work.txt"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "deep" / "f.txt"));
}

TEST_F(IncludedFilesTest, OverwriteFlagDecidesAboutExistingFiles) {
  std::ofstream("keep.txt") << "old";
  std::ofstream("replace.txt") << "old";
  // overwrite stays false, so the user's "old" content survives and the run does not count the
  // file as written by it.
  Add("keep.txt", ExportKind::kWorkingDirectory, "new").remove_at_end = false;
  CDataFile& replace = Add("replace.txt", ExportKind::kWorkingDirectory, "new");
  replace.overwrite = true;
  // With free_after_export off, the data stays stored after the export, which the check of
  // files_[1]->stored confirms.
  replace.free_after_export = false;
  EXPECT_TRUE(ExportAllIncludedFiles(files_, context_));
  EXPECT_EQ(Read("keep.txt"), "old");
  EXPECT_EQ(Read("replace.txt"), "new");
  EXPECT_TRUE(files_[1]->stored);
  RemoveAllIncludedFiles(files_, context_);
  // keep.txt has remove_at_end off and was never written by the run, so it stays; replace.txt was
  // written by the run and is removed.
  EXPECT_TRUE(fs::exists("keep.txt"));
  EXPECT_FALSE(fs::exists("replace.txt"));
}

TEST_F(IncludedFilesTest, SecureModeRefusesFoldersButTheLoadGoesOn) {
  context_.secure_mode = true;
  // A name with a folder part is refused in secure mode, and the message quotes the name as given.
  Add("a\\b.txt", ExportKind::kWorkingDirectory);
  Add("f.txt", ExportKind::kFolder).export_folder = (root_ / "out").string();
  Add("plain.txt", ExportKind::kWorkingDirectory);
  // The refusals are reported, yet the call still returns true and plain.txt is still written.
  EXPECT_TRUE(ExportAllIncludedFiles(files_, context_));
  EXPECT_EQ(reports_, (std::vector<std::string>{
                          "In secure mode you cannot export a data file to a\\b.txt",
                          "In secure mode you cannot export a data file to an indicated directory.",
                      }));
  EXPECT_FALSE(fs::exists(root_ / "out"));
  EXPECT_TRUE(fs::exists("plain.txt"));
}

// An unpacked archive may carry links: in secure mode none carries an export
// out of the working folder or the temporary directory.
TEST_F(IncludedFilesTest, SecureModeRefusesLinksThatLeadOut) {
  fs::create_directories(root_ / "outside");
  std::ofstream(root_ / "outside" / "target.txt") << "kept";
  // Both links are relative to the work folder. The second points to a file that does not exist,
  // so writing through it would create a new file outside.
  fs::create_symlink("../outside/target.txt", root_ / "work" / "to_file.txt");
  fs::create_symlink("../outside/new.txt", root_ / "work" / "to_nowhere.txt");
  // An absolute link placed inside the temporary directory.
  fs::create_symlink(root_ / "outside" / "target.txt", root_ / "temp" / "temp_link.txt");
  const auto add_kept = [this](const char* name, ExportKind kind) {
    CDataFile& file = Add(name, kind);
    // overwrite is on, so an existing link would be written through unless secure mode stops it.
    file.overwrite = true;
    file.free_after_export = false;  // exported again out of secure mode
  };
  add_kept("to_file.txt", ExportKind::kWorkingDirectory);
  add_kept("to_nowhere.txt", ExportKind::kWorkingDirectory);
  add_kept("temp_link.txt", ExportKind::kTempDirectory);
  Add("plain.txt", ExportKind::kWorkingDirectory);
  // The secure pass checks the refusals. The insecure pass breaks out right after its export, so
  // the checks after the loop see the links followed.
  for (bool secure : {true, false}) {
    context_.secure_mode = secure;
    reports_.clear();
    EXPECT_TRUE(ExportAllIncludedFiles(files_, context_));
    if (!secure) break;
    EXPECT_EQ(reports_, (std::vector<std::string>{
                            "In secure mode you cannot export a data file to to_file.txt",
                            "In secure mode you cannot export a data file to to_nowhere.txt",
                            "In secure mode you cannot export a data file to temp_link.txt",
                        }));
    EXPECT_EQ(Read(root_ / "outside" / "target.txt"), "kept");
    EXPECT_FALSE(fs::exists(root_ / "outside" / "new.txt"));
    EXPECT_TRUE(fs::exists("plain.txt"));
  }
  // Out of secure mode links are followed, as the game asked.
  EXPECT_TRUE(reports_.empty());
  // "data" is Add's default content, written through to_file.txt onto its target.
  EXPECT_EQ(Read(root_ / "outside" / "target.txt"), "data");
}

TEST_F(IncludedFilesTest, AWriteThatFailsIsSwallowed) {
  // "missing_folder" is never created, so this write fails; the export still returns true and goes
  // on to ok.txt.
  Add("missing_folder\\x.txt", ExportKind::kWorkingDirectory);
  Add("ok.txt", ExportKind::kWorkingDirectory);
  EXPECT_TRUE(ExportAllIncludedFiles(files_, context_));
  EXPECT_TRUE(fs::exists("ok.txt"));
}

TEST_F(IncludedFilesTest, FindByExactName) {
  Add("a.txt", ExportKind::kNone);
  Add("b.txt", ExportKind::kNone);
  Add("a.txt", ExportKind::kNone);
  // With two "a.txt" entries the first index wins. The match is case sensitive, and a miss gives
  // -1.
  EXPECT_EQ(FindIncludedFile(files_, "a.txt"), 0);
  EXPECT_EQ(FindIncludedFile(files_, "b.txt"), 1);
  EXPECT_EQ(FindIncludedFile(files_, "A.txt"), -1);
}

// A user's own file that the game did not overwrite is never removed, in or
// out of secure mode.
TEST_F(IncludedFilesTest, RemovesOnlyWhatTheRunWrote) {
  for (bool secure : {false, true}) {
    SCOPED_TRACE(secure);
    context_.secure_mode = secure;
    // files_ is cleared but the disk is not, so each pass rewrites mine.txt and starts again with
    // the same two files.
    files_.clear();
    std::ofstream("mine.txt") << "user";
    // overwrite is off by default, so the user's file is left alone and must not be removed later.
    Add("mine.txt", ExportKind::kWorkingDirectory, "game");
    Add("ours.txt", ExportKind::kWorkingDirectory, "game");
    EXPECT_TRUE(ExportAllIncludedFiles(files_, context_));
    RemoveAllIncludedFiles(files_, context_);
    EXPECT_EQ(Read("mine.txt"), "user");
    EXPECT_FALSE(fs::exists("ours.txt"));
  }
}

TEST_F(IncludedFilesTest, TemporaryDirectoryFilesStayInside) {
  std::ofstream(root_ / "victim.txt") << "user";
  const std::string absolute = (root_ / "abs.txt").string();
  // Three ways out of the temporary directory: a backslash parent step, a forward-slash path that
  // climbs two levels, and an absolute path.
  for (const std::string& name : {std::string("..\\victim.txt"), std::string("sub/../../victim.txt"), absolute}) {
    SCOPED_TRACE(name);
    files_.clear();
    reports_.clear();
    CDataFile& file = Add(name, ExportKind::kTempDirectory, "game");
    // overwrite is on, so only the containment check keeps victim.txt unchanged.
    file.overwrite = true;
    EXPECT_TRUE(ExportAllIncludedFiles(files_, context_));
    EXPECT_EQ(reports_, std::vector<std::string>{"Cannot export the data file " + name +
                                                 " outside the temporary directory."});
    RemoveAllIncludedFiles(files_, context_);
    EXPECT_EQ(Read(root_ / "victim.txt"), "user");
    // Neither the export nor the removal creates, or leaves behind, the absolute target.
    EXPECT_FALSE(fs::exists(absolute));
  }
  files_.clear();
  reports_.clear();
  // sub has to exist, because a write into a missing folder fails.
  fs::create_directories(root_ / "temp" / "sub");
  // The path steps out of sub and back into it without leaving temp, so it is accepted with no
  // report.
  Add("sub\\..\\sub\\inside.txt", ExportKind::kTempDirectory, "t");
  EXPECT_TRUE(ExportAllIncludedFiles(files_, context_));
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(Read(root_ / "temp" / "sub" / "inside.txt"), "t");
}

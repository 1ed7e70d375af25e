// The game's folders: which folder a game writes to, names read through the
// work folder into the game's folder, and secure mode against symbolic links.
#include <gtest/gtest.h>

#include <filesystem>

#include "code/Code_Runtime.h"
#include "code/runtime_env.h"
#include "system/File_Find.h"
#include "system/File_Name.h"
#include "system/Game_Folder.h"
#include "system/Secure_Mode.h"
#include "system/scratch_folder.h"

namespace brixel::system {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// A game file writes beside itself when that folder is writable, otherwise under data/games as
// name plus "-id", the id left out when 0 and slashes turned into underscores. A project plays
// under data/play even when writable, a workdir overrides both, and the game folder stays as
// given.
TEST(GameFolders, ChoosesWhereTheGameWrites) {
  const fs::path data = "/home/p/.local/share/brixel";
  struct Case {
    const char* what;
    GameSource source;
    const char* name;
    const char* workdir;
    int32_t id;
    bool writable;
    fs::path want;
  } cases[] = {
      {"a game file beside which it may write", GameSource::kGameFile, "x", "", 7, true, "/games/x"},
      {"a game file in a read-only folder", GameSource::kGameFile, "x", "", 7, false, data / "games/x-7"},
      {"a game without an id", GameSource::kGameFile, "x", "", 0, false, data / "games/x"},
      {"a name that is no folder name", GameSource::kGameFile, "a/b", "", 3, false, data / "games/a_b-3"},
      {"a project, even where it may write", GameSource::kProject, "mygame", "", 7, true, data / "play/mygame"},
      {"--workdir over a project", GameSource::kProject, "mygame", "/tmp/w", 7, true, "/tmp/w"},
      {"--workdir over a game file", GameSource::kGameFile, "x", "/tmp/w", 7, false, "/tmp/w"},
  };
  for (const Case& c : cases) {
    const RGameFolders folders =
        ChooseGameFolders({c.source, "/games/x", c.name, c.workdir}, c.id, data, c.writable);
    EXPECT_EQ(folders.game, "/games/x") << c.what;
    EXPECT_EQ(folders.work, c.want) << c.what;
  }
}

// Removing every write bit makes the folder unwritable, and a missing folder counts as unwritable
// too; owner write is restored at the end.
TEST(GameFolders, ReadOnlyMeansNoWritePermission) {
  ScratchFolder scratch;
  scratch.Write("ro/x.txt");
  EXPECT_TRUE(FolderWritable(scratch.Path() / "ro"));
  fs::permissions(scratch.Path() / "ro", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(FolderWritable(scratch.Path() / "ro"));
  EXPECT_FALSE(FolderWritable(scratch.Path() / "missing"));
  fs::permissions(scratch.Path() / "ro", fs::perms::owner_write, fs::perm_options::add);
}

// A game's folder and a work folder over it, entered for one test.
class OverlaidFolders : public ::testing::Test {
 protected:
  // both.txt in both folders shows which one a read prefers, while Levels/One.txt exists only in
  // the game folder.
  void SetUp() override {
    scratch_.Write("game/Levels/One.txt", "shipped");
    scratch_.Write("game/both.txt", "game's");
    scratch_.Write("work/both.txt", "work's");
    std::string error;
    ASSERT_TRUE(EnterGameFolders({scratch_.Path() / "game", scratch_.Path() / "work"}, error)) << error;
  }
  void TearDown() override { ForgetGameFolders(); }

  // Built from the canonical scratch path so they compare equal to the canonical paths
  // ResolveGamePath returns.
  fs::path Game(const char* name) const { return fs::canonical(scratch_.Path()) / "game" / name; }
  fs::path Work(const char* name) const { return fs::canonical(scratch_.Path()) / "work" / name; }

  ScratchFolder scratch_;
};

// Reads try the work folder, then the game folder with its case matched, and a name found in
// neither falls in the work folder. Writes always land in the work folder with the given case,
// without creating subfolders (work/Levels stays absent). Absolute names outside both folders stay
// as given.
TEST_F(OverlaidFolders, ReadsTheWorkFolderFirstAndWritesOnlyThere) {
  const std::string work = Work("").string(), game = Game("").string();
  struct Case {
    std::string name;
    PathUse use;
    fs::path want;
  } cases[] = {
      {"both.txt", PathUse::kRead, Work("both.txt")},
      {"levels\\one.TXT", PathUse::kRead, Game("Levels/One.txt")},
      {"missing.txt", PathUse::kRead, Work("missing.txt")},
      {"both.txt", PathUse::kWrite, Work("both.txt")},
      {"levels\\one.txt", PathUse::kWrite, Work("levels/one.txt")},
      // Absolute names inside either folder are names of the game's files.
      {game + "Levels/One.txt", PathUse::kRead, Game("Levels/One.txt")},
      {game + "new.txt", PathUse::kWrite, Work("new.txt")},
      {work + "both.txt", PathUse::kRead, Work("both.txt")},
      {"/elsewhere/x.txt", PathUse::kWrite, "/elsewhere/x.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveGamePath(c.name, c.use), c.want) << c.name;
  EXPECT_EQ(fs::current_path(), fs::canonical(scratch_.Path()) / "work");
  EXPECT_FALSE(scratch_.Exists("work/Levels"));
}

// kUpdate copies a file found only in the game folder into the work folder under the game's
// spelling before returning the work path; an existing work copy is not overwritten.
TEST_F(OverlaidFolders, ChangingAFileInPlaceCopiesItFirst) {
  EXPECT_EQ(ResolveGamePath("LEVELS/one.txt", PathUse::kUpdate), Work("Levels/One.txt"));
  EXPECT_EQ(scratch_.Read("work/Levels/One.txt"), "shipped");
  EXPECT_EQ(scratch_.Read("game/Levels/One.txt"), "shipped");
  EXPECT_EQ(ResolveGamePath("both.txt", PathUse::kUpdate), Work("both.txt"));
  EXPECT_EQ(scratch_.Read("work/both.txt"), "work's");
}

// A folder listed through the overlay shows the files of both, once each.
TEST_F(OverlaidFolders, ListingShowsBothFolders) {
  // One.txt is only in game and Two.txt only in work, so the levels listing proves the merge;
  // names come sorted in byte order.
  scratch_.Write("work/mine.txt", "");
  scratch_.Write("work/Levels/Two.txt", "");
  EXPECT_EQ(FindFiles("*.txt", 0), (std::vector<std::string>{"both.txt", "mine.txt"}));
  EXPECT_EQ(FindFiles("levels\\*.txt", 0), (std::vector<std::string>{"One.txt", "Two.txt"}));
  EXPECT_EQ(FindFiles("*", kDirectory), (std::vector<std::string>{"Levels", "both.txt", "mine.txt"}));
}

// A name stays only if it finally resolves inside the folder: links out fail, a link inside
// passes, a dangling link aimed outside fails, a chain is followed to its end and a self-link
// fails. A plain name that does not exist yet, like new.txt, stays.
TEST(SecureMode, LinksMayNotLeadOutOfTheFolder) {
  ScratchFolder scratch;
  scratch.Write("game/inside.txt");
  scratch.Write("game/sub/x.txt");
  scratch.Write("outside/target.txt", "kept");
  const fs::path game = scratch.Path() / "game";
  fs::create_symlink("../outside/target.txt", game / "to_file");
  fs::create_symlink(scratch.Path() / "outside", game / "to_folder");
  fs::create_symlink("../outside/new.txt", game / "to_nowhere");
  fs::create_symlink("inside.txt", game / "to_inside");
  fs::create_symlink("to_file", game / "chain");
  fs::create_symlink("loop", game / "loop");
  struct Case {
    const char* name;
    bool stays;
  } cases[] = {
      {"inside.txt", true}, {"new.txt", true},          {"to_inside", true},        {"sub/x.txt", true},
      {"to_file", false},   {"to_folder", false},       {"to_folder/x.txt", false}, {"to_nowhere", false},
      {"chain", false},     {"loop", false},            {"../outside/x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StaysInFolder(game / c.name, game), c.stays) << c.name;
}

// SAVE.TXT finds the link save.txt through the case-insensitive lookup; secure mode refuses it
// with one message that shows the name as given, and a name without a link passes silently.
TEST(SecureMode, WritePathRefusesALinkFoundIgnoringCase) {
  ScratchFolder scratch;
  scratch.Write("outside.txt", "kept");
  fs::create_directories(scratch.Path() / "game");
  fs::create_symlink("../outside.txt", scratch.Path() / "game" / "save.txt");
  fs::current_path(scratch.Path() / "game");
  code::testing::RuntimeFixture game;
  code::RValue result;
  code::RFunctionCall call{game.runtime, nullptr, nullptr, 0, 0, nullptr, result};
  EXPECT_TRUE(WritePath(call, "SAVE.TXT"));  // outside secure mode links are followed
  game.runtime.secure_mode = true;
  EXPECT_FALSE(WritePath(call, "SAVE.TXT"));
  EXPECT_EQ(WritePath(call, "other.txt").value_or("none"), "other.txt");
  ASSERT_EQ(game.form.shown.size(), 1u);
  EXPECT_NE(game.form.shown[0].find("In secure mode you cannot write file SAVE.TXT"), std::string::npos);
}

}  // namespace
}  // namespace brixel::system

// Game file names: separators, letter case, drives; and the secure-mode rule.
#include <gtest/gtest.h>

#include "code/Code_Runtime.h"
#include "code/runtime_env.h"
#include "system/File_Name.h"
#include "system/Secure_Mode.h"
#include "system/scratch_folder.h"

namespace brixel::system {
namespace {

using testing::ScratchFolder;

// Each name is resolved against the files written above: backslashes and repeated separators
// become one slash, each part found on disk takes the case it has there, and parts not found keep
// the case given. Among names differing only in case an exact match is taken before the first in
// byte order. A drive letter maps to a lower-case folder under the drives folder; an empty name,
// or one holding a zero byte, resolves to an empty path.
TEST(GamePath, ResolvesSeparatorsCaseAndDrives) {
  ScratchFolder scratch;
  for (const char* file : {"Data/Level1.TXT", "dup/AB.txt", "dup/ab.txt", "exact.txt", "EXACT.txt"}) scratch.Write(file);
  const std::string drives = (scratch.Path() / ".data/brixel/drives").string();
  const std::string root = scratch.Path().string();
  struct Case {
    std::string name, want;
  } cases[] = {
      {"data\\level1.txt", "Data/Level1.TXT"},
      {"./DATA/LEVEL1.txt", "./Data/Level1.TXT"},
      {"data\\\\level1.txt", "Data/Level1.TXT"},
      {"DATA\\new.txt", "Data/new.txt"},           // a new file keeps the name given
      {"Missing\\Sub\\x.TXT", "Missing/Sub/x.TXT"},
      {"dup\\Ab.txt", "dup/AB.txt"},               // first in byte order
      {"exact.txt", "exact.txt"},                  // the exact name wins
      {"Exact.txt", "EXACT.txt"},
      {root + "\\data\\level1.txt", root + "/Data/Level1.TXT"},
      {"C:\\Saves\\x.txt", drives + "/c/Saves/x.txt"},
      {"d:x.txt", drives + "/d/x.txt"},
      {"", ""},
      {std::string("a\0b", 3), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveGamePath(c.name).string(), c.want) << c.name;
}

// Only PathUse::kWrite creates a drive's folder; resolving the same name for reading leaves it
// absent.
TEST(GamePath, WritingOnADriveMakesItsFolder) {
  ScratchFolder scratch;
  EXPECT_FALSE(scratch.Exists(".data/brixel/drives/e"));
  ResolveGamePath("E:\\x.txt");
  EXPECT_FALSE(scratch.Exists(".data/brixel/drives/e"));
  ResolveGamePath("E:\\x.txt", PathUse::kWrite);
  EXPECT_TRUE(scratch.Exists(".data/brixel/drives/e"));
}

// Here a name stays inside when it has no separator of either kind, no leading letter and colon,
// and is neither "." nor ".."; a later colon, as in "ab:c.txt", is allowed. With secure mode off
// MayWrite allows anything; on, one outside name refuses the whole list.
TEST(SecureMode, NamesThatMayLeaveTheGameFolder) {
  for (const char* inside : {"save.txt", "..save", "ab:c.txt", "my file"}) EXPECT_TRUE(InGameFolder(inside)) << inside;
  for (const char* outside : {"sub\\x.txt", "sub/x.txt", "/abs/x.png", "..\\x", "C:x.txt", "c:\\x", ".", ".."})
    EXPECT_FALSE(InGameFolder(outside)) << outside;
  EXPECT_TRUE(MayWrite(false, {"..\\x", "/abs"}));
  EXPECT_TRUE(MayWrite(true, {"a.txt", "b.txt"}));
  EXPECT_FALSE(MayWrite(true, {"a.txt", "sub\\b.txt"}));
}

TEST(SecureMode, WritePathReportsTheRefusal) {
  ScratchFolder scratch;
  code::testing::RuntimeFixture game;
  code::RValue result;
  code::RFunctionCall call{game.runtime, nullptr, nullptr, 0, 0, nullptr, result};
  EXPECT_EQ(WritePath(call, "Sub\\x.png").value_or("none"), "Sub/x.png");
  game.runtime.secure_mode = true;
  EXPECT_EQ(WritePath(call, "x.png").value_or("none"), "x.png");
  EXPECT_FALSE(WritePath(call, "..\\x.png"));
  EXPECT_FALSE(MayWrite(call, "In Secure mode you cannot rename file a into b\\c", {"a", "b\\c"}));
  ASSERT_EQ(game.form.shown.size(), 2u);
  EXPECT_NE(game.form.shown[0].find("In secure mode you cannot write file ..\\x.png"), std::string::npos);
  EXPECT_NE(game.form.shown[1].find("In Secure mode you cannot rename file a into b\\c"), std::string::npos);
}

}  // namespace
}  // namespace brixel::system

// What --dump does with a game it cannot trust and a folder in use: every
// name and text comes back exactly as the game has it and never turns into
// settings of its own; names the project cannot hold are renamed with a
// note; and a dump writes only inside its folder, never through a link, and
// removes nothing it does not write.
#include <gtest/gtest.h>

#include "pack/pack_env.h"
#include "resource_tables.h"

#include <fstream>
#include <set>

#include "data/Game_Data.h"
#include "data/Sprite_Mask.h"
#include "project/Pack_DumpFiles.h"
#include "project/Pack_Game.h"
#include "project/Pack_Project.h"

namespace brixel::project {
namespace {

namespace fs = std::filesystem;

using testing::FreshFolder;
using brixel::testing::ExpectSameTable;

std::unique_ptr<data::CDataFile> Included(const std::string& name, const std::string& bytes,
                                          const std::string& folder = "", const std::string& source = "") {
  auto file = std::make_unique<data::CDataFile>();
  file->file_name = name;
  file->stored = file->data_present = true;
  file->data.assign(bytes.begin(), bytes.end());
  file->source_size = static_cast<int32_t>(bytes.size());
  file->export_folder = folder;
  file->source_path = source;
  return file;
}

// A game of one room; tests add what they need.
data::CGameData SmallGame() {
  data::CGameData game;
  game.rooms.Add("room", std::make_unique<data::CRoom>());
  game.room_order = {0};
  return game;
}

data::CGameData DumpAndPack(const data::CGameData& game, const fs::path& folder, DumpFiles* dumped = nullptr) {
  DumpFiles files = DumpProjectFiles(game);
  WriteDump(files, folder, DumpInto::kNewFolder);
  if (dumped) *dumped = files;
  data::CGameData packed;
  PackProject(folder, packed);
  return packed;
}

// A line of settings is written only where it reads back as itself.
TEST(DumpIni, WritesOnlyLinesThatReadBack) {
  struct Case {
    std::string key, value;
    bool reads_back;
  };
  const Case cases[] = {
      {"caption", "My game", true},
      {"code", "s = \"a # b\";", true},
      {"colour", "#FF8000", true},
      {"empty", "", true},
      {"caption", "two\nlines", false},
      {"caption", "a\rb", false},
      {"caption", " padded", false},
      {"caption", "padded\t", false},
      {"code", "x = 1; # comment", false},
      {"a = b", "c", false},
      {"[b", "c", false},
      {"#key", "c", false},
      {";key", "c", false},
      {"", "c", false},
      {"\xEF\xBB\xBFkey", "c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " = " + c.value);
    EXPECT_EQ(IsIniEntry(c.key, c.value), c.reads_back);
    IniWriter writer;
    writer.Section("s");
    if (!c.reads_back) {
      EXPECT_THROW(writer.Set(c.key, c.value), std::logic_error);
      continue;
    }
    writer.Set(c.key, c.value);
    const IniFile back = IniFile::Parse(writer.Text(), "back.ini");
    EXPECT_EQ(back.Entries("s"), (std::vector<std::pair<std::string, std::string>>{{c.key, c.value}}));
  }
  for (const std::string name : {"a]\nfile = /x\n[b", "", " lead", "x # y", "#3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(IsIniSectionName(name), name == "#3");
  }
  IniWriter writer;
  writer.Comment("a\nkey = value");
  EXPECT_EQ(writer.Text(), "# a\\x0akey = value\n");
}

// Names and texts from a game come back as they are, whatever they hold,
// and none of them turns into a setting of its own (a file named so that
// its section would say "file = /path" would pack that file into the game).
TEST(DumpNames, HostileNamesAndTextsComeBackExactly) {
  const fs::path outside = FreshFolder("hostile_outside") / "secret.txt";
  std::ofstream(outside) << "not for the game";
  data::CGameData game = SmallGame();
  const std::string injected = "a]\nfile = " + outside.string() + "\n[b";
  const std::vector<std::string> names = {injected, "", "dup", "dup", std::string(304, 'n'), " spaced ",
                                          "#hash",  "x # y", "file 0", "@at", "back\\slash\\file.txt"};
  for (size_t i = 0; i < names.size(); ++i)
    game.included_files.push_back(Included(names[i], "bytes " + std::to_string(i), "C:\\data\nfile = x",
                                           i % 2 ? " source " : "@source"));
  game.information.caption = "Help\n[settings]\nfull_screen = true";
  game.sprites.Add(std::string(5000, 's'), std::make_unique<data::CSprite>());
  auto object = std::make_unique<data::CObject>();
  object->events[static_cast<size_t>(data::EventKind::kCollision)][0];  // collides with itself
  game.objects.Add(std::string(5000, 'o'), std::move(object));
  game.rooms.Get(0)->instances.push_back({16, 16, 0, 100001, "x = 1;"});
  game.rooms.Get(0)->caption = "Room\nkey = value";
  game.constants = {{"TWO_LINES", "\"a\nb\""}, {"PADDED", " 1 + 2 "}, {"AT", "@x"}};

  const fs::path folder = FreshFolder("hostile") / "project";
  const data::CGameData packed = DumpAndPack(game, folder);
  ASSERT_EQ(packed.included_files.size(), game.included_files.size());
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(*packed.included_files[i], *game.included_files[i]);
  }
  EXPECT_EQ(packed.information.caption, game.information.caption);
  EXPECT_FALSE(packed.settings.full_screen);
  EXPECT_EQ(packed.constants, game.constants);
  ExpectSameTable(game.sprites, packed.sprites, "sprites");
  ExpectSameTable(game.objects, packed.objects, "objects");
  ExpectSameTable(game.rooms, packed.rooms, "rooms");
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    EXPECT_LE(entry.path().filename().string().size(), kLongestDumpedName + 16) << entry.path();
    EXPECT_EQ(entry.path().lexically_normal().string().rfind(folder.string(), 0), 0u) << entry.path();
  }
}

// A constant whose name a project cannot hold as a key, or that a later one
// of the same name hides, is renamed with a note; the names the game's code
// can reach stay, with the values the game gives them.
TEST(DumpNames, ConstantsAProjectCannotHoldAreRenamedWithANote) {
  data::CGameData game = SmallGame();
  game.constants = {{"LIMIT", "1"}, {" SPEED ", "4"}, {"LIMIT", "2"}, {"a\nb = 3", "5"}, {"constant_3", "6"}};
  DumpFiles files;
  const data::CGameData packed = DumpAndPack(game, FreshFolder("constants") / "project", &files);
  const std::vector<data::RConstant> expected = {
      {"constant_0", "1"}, {"SPEED", "4"}, {"LIMIT", "2"}, {"constant_3_2", "5"}, {"constant_3", "6"}};
  EXPECT_EQ(packed.constants, expected);
  ASSERT_EQ(files.Notes().size(), 3u);
  EXPECT_NE(files.Notes()[0].find("'LIMIT' is written as 'constant_0'"), std::string::npos) << files.Notes()[0];
  EXPECT_NE(files.Files().at("game.ini").find("# renamed: the game names this constant 'a\\x0ab = 3'"),
            std::string::npos)
      << files.Files().at("game.ini");
}

class DumpIntoFolderInUse : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshFolder("in_use");
    project_ = root_ / "project";
    game_ = SmallGame();
    game_.sprites.Add("spr_ball", std::make_unique<data::CSprite>());
    game_.sprites.Get(0)->frames.emplace_back(2, 2);
    data::GenerateMasks(*game_.sprites.Get(0), data::MaskOptions());
    game_.included_files.push_back(Included("level.txt", "level"));
    DumpProject(game_, project_);
    // The user's own things: a folder of art and a file outside the project.
    art_ = root_ / "art";
    fs::create_directories(art_);
    std::ofstream(art_ / "hero.png") << "my art";
    std::ofstream(art_ / "hero.ini") << "my settings";
    std::ofstream(root_ / "mine.txt") << "mine";
  }

  // Everything below `folder`, path by path with its bytes.
  static std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_symlink()) {
        contents[entry.path().string()] = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_regular_file()) {
        contents[entry.path().string()] = ReadTextFile(entry.path(), ProjectFile::kStored);
      }
    }
    return contents;
  }

  fs::path root_, project_, art_;
  data::CGameData game_;
};

// A link inside the folder where the dump writes, or where the packer
// reads, is refused and never followed: what it leads to stays as it was,
// and so does the folder.
TEST_F(DumpIntoFolderInUse, LinksAreRefusedNeverFollowed) {
  struct Case {
    const char* link;  // inside the project
    fs::path target;
  };
  const Case cases[] = {
      {"sprites", art_},
      {"included", art_},
      {"rooms", art_},
      {"game.ini", root_ / "mine.txt"},
      {"sprites/spr_ball.ini", art_ / "hero.ini"},
      {"sprites/spr_ball", art_},
      {"included/0_level.txt", root_ / "mine.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const fs::path link = project_ / c.link;
    fs::rename(link, root_ / "moved_away");
    fs::create_symlink(c.target, link);
    const auto before = Contents(root_);
    try {
      DumpProject(game_, project_, DumpInto::kReplaceFiles);
      ADD_FAILURE() << "no error";
    } catch (const ProjectError& e) {
      EXPECT_NE(std::string(e.what()).find(link.string() + ": is a symbolic link"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Contents(root_), before);
    fs::remove(link);
    fs::rename(root_ / "moved_away", link);
  }
  // Without the links the same dump goes through.
  DumpProject(game_, project_, DumpInto::kReplaceFiles);
}

// --force replaces only the files the dump writes. Project files that it
// would leave beside its own, which the packer would take into the game,
// are named and stop it before anything is written; other files stay.
TEST_F(DumpIntoFolderInUse, ReplacesOnlyWhatItWritesAndNamesLeftoverSources) {
  std::ofstream(project_ / "sprites/spr_ball.ini", std::ios::app) << "# edited\n";
  std::ofstream(project_ / "sprites/notes.txt") << "notes";
  std::ofstream(project_ / "sprites/spr_ball/reference.jpg") << "a photo";
  fs::create_directories(project_ / "sprites/spr_draft");
  std::ofstream(project_ / "sprites/spr_draft/0.png") << "a draft";  // no sprite without spr_draft.ini or .png
  const std::vector<std::string> leftovers = {"sprites/spr_old.png", "sprites/spr_ball/1.png", "objects/obj_gone.ini",
                                              "resources.ini"};
  fs::create_directories(project_ / "objects");
  for (const std::string& file : leftovers) std::ofstream(project_ / file) << "old";
  const auto before = Contents(root_);
  try {
    DumpProject(game_, project_, DumpInto::kReplaceFiles);
    ADD_FAILURE() << "no error";
  } catch (const ProjectError& e) {
    for (const std::string& file : leftovers) EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("spr_draft"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Contents(root_), before);

  for (const std::string& file : leftovers) fs::remove(project_ / file);
  DumpProject(game_, project_, DumpInto::kReplaceFiles);
  EXPECT_EQ(ReadTextFile(project_ / "sprites/notes.txt", ProjectFile::kStored), "notes");
  EXPECT_EQ(ReadTextFile(project_ / "sprites/spr_ball/reference.jpg", ProjectFile::kStored), "a photo");
  EXPECT_EQ(ReadTextFile(project_ / "sprites/spr_draft/0.png", ProjectFile::kStored), "a draft");
  EXPECT_EQ(ReadTextFile(project_ / "sprites/spr_ball.ini", ProjectFile::kStored).find("# edited"), std::string::npos);
  data::CGameData packed;
  PackProject(project_, packed);
  ExpectSameTable(game_.sprites, packed.sprites, "sprites");
}

}  // namespace
}  // namespace brixel::project

// What --dump writes for people to carry on from: events, keys and collision
// objects by name, room instances named after their objects, no empty event
// headers, and sprite masks only where the packer would not make the same
// ones. Every project of the repository packs, dumps and packs again to the
// same bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

#include "data/Game_Data.h"
#include "data/Sprite_Mask.h"
#include "project/Pack_Game.h"
#include "project/Pack_Project.h"
#include "pack/pack_env.h"
#include "resource_tables.h"

namespace brixel::project {
namespace {

namespace fs = std::filesystem;

using testing::FreshFolder;

// Packs a project to game bytes, without the code check (which the game
// tests run).
data::CStream Pack(const fs::path& project) {
  PackOptions options;
  options.check_code = false;
  return PackGameFile(project.string(), options);
}

data::CGameData Load(data::CStream bytes) {
  data::CGameData game;
  bytes.Seek(0);
  EXPECT_EQ(data::ReadGameHeader(bytes, game), data::ReadOutcome::kOk);
  EXPECT_EQ(data::TakeGameBody(bytes, game, nullptr), data::ReadOutcome::kOk);
  return game;
}

// Section header lines followed by nothing of their own: another header, a
// blank line or the end.
std::vector<std::string> EmptyHeaders(const std::string& text) {
  std::vector<std::string> lines, empty;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty() && lines[i][0] == '[' && (i + 1 == lines.size() || lines[i + 1].empty() || lines[i + 1][0] == '['))
      empty.push_back(lines[i]);
  return empty;
}

TEST(DumpReadable, EventsKeysObjectsAndInstancesAreNamed) {
  // Each event is written by number in the project; the dump names it.
  const struct {
    const char* written;
    const char* dumped;
  } cases[] = {
      {"keyboard 37", "keyboard vk_left"},   {"keypress 83", "keypress S"},
      {"keyrelease 13", "keyrelease vk_enter"}, {"keyboard 49", "keyboard 49"},  // digits stay codes
      {"keyboard 1", "keyboard vk_anykey"},  {"other 6", "other no_more_lives"},
      {"other 13", "other user3"},           {"other 30", "other close_button"},
      {"mouse 4", "mouse left_press"},       {"mouse 53", "mouse global_left_press"},
      {"step 0", "step"},                    {"step 1", "step begin"},
      {"collision 1", "collision obj_wall"}, {"create 0", "create"},
      {"alarm 3", "alarm 3"},
  };
  const fs::path project = FreshFolder("named_source");
  WriteTextFile(project / "game.ini", "");
  WriteTextFile(project / "objects/obj_wall.ini", "index = 1\n");
  std::string ball;
  for (const auto& c : cases) {
    // Two actions, so that the event has action sections and nothing of its own.
    ball += std::string("[") + c.written + " : 0]\naction = action_move(\"000010000\", 4)\n";
    ball += std::string("[") + c.written + " : 1]\naction = exit\n";
  }
  ball += "[other 7]\n";  // an event without actions keeps its header
  WriteTextFile(project / "objects/obj_ball.ini", "index = 0\n" + ball);
  WriteTextFile(project / "rooms/room_a.ini",
                "[instances]\na = obj_ball, 0, 0\nb = obj_wall, 32, 0\nc = obj_ball, 64, 0\nc_code = x = 1;\n");
  const data::CStream packed = Pack(project);

  const fs::path dumped = FreshFolder("named_dump");
  DumpProject(Load(packed), dumped);
  const std::string text = ReadTextFile(dumped / "objects/obj_ball.ini", ProjectFile::kStored);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_NE(text.find(std::string("[") + c.dumped + " : 0]\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string("[") + c.dumped + "]\n"), std::string::npos) << text;
  }
  EXPECT_NE(text.find("[other animation_end]\n"), std::string::npos) << text;
  const std::string room = ReadTextFile(dumped / "rooms/room_a.ini", ProjectFile::kStored);
  EXPECT_NE(room.find("obj_ball_1 = obj_ball, 0, 0,"), std::string::npos) << room;
  EXPECT_NE(room.find("obj_wall_1 = obj_wall, 32, 0,"), std::string::npos) << room;
  EXPECT_NE(room.find("obj_ball_2 = obj_ball, 64, 0,"), std::string::npos) << room;
  EXPECT_NE(room.find("obj_ball_2_code = x = 1;"), std::string::npos) << room;
  for (const char* file : {"objects/obj_ball.ini", "objects/obj_wall.ini", "rooms/room_a.ini", "game.ini"}) {
    SCOPED_TRACE(file);
    const std::string written = ReadTextFile(dumped / file, ProjectFile::kStored);
    const std::vector<std::string> empty = EmptyHeaders(written);
    // Only the event without actions has nothing under its header.
    EXPECT_EQ(empty, (std::string(file) == "objects/obj_ball.ini" ? std::vector<std::string>{"[other animation_end]"}
                                                                  : std::vector<std::string>{}))
        << written;
  }
  const data::CStream repacked = Pack(dumped);
  EXPECT_TRUE(packed.Bytes() == repacked.Bytes());
}


TEST(DumpReadable, MasksAreWrittenOnlyWhenThePackerWouldMakeOthers) {
  data::TBitmap32 frame(8, 8);
  for (int32_t y = 2; y < 6; ++y)
    for (int32_t x = 1; x < 7; ++x) std::fill_n(frame.Pixel(x, y), 4, static_cast<uint8_t>(y == 2 ? 90 : 255));
  data::MaskOptions ellipse;
  ellipse.shape = data::MaskShape::kEllipse;
  ellipse.box_kind = data::BoxKind::kFullImage;
  data::MaskOptions faint_left_out;
  faint_left_out.alpha_tolerance = 100;  // the faint top row does not count
  const struct {
    const char* name;
    data::MaskOptions options;
    bool edit_mask;  // a bit the frames would not give
    const char* settings;
  } cases[] = {
      {"spr_default", {}, false, ""},
      {"spr_ellipse", ellipse, false, "mask = ellipse\nbbox = full\n"},
      {"spr_tolerance", faint_left_out, false, "tolerance = 90\n"},
      {"spr_edited", {}, true, "stored_masks = true\n"},
  };
  data::CGameData game;
  for (const auto& c : cases) {
    auto sprite = std::make_unique<data::CSprite>();
    sprite->frames = {frame, frame};
    data::GenerateMasks(*sprite, c.options);
    if (c.edit_mask) sprite->masks[0].Set(0, 0, true);
    game.sprites.Add(c.name, std::move(sprite));
  }
  game.rooms.Add("room", std::make_unique<data::CRoom>());
  game.room_order = {0};
  const fs::path dumped = FreshFolder("masks");
  DumpProject(game, dumped);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ini = ReadTextFile(dumped / "sprites" / (std::string(c.name) + ".ini"), ProjectFile::kStored);
    EXPECT_NE(ini.find(c.settings), std::string::npos) << ini;
    EXPECT_EQ(fs::exists(dumped / "sprites" / c.name / "mask0.png"), c.edit_mask);
    EXPECT_EQ(ini.find("stored_masks") != std::string::npos, c.edit_mask) << ini;
    if (c.edit_mask) {
      EXPECT_NE(ini.find("# The game's masks are not those the frames make"), std::string::npos) << ini;
    }
  }
  data::CGameData repacked;
  PackProject(dumped, repacked);
  brixel::testing::ExpectSameTable(game.sprites, repacked.sprites, "sprites");
}

// Every project of the repository comes back from a dump as the same game,
// byte for byte.
TEST(DumpReadable, EveryProjectPacksDumpsAndPacksToTheSameBytes) {
  std::vector<fs::path> projects;
  for (const char* tree : {"examples", "tests/games", "tests/unit/pack/projects"})
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(BRIXEL_SOURCE_DIR) / tree))
      if (entry.path().filename() == "game.ini") projects.push_back(entry.path().parent_path());
  std::sort(projects.begin(), projects.end());
  ASSERT_FALSE(projects.empty());
  for (size_t i = 0; i < projects.size(); ++i) {
    SCOPED_TRACE(projects[i].string());
    // Without the code check every project packs, also those whose code is
    // wrong on purpose.
    try {
      const data::CStream packed = Pack(projects[i]);
      const fs::path dumped = FreshFolder("every_" + std::to_string(i));
      DumpProject(Load(packed), dumped);
      const data::CStream repacked = Pack(dumped);
      EXPECT_TRUE(packed.Bytes() == repacked.Bytes());
      fs::remove_all(dumped);
    } catch (const ProjectError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
}  // namespace brixel::project

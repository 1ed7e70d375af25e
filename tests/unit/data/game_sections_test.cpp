// The resource sections of a whole game file: entry framing with empty slots,
// triggers, extension packages, and the game written and read back.
#include <gtest/gtest.h>

#include "resource_tables.h"

#include <random>

#include "data/Game_Data.h"
#include "record_test_util.h"

namespace brixel::data {
namespace {

using brixel::testing::ExpectSameTable;

CExtensionPackage SamplePackage() {
  CExtensionPackage package;
  package.name = "tools";
  package.folder_name = "tools_folder";
  package.seed = -98765;
  CExtensionFile dll;
  dll.file_name = "tools.dll";
  dll.kind = 1;
  dll.init_function = "tools_init";
  dll.data = {0, 1, 2, 3, 250, 251, 0, 0};
  CExtensionFunction f;
  f.name = "tools_init";
  f.external_name = "init";
  f.id = 4;
  f.argument_kinds[0] = kExtensionString;
  f.argument_count = 1;
  dll.functions.push_back(f);
  dll.constants.push_back({"TOOLS", "1"});
  CExtensionFile actions;
  actions.file_name = "tools.lib";
  actions.kind = 3;
  package.files = {dll, actions};
  return package;
}

TEST(ExtensionPackage, RoundTripThroughTheSubstitutedDataBlock) {
  const CExtensionPackage package = SamplePackage();
  EXPECT_EQ(test::RoundTrip(package), package);
}

TEST(ExtensionPackage, ReadingNormalisesFunctions) {
  CExtensionFunction f;
  f.name = "  spaced  ";
  f.argument_count = 5;
  f.argument_kinds.fill(kExtensionString);
  f.result_kind = 7;
  CExtensionFunction loaded = test::RoundTrip(f);
  EXPECT_EQ(loaded.result_kind, kExtensionReal);
  EXPECT_EQ(loaded.name, "spaced");
  EXPECT_EQ(loaded.external_name, "spaced");
  for (int32_t kind : loaded.argument_kinds) EXPECT_EQ(kind, kExtensionReal);
}

TEST(ExtensionPackage, AWrongVersionInsideFailsThePackage) {
  // A file record's length is not stored, so it cannot be skipped and left
  // empty: the package fails.
  CStream stream = test::Written(SamplePackage());
  stream.Seek(4 + 4 + 5 + 4 + 12 + 4);  // version, name, folder, file count
  ASSERT_EQ(stream.ReadInt(), 700);
  stream.Seek(stream.Position() - 4);
  stream.WriteInt(699);
  stream.Seek(0);
  CExtensionPackage loaded;
  EXPECT_FALSE(ReadRecord(stream, loaded));
}

// A game with a record of every kind, some slots left empty.
void FillGame(CGameData& game) {
  game.extension_packages.push_back(SamplePackage());
  auto trigger = std::make_unique<CTrigger>();
  trigger->name = "low";
  game.triggers.Resize(2);
  game.triggers.items[1] = std::move(trigger);
  game.triggers.names[1] = "low";
  game.sounds.Add("snd", std::make_unique<CSound>());
  game.sounds.items[0]->data = std::vector<uint8_t>{'R', 'I', 'F', 'F'};
  game.sprites.Resize(1);
  game.sprites.Add("spr", std::make_unique<CSprite>());
  game.backgrounds.Add("bg", std::make_unique<CBackground>());
  game.backgrounds.items[0]->image = TBitmap32(64, 32);
  game.paths.Add("pth", std::make_unique<CPath>());
  game.scripts.Add("scr", std::make_unique<CScript>());
  game.fonts.Add("fnt", std::make_unique<CFont>());
  game.time_lines.Add("tl", std::make_unique<CTimeLine>());
  game.objects.Add("obj", std::make_unique<CObject>());
  game.objects.items[0]->Event(3, 0)->actions.emplace_back();
  auto room = std::make_unique<CRoom>();
  room->backgrounds[0].background = 0;
  room->backgrounds[0].stretch = true;
  game.rooms.Add("room", std::move(room));
  game.last_instance_id = 100005;
  game.room_order = {0};
}

// The game written as a game file with the scrambling of `seed`, and read back.
CGameData WrittenAndRead(CGameData& game, uint32_t seed) {
  std::mt19937 random(seed);
  CStream file;
  WriteGameData(file, game, random);
  file.Seek(0);
  CGameData loaded;
  EXPECT_EQ(ReadGameHeader(file, loaded), ReadOutcome::kOk);
  EXPECT_EQ(ReadGameBody(file, loaded, nullptr), ReadOutcome::kOk);
  return loaded;
}

TEST(GameSections, EveryKindSurvivesTheGameFile) {
  CGameData game;
  FillGame(game);
  const CGameData loaded = WrittenAndRead(game, 1);
  ASSERT_FALSE(::testing::Test::HasFailure());
  EXPECT_EQ(loaded.extension_packages, game.extension_packages);
  ExpectSameTable(loaded.triggers, game.triggers);
  EXPECT_EQ(loaded.triggers.Name(1), "low");
  EXPECT_EQ(loaded.triggers.Name(0), "<undefined>");
  ExpectSameTable(loaded.sounds, game.sounds);
  ExpectSameTable(loaded.sprites, game.sprites);
  EXPECT_FALSE(loaded.sprites.Exists(0));  // the empty slot keeps its index
  EXPECT_EQ(loaded.sprites.Name(1), "spr");
  ExpectSameTable(loaded.backgrounds, game.backgrounds);
  ExpectSameTable(loaded.paths, game.paths);
  ExpectSameTable(loaded.scripts, game.scripts);
  ExpectSameTable(loaded.fonts, game.fonts);
  ExpectSameTable(loaded.time_lines, game.time_lines);
  ExpectSameTable(loaded.objects, game.objects);
  EXPECT_EQ(loaded.last_instance_id, 100005);
  // Stretching uses the backgrounds read before the rooms.
  EXPECT_EQ(loaded.rooms.Get(0)->backgrounds[0].x_scale, 10.0);
  EXPECT_EQ(loaded.rooms.Get(0)->backgrounds[0].y_scale, 15.0);
}

// A game keeps the id it was stored with; one stored without an id is given
// one from its contents: the same whatever the scrambling, another for a
// game that differs in anything.
TEST(GameSections, AGameWithoutAnIdGetsOneOfItsOwn) {
  const auto read_id = [](CGameData& game, uint32_t seed) { return WrittenAndRead(game, seed).game_id; };
  CGameData game;
  FillGame(game);
  const int32_t id = read_id(game, 1);
  EXPECT_GT(id, 0);
  EXPECT_EQ(read_id(game, 2), id);
  // Written back, it still stores no id, and so keeps its bytes and its id.
  CGameData read = WrittenAndRead(game, 1);
  EXPECT_TRUE(read.game_id_derived);
  EXPECT_EQ(WrittenAndRead(read, 1).game_id, id);
  std::mt19937 first(1), again(1);
  CStream bytes, bytes_again;
  WriteGameData(bytes, game, first);
  WriteGameData(bytes_again, read, again);
  EXPECT_EQ(bytes.Bytes(), bytes_again.Bytes());
  game.rooms.Get(0)->caption = "another game";
  EXPECT_NE(read_id(game, 1), id);
  game.game_identifier[0] = 1;
  const int32_t with_identifier = read_id(game, 1);
  EXPECT_NE(with_identifier, id);
  game.game_id = 1234;
  EXPECT_EQ(read_id(game, 1), 1234);
  game.game_id = -5;
  EXPECT_EQ(read_id(game, 1), -5);
}

}  // namespace
}  // namespace brixel::data

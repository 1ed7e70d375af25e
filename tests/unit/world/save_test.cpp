// Saved games: what a save holds comes back on load, and a save file that is
// cut short, of another version or of another game changes nothing.
#include <gtest/gtest.h>

#include "data/Object_Class.h"
#include "data/Room_Class.h"
#include "world/World_Main.h"
#include "world/World_Save.h"
#include "world/world_fixture.h"

namespace brixel::world {
namespace {

// The fixture plays game 42, which has one object and two persistent rooms each holding instance
// 100001 at (10, 20), into room 1. It then gives the world state of every kind a save must hold,
// so that each expectation after a load differs from what a fresh start would give.
class SavedGames : public testing::WorldFixture {
 protected:
  SavedGames() {
    game.game_id = 42;
    game.objects.Add("obj", std::make_unique<data::CObject>());
    for (const char* name : {"first", "second"}) {
      auto room = std::make_unique<data::CRoom>();
      room->instances.push_back({10, 20, 0, 100001, ""});
      room->persistent = true;
      game.rooms.Add(name, std::move(room));
    }
    game.room_order = {0, 1};
    world.StartGame();
    // Room 1 rather than the first room, so a load that fell back to the start room fails the room
    // check.
    world.GoToRoom(1);
    world.score = 5;
    world.health = 12.5;
    env.runtime.globals.Set(code::kFirstUserVariable, 0, code::RValue("kept"));
    CInstance* placed = world.At(0);
    // A second variable slot, kFirstUserVariable + 1 with 2 as its second argument, so an instance
    // variable round-trips beside the global one.
    placed->variables.Set(code::kFirstUserVariable + 1, 2, code::RValue(7.0));
    placed->SetPosition(33, 44);
    placed->SetSpeed(3);
    // A second instance, created at (1, 2) and deactivated, must be kept apart from the active
    // one: after a load Count() sees only the first, and Deactivated() holds this one.
    world.CreateInstance(1, 2, 0)->deactivated = true;
    world.Room()->instances.ApplyDeactivation();
    world.Room()->settings.tiles.push_back({1, 2, -1, 0, 0, 16, 16, 5, 10000001});
  }
};

TEST_F(SavedGames, LoadRestoresTheSavedStateExactly) {
  // The saved stream's write position sits at its end, so it is rewound to read the header it
  // begins with: a version number, the game id 42 set in the fixture, then the room index.
  data::CStream saved = SaveGameStream(world);
  saved.Seek(0);
  EXPECT_EQ(saved.ReadInt(), 540);
  EXPECT_EQ(saved.ReadInt(), 42);
  EXPECT_EQ(saved.ReadInt(), 1);  // the room

  // Each value the load must put back is changed after saving, so a load that changed nothing
  // would fail below.
  world.score = 0;
  world.GoToRoom(0);
  env.runtime.globals.Set(code::kFirstUserVariable, 0, code::RValue(1.0));
  saved.Seek(0);
  ASSERT_EQ(LoadGameStream(world, saved), LoadOutcome::kLoaded);
  EXPECT_EQ(world.RoomIndex(), 1);
  EXPECT_EQ(world.score, 5);
  EXPECT_EQ(world.health, 12.5);
  EXPECT_EQ(env.runtime.globals.Lookup(code::kFirstUserVariable, 0)->Str(), "kept");
  ASSERT_EQ(world.Count(), 1);
  CInstance* placed = world.At(0);
  EXPECT_EQ(placed->id, 100001);
  EXPECT_EQ(placed->X(), 33);
  EXPECT_EQ(placed->Speed(), 3);
  EXPECT_EQ(placed->variables.Lookup(code::kFirstUserVariable + 1, 2)->Real(), 7);
  EXPECT_EQ(world.Room()->instances.Deactivated().size(), 1u);
  EXPECT_EQ(world.Room()->settings.tiles.size(), 1u);
  // Saving again gives the same bytes: every field is read back in its place.
  EXPECT_EQ(SaveGameStream(world).Bytes(), saved.Bytes());
}

TEST_F(SavedGames, ARefusedFileChangesNothing) {
  const std::vector<uint8_t> bytes = SaveGameStream(world).Bytes();
  world.score = 99;
  CLiveRoom* room = world.Room();
  // Every refused load must leave the score of 99 set after saving, the same live room object and
  // the global "kept"; the size labels which case failed.
  const auto expect_unchanged = [&](LoadOutcome outcome, LoadOutcome expected, size_t size) {
    EXPECT_EQ(outcome, expected) << size;
    EXPECT_EQ(world.score, 99) << size;
    EXPECT_EQ(world.Room(), room) << size;
    EXPECT_EQ(env.runtime.globals.Lookup(code::kFirstUserVariable, 0)->Str(), "kept");
  };
  // Cut short anywhere.
  for (size_t size = 0; size < bytes.size(); size += (size < 64 ? 1 : 7)) {
    // Every prefix shorter than the file is tried: each byte count up to 64, then every seventh
    // (64, 71, 78, ...). The header and each later field are thus cut somewhere.
    data::CStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
    expect_unchanged(LoadGameStream(world, cut), LoadOutcome::kDamaged, size);
  }
  std::vector<uint8_t> other = bytes;
  // This is the first byte of the first int, the version number the header check compares.
  other[0] = 1;
  data::CStream other_version(other);
  expect_unchanged(LoadGameStream(world, other_version), LoadOutcome::kOtherVersion, 0);
  other = bytes;
  // This byte starts the second int, where the game id 42 was read back in the first test.
  other[4] = 43;
  data::CStream other_game(other);
  expect_unchanged(LoadGameStream(world, other_game), LoadOutcome::kOtherGame, 0);
  // The current room's slot empty: the file cannot be played.
  other = bytes;
  // This byte starts the third int, the room index; the game has only rooms 0 and 1, so no room
  // sits in slot 7.
  other[8] = 7;
  data::CStream no_room(other);
  expect_unchanged(LoadGameStream(world, no_room), LoadOutcome::kDamaged, 0);
  // An instance of an object the game has no slot for.
  CInstance* placed = world.At(0);
  // The largest int32 as an object index, far past the game's single object; it is put back right
  // after saving, so only the file carries it.
  placed->object_index = 2147483647;
  data::CStream unknown_object(SaveGameStream(world).Bytes());
  placed->object_index = 0;
  expect_unchanged(LoadGameStream(world, unknown_object), LoadOutcome::kDamaged, 0);
}

}  // namespace
}  // namespace brixel::world

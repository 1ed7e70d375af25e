// The debug window's view of a running world: instances found by the
// filter, the chosen one's variables, watches with values and errors.
#include <gtest/gtest.h>

#include "code/runtime_env.h"
#include "data/Object_Class.h"
#include "data/Room_Class.h"
#include "system/Debug_Form.h"
#include "world/World_Main.h"

namespace brixel::system {
namespace {

class DebugWindow : public ::testing::Test {
 protected:
  DebugWindow() {
    game.objects.Add("obj_player", std::make_unique<data::CObject>());
    game.objects.Add("obj_wall", std::make_unique<data::CObject>());
    auto room = std::make_unique<data::CRoom>();
    room->instances.push_back({10, 20, 0, 100001, ""});
    room->instances.push_back({30, 40, 1, 100002, ""});
    room->instances.push_back({50, 60, 1, 100003, ""});
    game.rooms.Add("rm_level", std::move(room));
    game.room_order = {0};
    env.runtime.world = &world;
    env.runtime.instances = &world;
    world.StartGame();
    world.GoToRoom(0);
    world.At(0)->variables.Set(env.names.Id("lives"), 0, code::RValue(3.0));
  }
  // Members are destroyed in reverse order, so world goes before env. The runtime's pointers to it
  // are cleared here, while world still exists.
  ~DebugWindow() override {
    env.runtime.world = nullptr;
    env.runtime.instances = nullptr;
  }

  code::testing::RuntimeFixture env;
  data::CGameData game;
  world::CPreparedActions actions;
  world::CWorld world{game, env.runtime, actions};
};

TEST_F(DebugWindow, ListsFiltersChoosesAndWatches) {
  CDebugState state;
  RDebugView view = MakeDebugView(env.runtime, state);
  EXPECT_EQ(view.room, "rm_level");
  EXPECT_EQ(view.instance_count, 3);
  ASSERT_EQ(view.instances.size(), 3u);
  EXPECT_EQ(view.instances[0], (RDebugInstance{100001, "obj_player", 10, 20, 0}));
  EXPECT_TRUE(view.variables.empty());

  // The filter matches object names and instance ids: "wall" finds both walls, and "100001" finds
  // only the player.
  state.filter = "wall";
  view = MakeDebugView(env.runtime, state);
  EXPECT_EQ(view.instances.size(), 2u);
  state.filter = "100001";
  view = MakeDebugView(env.runtime, state);
  ASSERT_EQ(view.instances.size(), 1u);

  state.selected = 100001;
  // The blank watch is not added. "lives * 2" is evaluated on the selected instance, giving 6, and
  // a name that does not exist yields an error value starting with '<'.
  state.AddWatch("lives * 2");
  state.AddWatch("   ");
  state.AddWatch("missing_name");
  view = MakeDebugView(env.runtime, state);
  ASSERT_EQ(state.watches.size(), 2u);
  EXPECT_EQ(state.watches[0].value, "6");
  EXPECT_EQ(state.watches[1].value.front(), '<');
  EXPECT_EQ(view.variables.back(), (RDebugVariable{"lives", "3"}));

  // A chosen instance that is gone is forgotten; watches run as no instance.
  state.selected = 12345;
  MakeDebugView(env.runtime, state);
  EXPECT_EQ(state.selected, -1);
  EXPECT_EQ(state.watches[0].value.front(), '<');
  // An index past the list is ignored, so only one watch is removed.
  state.RemoveWatch(0);
  state.RemoveWatch(7);
  EXPECT_EQ(state.watches.size(), 1u);
}

}  // namespace
}  // namespace brixel::system

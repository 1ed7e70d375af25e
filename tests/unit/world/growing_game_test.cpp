// A game that grows while it runs: objects added one by one keep the event
// lists as they are, and memory running out during a step is a game error
// after which the game goes on.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "data/Object_Class.h"
#include "data/Room_Class.h"
#include "platform/Platform_Clock.h"
#include "world/Room_Drawer.h"
#include "world/Run_Main.h"
#include "world/World_Main.h"
#include "world/world_fixture.h"

namespace brixel::world {
namespace {

class GrowingGame : public testing::WorldFixture {
 protected:
  GrowingGame() {
    game.objects.Add("obj", std::make_unique<data::CObject>());
    game.rooms.Add("room", std::make_unique<data::CRoom>());
    game.room_order = {0};
  }
};

// Building the lists again for every new object made adding n objects cost
// n² (and kept n old lists alive until the next step).
TEST_F(GrowingGame, AddingObjectsLeavesTheEventListsAsTheyAre) {
  world.StartGame();
  ASSERT_TRUE(world.HandleRoomRequest());
  const uint64_t builds = world.EventListBuilds();
  EXPECT_EQ(env.Run(R"(
    repeat (3000) last = object_add();
    instance_create(0, 0, last);
    show_debug_message(object_get_name(last) + " " + string(instance_number(last)));
  )"),
            "__newobject3000 1\n");
  EXPECT_EQ(world.EventListBuilds(), builds);
}

// Draws every step but the one it was told to fail, where an allocation fails.
class FailingDrawer : public IRoomDrawer {
 public:
  explicit FailingDrawer(int64_t failing_step) : failing_step_(failing_step) {}
  void DrawRoom(int64_t step) override {
    if (step == failing_step_) throw std::bad_alloc();
    drawn.push_back(step);
  }
  void PresentFrame() override {}
  void PrepareTransition() override {}
  void DrawRoomStart() override {}
  void ToggleFullScreen() override {}
  bool SaveScreenshot(const std::string&) override { return false; }
  bool WindowToRoom(double, double, double&, double&) const override { return false; }

  std::vector<int64_t> drawn;

 private:
  int64_t failing_step_;
};

TEST_F(GrowingGame, MemoryRunningOutInAStepIsReportedAndTheGameGoesOn) {
  FailingDrawer drawer(2);
  auto clock = platform::CreateClock(platform::ClockKind::kFast);
  CGameLoop loop(world, *clock);
  loop.SetDrawer(&drawer);
  loop.Run(4);
  EXPECT_EQ(drawer.drawn, (std::vector<int64_t>{1, 3, 4}));
  ASSERT_EQ(env.form.shown.size(), 1u);
  EXPECT_NE(env.form.shown[0].find("Out of memory."), std::string::npos) << env.form.shown[0];
}

// In a built-in function the interpreter reports it as the error of the
// code; the memory held back for the report is let go, then taken back.
TEST_F(GrowingGame, MemoryRunningOutInAFunctionIsTheCodesError) {
  env.runtime.functions.Register(
      "exhaust", [](code::RFunctionCall&) { throw std::bad_alloc(); }, 0);
  EXPECT_EQ(env.Run("exhaust(); show_debug_message('not reached')"), "error: Out of memory.\n");
}

}  // namespace
}  // namespace brixel::world

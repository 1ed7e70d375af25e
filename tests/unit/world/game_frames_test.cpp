// The game loop as frames: a browser calls Frame at its animation frames
// and a step happens only when one is due, each shown once; a native driver
// waits WaitForFrame between frames and every frame steps. Both end the game
// after the last step, once the work between steps has seen it.
#include <gtest/gtest.h>

#include <vector>

#include "data/Object_Class.h"
#include "data/Room_Class.h"
#include "world/Room_Drawer.h"
#include "world/Run_Main.h"
#include "world/World_Main.h"
#include "world/world_fixture.h"

namespace brixel::world {
namespace {

class FakeClock : public platform::IClock {
 public:
  int64_t Microseconds() override { return now; }
  void Wait(int64_t microseconds) override {
    waited.push_back(microseconds);
    now += microseconds;
  }
  int64_t now = 0;
  std::vector<int64_t> waited;
};

// Notes the clock at each step drawn and each frame shown.
class ClockedDrawer : public IRoomDrawer {
 public:
  explicit ClockedDrawer(FakeClock& clock) : clock_(clock) {}
  void DrawRoom(int64_t) override { drawn.push_back(clock_.now); }
  void PresentFrame() override { shown.push_back(clock_.now); }
  void PrepareTransition() override {}
  void DrawRoomStart() override {}
  void ToggleFullScreen() override {}
  bool SaveScreenshot(const std::string&) override { return false; }
  bool WindowToRoom(double, double, double&, double&) const override { return false; }
  std::vector<int64_t> drawn, shown;

 private:
  FakeClock& clock_;
};

class GameFrames : public testing::WorldFixture {
 protected:
  GameFrames() {
    game.objects.Add("obj", std::make_unique<data::CObject>());
    auto room = std::make_unique<data::CRoom>();
    room->speed = 30;
    game.rooms.Add("room", std::move(room));
    game.room_order = {0};
    loop.SetDrawer(&drawer);
  }

  FakeClock clock;
  ClockedDrawer drawer{clock};
  CGameLoop loop{world, clock};
  std::vector<int64_t> between;  // the clock at each call between steps
};

TEST_F(GameFrames, AtABrowsersFramesAStepHappensWhenItIsDue) {
  loop.Begin(4, [this] {
    between.push_back(clock.now);
    return true;
  });
  int frames = 0;
  // Animation frames 60 times a second: a room of speed 30 steps at every
  // second one, on the schedule of its first step.
  while (loop.Frame()) {
    clock.now += 16667;
    ++frames;
  }
  EXPECT_EQ(drawer.drawn, (std::vector<int64_t>{0, 33334, 66668, 100002}));
  EXPECT_EQ(drawer.shown, drawer.drawn) << "each step shown once, in its own frame";
  EXPECT_EQ(between, (std::vector<int64_t>{33334, 66668, 100002, 133336}))
      << "the work between steps comes when the next step is due";
  EXPECT_EQ(frames, 8);
  EXPECT_TRUE(clock.waited.empty()) << "nothing waits inside a frame";
  EXPECT_FALSE(loop.Frame()) << "ended";
}

TEST_F(GameFrames, ANativeDriverWaitsToTheNextStepAndEveryFrameSteps) {
  loop.Begin(std::nullopt, [this] {
    between.push_back(clock.now);
    return between.size() < 3;  // the third call ends the game
  });
  while (loop.Frame()) loop.WaitForFrame();
  EXPECT_EQ(drawer.drawn, (std::vector<int64_t>{0, 33333, 66667})) << "every frame after a wait steps";
  EXPECT_EQ(between, (std::vector<int64_t>{33333, 66667, 100000}));
  EXPECT_EQ(clock.waited, (std::vector<int64_t>{33333, 33334, 33333}));
}

}  // namespace
}  // namespace brixel::world

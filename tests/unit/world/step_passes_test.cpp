// The work a step leaves undone for instances that need none: previous
// positions and the animation of instances without a sprite taken when read,
// the motion pass skipped while everything stands still, the drawing pass
// skipped while nothing drawn changed. Each value must read exactly as the
// full passes would have left it.
#include <gtest/gtest.h>

#include <vector>

#include "world/Object_Lists.h"

using namespace brixel;
using world::CInstance;
using world::CRoomInstances;

namespace {

class NoResources : public world::IInstanceResources {
 public:
  const data::CObject* Object(int32_t) const override { return nullptr; }
  const data::CSprite* Sprite(int32_t) const override { return nullptr; }
  const library::CPath* Path(int32_t) const override { return nullptr; }
  uint64_t PathRevision() const override { return 0; }
};

// The step's passes as the game loop runs them (motion, animation), with
// the loop's beginning of a step.
void Step(CRoomInstances& room) {
  room.BeginStep();
  world::RStepClock& clock = room.Clock();
  if (!clock.motion_idle) {
    clock.motion_idle = true;
    bool still = true;
    for (int32_t p = 0; p < room.Count(); ++p) {
      CInstance& i = *room.At(p);
      if (i.Resting()) continue;
      still = false;
      i.UpdateMotion();
      i.StepPath();
      i.ApplySpeed();
    }
    if (!still) clock.motion_idle = false;
  }
  for (CInstance* i : room.AnimatedInstances()) i->UpdateAnimation();
  ++clock.animation;
}

class StepPasses : public ::testing::Test {
 protected:
  NoResources resources;
  CRoomInstances room{&resources};
};

TEST_F(StepPasses, InstancesWithoutSpriteAreAnimatedWhenRead) {
  CInstance& plain = room.Add(100001, 0, 0, 0);
  CInstance& slow = room.Add(100002, 0, 0, 0);
  slow.SetImageSpeed(0.1);
  CInstance& drawn = room.Add(100003, 0, 0, 0);
  drawn.SetSpriteIndex(4);  // no such sprite: no images, so every step wraps by 0
  for (int n = 0; n < 30; ++n) Step(room);
  EXPECT_TRUE(plain.AnimatedLazily());
  EXPECT_FALSE(drawn.AnimatedLazily());
  ASSERT_EQ(room.AnimatedInstances(), std::vector<CInstance*>{&drawn});
  EXPECT_EQ(plain.ImageIndex(), 30);
  double sum = 0;  // thirty additions, not thirty times 0.1
  for (int n = 0; n < 30; ++n) sum += 0.1;
  EXPECT_EQ(slow.ImageIndex(), sum);
  EXPECT_EQ(drawn.ImageIndex(), 30);
  // A change of speed settles what was owed first.
  plain.SetImageSpeed(-0.5);
  Step(room);
  Step(room);
  EXPECT_EQ(plain.ImageIndex(), 29);
  // Given a sprite, the instance is visited by the pass again.
  plain.SetSpriteIndex(4);
  Step(room);
  EXPECT_FALSE(plain.AnimatedLazily());
  EXPECT_EQ(plain.ImageIndex(), -0.5);  // set to 0 by the sprite (no images), then -0.5 (no wrap below 0)
  // A copy reads as the original.
  EXPECT_EQ(slow.Clone()->ImageIndex(), slow.ImageIndex());
}

TEST_F(StepPasses, PreviousPositionIsThePositionWhenTheStepBegan) {
  CInstance& i = room.Add(100001, 0, 5, 6);
  Step(room);
  EXPECT_EQ(i.XPrevious(), 5);
  i.SetPosition(10, 6);  // between steps, as an event would
  EXPECT_EQ(i.XPrevious(), 5);
  Step(room);
  EXPECT_EQ(i.XPrevious(), 10);
  EXPECT_EQ(i.YPrevious(), 6);
  i.SetPosition(20, 7);
  i.SetXPrevious(1);
  EXPECT_EQ(i.XPrevious(), 1);
  Step(room);
  EXPECT_EQ(i.XPrevious(), 20);
  EXPECT_EQ(i.YPrevious(), 7);
  // Deactivated, it keeps what it had; back, until the next step begins.
  i.SetPosition(30, 7);
  i.deactivated = true;
  room.ApplyDeactivation();
  Step(room);
  i.deactivated = false;
  room.ApplyDeactivation();
  EXPECT_EQ(i.XPrevious(), 20);
  Step(room);
  EXPECT_EQ(i.XPrevious(), 30);
}

TEST_F(StepPasses, MotionPassRunsOnlyWhileSomethingMoves) {
  CInstance& i = room.Add(100001, 0, 0, 0);
  Step(room);
  EXPECT_TRUE(room.Clock().motion_idle);
  i.SetHSpeed(3);
  EXPECT_FALSE(room.Clock().motion_idle);
  Step(room);
  Step(room);
  EXPECT_EQ(i.X(), 6);
  EXPECT_EQ(i.XPrevious(), 3);
  i.SetHSpeed(0);
  Step(room);
  EXPECT_TRUE(room.Clock().motion_idle);
  i.SetGravity(1);  // gravity starts it again
  Step(room);
  EXPECT_EQ(i.Y(), 1);
  i.SetGravity(0);
  i.SetFriction(5);  // friction brings it to rest
  Step(room);
  EXPECT_EQ(i.Speed(), 0);
  EXPECT_EQ(i.Y(), 1);
  i.SetFriction(0);
  Step(room);
  EXPECT_TRUE(room.Clock().motion_idle);
}

TEST_F(StepPasses, DrawingNotesOnlyWhatMayDrawAndFollowsChanges) {
  CInstance& a = room.Add(100001, 0, 0, 0);
  CInstance& b = room.Add(100002, 1, 0, 0);
  CInstance& c = room.Add(100003, 2, 0, 0);
  a.SetSpriteIndex(0);
  const std::vector<int32_t> draw_objects = {2};  // object 2 has a draw event
  room.PrepareDrawing(draw_objects, 1, 7);
  ASSERT_NE(room.DrawnPositions(7), nullptr);
  EXPECT_EQ(*room.DrawnPositions(7), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(room.DrawnPositions(8), nullptr);  // an event ran since
  // Nothing changed: the same, without a pass; a change of depth re-sorts.
  room.PrepareDrawing(draw_objects, 1, 8);
  EXPECT_EQ(*room.DrawnPositions(8), (std::vector<int32_t>{0, 2}));
  c.SetDepth(10);
  room.PrepareDrawing(draw_objects, 1, 9);
  EXPECT_EQ(room.At(0), &c);
  EXPECT_EQ(*room.DrawnPositions(9), (std::vector<int32_t>{0, 1}));
  a.SetVisible(false);
  b.SetSpriteIndex(3);
  c.MarkDestroyed();
  room.PrepareDrawing(draw_objects, 1, 10);
  EXPECT_EQ(room.Count(), 2);
  EXPECT_EQ(*room.DrawnPositions(10), (std::vector<int32_t>{1}));
  // The objects with a draw event changed: noted again.
  room.PrepareDrawing({0}, 2, 11);
  EXPECT_EQ(*room.DrawnPositions(11), (std::vector<int32_t>{1}));
  a.SetVisible(true);
  room.PrepareDrawing({0}, 2, 12);
  EXPECT_EQ(*room.DrawnPositions(12), (std::vector<int32_t>{0, 1}));
}

}  // namespace

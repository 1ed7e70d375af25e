// Instance fields: coupled setters, motion, paths, bounding box, animation.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "data/Object_Class.h"
#include "data/Sprite_Class.h"
#include "library/Path_Class.h"
#include "world/Instance_Class.h"

using namespace brixel;
using world::CInstance;

namespace {

// Test-owned objects, sprites and paths handed to each CInstance. A lookup of an absent index
// returns nullptr, which the instance has to cope with (see the lonely instance). PathRevision
// forwards the path table's Revision().
class Resources : public world::IInstanceResources {
 public:
  std::map<int32_t, data::CObject> objects;
  std::map<int32_t, data::CSprite> sprites;
  library::CPathTable paths;

  const data::CObject* Object(int32_t i) const override {
    auto it = objects.find(i);
    return it == objects.end() ? nullptr : &it->second;
  }
  const data::CSprite* Sprite(int32_t i) const override {
    auto it = sprites.find(i);
    return it == sprites.end() ? nullptr : &it->second;
  }
  const library::CPath* Path(int32_t i) const override { return paths.Get(i); }
  uint64_t PathRevision() const override { return paths.Revision(); }
};

// Builds a sprite of `frames` images, each size by size, with its origin at (origin, origin) and a
// box over the whole image. For example, Square(16, 8, 4) gives a box from 0 to 15 on each axis
// and four frames.
data::CSprite Square(int size, int origin, int frames = 1) {
  data::CSprite sprite;
  sprite.x_origin = sprite.y_origin = origin;
  for (int i = 0; i < frames; ++i) sprite.frames.emplace_back(size, size);
  sprite.bounding_box = {0, 0, size - 1, size - 1};
  return sprite;
}

// Object 3 takes sprite 0, depth 7, solid and invisible. The creation test checks that each of
// these reaches the new instance.
class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res.sprites[0] = Square(16, 8, 4);
    data::CObject ball;
    ball.sprite = 0;
    ball.depth = 7;
    ball.solid = true;
    ball.visible = false;
    res.objects[3] = ball;
  }
  Resources res;
};

}  // namespace

// The box is placed from the position less the origin. x runs 100 - 8 = 92 to 92 + 15 = 107, and y
// runs 50 - 8 = 42 to 57. ImageNumber is 4 because sprite 0 has four frames. xstart and the
// previous y take the creation position.
TEST_F(InstanceTest, CreationTakesTheObjectAndThePosition) {
  CInstance inst(100001, 3, 100, 50, &res);
  EXPECT_EQ(inst.SpriteIndex(), 0);
  EXPECT_EQ(inst.Depth(), 7);
  EXPECT_TRUE(inst.solid);
  EXPECT_FALSE(inst.Visible());
  EXPECT_EQ(inst.xstart, 100);
  EXPECT_EQ(inst.YPrevious(), 50);
  EXPECT_EQ(inst.Alarm(0), -1);
  EXPECT_EQ(inst.BoundingBox(), (world::RBoundingBox{92, 42, 107, 57}));
  EXPECT_EQ(inst.ImageNumber(), 4);

  // Object 99 is absent, so the instance has sprite index -1 and the default RBoundingBox.
  CInstance lonely(100002, 99, 5, 5, &res);  // no such object: no sprite, far-away box
  EXPECT_EQ(lonely.SpriteIndex(), -1);
  EXPECT_EQ(lonely.BoundingBox(), world::RBoundingBox{});
}

// With hspeed 3 and vspeed -4, speed is sqrt(9 + 16) = 5. Negative vspeed counts as upward, so the
// direction is atan(4/3) = 53.13 degrees. Directions are wrapped into [0, 360): -90 becomes 270,
// 720 becomes 0, and -0.5 becomes 359.5.
TEST_F(InstanceTest, SpeedAndDirectionFollowTheComponents) {
  CInstance inst(100001, 3, 0, 0, &res);
  inst.SetHSpeed(3);
  inst.SetVSpeed(-4);
  EXPECT_EQ(inst.Speed(), 5);
  EXPECT_NEAR(inst.Direction(), 53.13010235415598, 1e-12);

  struct Case {
    double direction, stored;
  };
  for (Case c : {Case{-90, 270}, Case{720, 0}, Case{359.5, 359.5}, Case{-0.5, 359.5}}) {
    inst.SetDirection(c.direction);
    EXPECT_EQ(inst.Direction(), c.stored) << c.direction;
  }
  // cos(90 degrees) * 2 leaves a tiny floating-point residue, and snapping turns it into 0. vspeed
  // is minus sine times speed, so it comes out at -2.
  inst.SetDirection(90);
  inst.SetSpeed(2);
  EXPECT_EQ(inst.HSpeed(), 0);  // the cosine residue is snapped away
  EXPECT_EQ(inst.VSpeed(), -2);

  // With no motion the direction is 0, and vspeed 1 alone points at 270. Adding hspeed -0.00001
  // makes the speed sqrt(1 + 1e-10), which is within 0.0001 of 1 and snaps to 1.
  inst.SetHSpeed(0);
  inst.SetVSpeed(0);
  EXPECT_EQ(inst.Direction(), 0);
  inst.SetVSpeed(1);
  EXPECT_EQ(inst.Direction(), 270);
  inst.SetHSpeed(-0.00001);  // speed within 0.0001 of an integer snaps
  EXPECT_EQ(inst.Speed(), 1);
}

// Friction pulls the speed toward zero and stops at zero rather than crossing it. 0.5 - 1 would be
// -0.5, so the speed becomes 0, while -3 becomes -2. Gravity 0.5, pulling toward 270, adds 0.5 to
// vspeed in UpdateMotion, and ApplySpeed then moves y from 10 to 10.5.
TEST_F(InstanceTest, FrictionStopsAtZeroAndGravityAccelerates) {
  CInstance inst(100001, 3, 0, 0, &res);
  inst.SetFriction(1);
  inst.SetSpeed(0.5);
  inst.UpdateMotion();
  EXPECT_EQ(inst.Speed(), 0);
  inst.SetSpeed(-3);
  inst.UpdateMotion();
  EXPECT_EQ(inst.Speed(), -2);

  CInstance falling(100002, 3, 10, 10, &res);
  falling.SetGravity(0.5);
  falling.UpdateMotion();
  falling.ApplySpeed();
  EXPECT_EQ(falling.VSpeed(), 0.5);
  EXPECT_EQ(falling.Speed(), 0.5);
  EXPECT_EQ(falling.Direction(), 270);
  EXPECT_EQ(falling.Y(), 10.5);
}

// Scaling works around the origin: xscale 2 gives 100 - 16 = 84 to 84 + 31 = 115. Mirroring lands
// one pixel over at 91..108. A quarter turn shifts y by one, to 43..58. At 45 degrees the box
// widens to enclose the rotated square.
TEST_F(InstanceTest, BoundingBoxUnderScaleAndRotation) {
  struct Case {
    double xscale, yscale, angle;
    world::RBoundingBox box;
  };
  // A 16 x 16 sprite with origin (8, 8) at (100, 50).
  const Case cases[] = {
      {1, 1, 0, {92, 42, 107, 57}},
      {2, 1, 0, {84, 42, 115, 57}},
      {-1, 1, 0, {91, 42, 108, 57}},  // mirrored about the origin: one pixel over
      {1, 1, 90, {92, 43, 107, 58}},
      {1, 1, 45, {89, 39, 110, 61}},
  };
  for (const Case& c : cases) {
    CInstance inst(100001, 3, 100, 50, &res);
    inst.SetImageXScale(c.xscale);
    inst.SetImageYScale(c.yscale);
    inst.SetImageAngle(c.angle);
    EXPECT_EQ(inst.BoundingBox(), c.box) << c.xscale << " " << c.angle;
  }
  // Mask 1 is a 4 by 4 square with its origin at 0. It decides the box even though the sprite
  // index stays 0, giving 0..3 at (0, 0).
  CInstance masked(100001, 3, 0, 0, &res);
  res.sprites[1] = Square(4, 0);
  masked.SetMaskIndex(1);
  EXPECT_EQ(masked.BoundingBox(), (world::RBoundingBox{0, 0, 3, 3}));
}

// The collision pass re-enters in its grid only the instances noted in the
// clock's log: every way a box changes must note the instance, once.
TEST_F(InstanceTest, EveryChangeOfTheBoxIsNotedOnceWhileACollisionPassWatches) {
  // Sprite 1 differs from sprite 0, so that the sprite and mask cases really change the box.
  res.sprites[1] = Square(4, 0);
  // Each instance is attached to this clock. While moved_boxes points at the vector, every box
  // change pushes the instance's pointer onto it.
  world::RStepClock clock;
  std::vector<CInstance*> moved;
  struct Case {
    const char* what;
    void (*change)(CInstance&);
  };
  const Case cases[] = {
      {"x", [](CInstance& i) { i.SetPosition(101, 50); }},
      {"y", [](CInstance& i) { i.SetPosition(100, 49); }},
      {"sprite", [](CInstance& i) { i.SetSpriteIndex(1); }},
      {"mask", [](CInstance& i) { i.SetMaskIndex(1); }},
      {"x scale", [](CInstance& i) { i.SetImageXScale(2); }},
      {"y scale", [](CInstance& i) { i.SetImageYScale(-1); }},
      {"angle", [](CInstance& i) { i.SetImageAngle(90); }},
      {"object", [](CInstance& i) { i.SetObject(4); }},
      {"twice", [](CInstance& i) { i.SetPosition(120, 50); i.SetImageAngle(45); }},
  };
  // Object 4 uses sprite 1, so SetObject(4) changes the box through the new object's sprite.
  data::CObject small;
  small.sprite = 1;
  res.objects[4] = small;
  for (const Case& c : cases) {
    CInstance inst(100001, 3, 100, 50, &res);
    inst.Attach(&clock);
    clock.moved_boxes = &moved;
    c.change(inst);
    // The "twice" case makes two changes yet yields a single entry: the instance's note keeps it
    // from being pushed again until ClearBoxNote.
    EXPECT_EQ(moved, std::vector<CInstance*>{&inst}) << c.what;
    // ClearBoxNote resets the note so that the next watch can record the instance again. Each case
    // works on a fresh instance and detaches it at the end.
    for (CInstance* i : moved) i->ClearBoxNote();
    moved.clear();
    clock.moved_boxes = nullptr;
    inst.Detach();
  }
  // An instance entering the list while the pass watches is noted: its box
  // may have changed while it was out (deactivated, say). So is a copy of
  // an instance noted before.
  CInstance noted(100002, 3, 100, 50, &res);
  noted.Attach(&clock);
  clock.moved_boxes = &moved;
  noted.SetPosition(0, 0);
  // The clone is made after the original was noted. Clearing the vector drops the original's
  // entry, so exactly the copy's own entry must appear when it is attached.
  std::unique_ptr<CInstance> copy = noted.Clone();
  moved.clear();
  copy->Attach(&clock);
  EXPECT_EQ(moved, std::vector<CInstance*>{copy.get()});
  // Both notes are cleared before the watch ends, leaving neither instance marked.
  noted.ClearBoxNote();
  copy->ClearBoxNote();
  clock.moved_boxes = nullptr;
}

// Image speed 0.5 over four images advances the index by 0.5 a step. It reaches 4 after 8 steps,
// wraps to 0 and reports the end. So 16 steps give two ends and leave the index at 0.
TEST_F(InstanceTest, AnimationWrapsAndSignalsTheEnd) {
  CInstance inst(100001, 3, 0, 0, &res);
  inst.SetImageSpeed(0.5);
  int ends = 0, steps_to_first_end = 0;
  for (int step = 1; step <= 16; ++step) {
    if (inst.UpdateAnimation()) {
      ++ends;
      if (!steps_to_first_end) steps_to_first_end = step;
    }
  }
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(steps_to_first_end, 8);
  EXPECT_EQ(inst.ImageIndex(), 0);

  // Index 3.5 does not fit a one-image sprite, so switching to sprite 1 brings the index back to
  // 0.
  inst.SetImageIndex(3.5);
  inst.SetSpriteIndex(1);  // a one-image sprite: the index no longer fits
  EXPECT_EQ(inst.ImageIndex(), 0);

  // SetImageSingle(2) holds image 2 by setting the image speed to 0. SetImageSingle(-1) releases
  // the hold with image speed 1.
  inst.SetImageSingle(2);
  EXPECT_EQ(inst.ImageSpeed(), 0);
  EXPECT_EQ(inst.ImageSingle(), 2);
  inst.SetImageSingle(-1);
  EXPECT_EQ(inst.ImageSpeed(), 1);
  EXPECT_EQ(inst.ImageSingle(), -1);
}

// Alarm 11 is usable while alarm 12 is ignored and reads -1. Path positions are clamped into [0,
// 1], so 1.5 becomes 1 and -2 becomes 0.
TEST_F(InstanceTest, AlarmsAndPathPositionsStayInRange) {
  CInstance inst(100001, 3, 0, 0, &res);
  inst.SetAlarm(11, 30);
  inst.SetAlarm(12, 5);
  EXPECT_EQ(inst.Alarm(11), 30);
  EXPECT_EQ(inst.Alarm(12), -1);
  inst.SetPathPosition(1.5);
  inst.SetPathPositionPrevious(-2);
  EXPECT_EQ(inst.PathPosition(), 1);
  EXPECT_EQ(inst.PathPositionPrevious(), 0);
}

// The line is 100 long with point speed 100. At path speed 25 and scale 1, each step moves 25 *
// 100 / (100 * 1) / 100 = 0.25, so the fourth step reaches 1. End action 0 then stops the path:
// index -1 and speed 0. The direction stays 0, the way of the last move.
TEST_F(InstanceTest, PathsMoveTheInstanceAndEndByTheirAction) {
  library::CPath line;
  line.Reset({{0, 0, 100}, {100, 0, 100}}, library::kStraightPath, /*closed=*/false);
  res.paths.Add(line);
  CInstance inst(100001, 3, 5, 5, &res);
  inst.StartPath(0, 25, /*end_action=*/0, 0, 1, /*relative=*/false);
  // An absolute path moves the instance from (5, 5) to the first point (0, 0) as it starts.
  EXPECT_EQ(inst.X(), 0);  // an absolute path starts at its first point
  bool ended = false;
  for (int i = 0; i < 4; ++i) ended = inst.StepPath();
  EXPECT_TRUE(ended);
  EXPECT_EQ(inst.X(), 100);
  EXPECT_EQ(inst.PathIndex(), -1);
  EXPECT_EQ(inst.Speed(), 0);
  EXPECT_EQ(inst.Direction(), 0);  // pointing along the last movement

  // Restart, running backward: wraps from below 0 to just below 1.
  CInstance back(100002, 3, 0, 0, &res);
  // Running backward, a path starts at position 1 and moves -0.3 a step: 0.7, 0.4, 0.1, then -0.2.
  // Restart (end action 1) adds 1 to that, giving 0.8, and the path keeps running.
  back.StartPath(0, -30, /*end_action=*/1, 0, 1, /*relative=*/true);
  for (int i = 0; i < 4; ++i) back.StepPath();
  EXPECT_NEAR(back.PathPosition(), 0.8, 1e-12);
  EXPECT_EQ(back.PathIndex(), 0);

  // Landing exactly on 0 while running backward counts as passing the start.
  CInstance exact(100003, 3, 0, 0, &res);
  // At -0.5 a step the position goes 0.5, then exactly 0. End action 3 counts that as passing the
  // start: the position is mirrored to 0 and the speed turns positive.
  exact.StartPath(0, -50, /*end_action=*/3, 0, 1, /*relative=*/true);
  exact.StepPath();
  exact.StepPath();
  EXPECT_EQ(exact.PathPosition(), 0);
  EXPECT_GT(exact.PathSpeed(), 0);

  // Continue: the origin shifts by the path's span.
  CInstance onward(100004, 3, 0, 0, &res);
  // At 0.6 a step the position reaches 1.2. Continuing shifts the origin by the path's span of 100
  // and the position back by 1, to 0.2, so x = 100 + 0.2 * 100 = 120.
  onward.StartPath(0, 60, /*end_action=*/2, 0, 1, /*relative=*/true);
  onward.StepPath();
  onward.StepPath();
  EXPECT_NEAR(onward.X(), 120, 1e-9);

  CInstance rejected(100005, 3, 0, 0, &res);
  // Path 7 is not in the table, so the start is refused and the index stays -1. A scale of -1 is
  // refused the same way.
  rejected.StartPath(7, 1, 0, 0, 1, false);  // no such path
  EXPECT_EQ(rejected.PathIndex(), -1);
  rejected.StartPath(0, 1, 0, 0, -1, false);  // negative scale
  EXPECT_EQ(rejected.PathIndex(), -1);
}

// The linear and potential-field movers, on a point that is free outside a
// few walls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/Motion_Potential.h"

using brixel::data::RPathPoint;
using brixel::library::AngleDifference;
using brixel::library::CPath;
using brixel::library::IMover;
using brixel::library::LinearPath;
using brixel::library::LinearStep;
using brixel::library::PotentialPath;
using brixel::library::PotentialStep;
using brixel::library::RPotentialSettings;

namespace {

// Both corners count as inside, so a wall needs x1 <= x2 and y1 <= y2 to hold any point at all.
struct Wall {
  double x1, y1, x2, y2;
};

// A mover with no size: only the point itself is checked against the walls, and the mover keeps no
// record of where it has been.
class PointMover : public IMover {
 public:
  PointMover(double x, double y, std::vector<Wall> walls = {}) : x_(x), y_(y), walls_(std::move(walls)) {}
  double X() const override { return x_; }
  double Y() const override { return y_; }
  double Direction() const override { return direction_; }
  // Wraps any angle into [0, 360): -20 gives -20 + 360 = 340, and 720 gives 0. The expected
  // directions in the cases rely on this, as in "wall ahead" expecting 340.
  void SetDirection(double d) override { direction_ = d - std::floor(d / 360) * 360; }
  void MoveTo(double x, double y) override {
    x_ = x;
    y_ = y;
  }
  // A point on a wall's edge is not free: with the wall {2, -1, 4, 1}, the point (2, 0) is
  // blocked.
  bool Free(double x, double y) override {
    for (const Wall& w : walls_)
      if (x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2) return false;
    return true;
  }

 private:
  double x_, y_, direction_ = 0;
  std::vector<Wall> walls_;
};

// The mover's start, its walls, the goal and the step size, then what one step should return and
// where the mover should stand and face afterwards.
struct StepCase {
  const char* name;
  double x, y;
  std::vector<Wall> walls;
  double xgoal, ygoal, step;
  bool reached;
  double x_after, y_after, direction_after;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class LinearSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(LinearSteps, MoveTowardsTheGoal) {
  const StepCase& c = GetParam();
  PointMover mover(c.x, c.y, c.walls);
  // One call makes at most one step. The return tells whether this step ends at the goal.
  EXPECT_EQ(LinearStep(mover, c.xgoal, c.ygoal, c.step), c.reached);
  EXPECT_DOUBLE_EQ(mover.X(), c.x_after);
  EXPECT_DOUBLE_EQ(mover.Y(), c.y_after);
  EXPECT_DOUBLE_EQ(mover.Direction(), c.direction_after);
}

// Directions use screen coordinates, where y grows downward. The goal at (0, -10) is therefore up,
// at 90, and the goal at (30, 40) lies at 360 - 53.13, about 306.87. When the goal lies within one
// step, it is reported as reached, even when that spot is forbidden; the mover then stays where it
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearSteps,
    ::testing::Values(StepCase{"at the goal", 5, 5, {}, 5, 5, 3, true, 5, 5, 0},
                      StepCase{"one step of many", 0, 0, {}, 10, 0, 3, false, 3, 0, 0},
                      StepCase{"up", 0, 0, {}, 0, -10, 4, false, 0, -4, 90},
                      StepCase{"diagonal", 0, 0, {}, 30, 40, 5, false, 3, 4, 360 - std::atan2(4, 3) * 180 / M_PI},
                      StepCase{"the last step", 0, 0, {}, -2, 0, 3, true, -2, 0, 180},
                      StepCase{"goal one pixel away and forbidden", 0, 0, {{1, -1, 2, 1}}, 1, 0, 3, true, 0, 0, 0},
                      StepCase{"blocked on the way", 0, 0, {{2, -1, 4, 1}}, 10, 0, 3, false, 0, 0, 0}));

// LinearPath steps the mover to record the points, each with speed 100, and then puts the mover
// back where it started. It must restore the mover's direction too, which is why the direction is
// set to 45 here and checked after the call.
TEST(LinearPath, RecordsTheStepsAndPutsTheMoverBack) {
  PointMover mover(0, 0);
  mover.SetDirection(45);
  CPath path;
  ASSERT_TRUE(LinearPath(mover, path, 10, 0, 3));
  EXPECT_EQ(path.Points(), (std::vector<RPathPoint>{{0, 0, 100}, {3, 0, 100}, {6, 0, 100}, {9, 0, 100},
                                                    {10, 0, 100}}));
  EXPECT_FALSE(path.Closed());
  EXPECT_EQ(mover.X(), 0);
  EXPECT_EQ(mover.Direction(), 45);

  // Stopped by a wall: the points up to it stay.
  PointMover blocked(0, 0, {{5, -1, 7, 1}});
  // The step from 3 to 6 enters the wall at 5..7. The call returns false, and the path now holds
  // only the points before the wall: the five points of the earlier search are gone.
  EXPECT_FALSE(LinearPath(blocked, path, 10, 0, 3));
  EXPECT_EQ(path.Points(), (std::vector<RPathPoint>{{0, 0, 100}, {3, 0, 100}}));

  // No step size: nothing happens.
  EXPECT_FALSE(LinearPath(mover, path, 10, 0, 0));
  EXPECT_EQ(path.PointCount(), 2);
}

// Set takes the largest turn, the spacing of the tried directions, the number of steps that must
// be free ahead, and whether to turn on the spot.
TEST(PotentialSettings, NumbersBelowOneBecomeOne) {
  RPotentialSettings settings;
  settings.Set(0.5, 0, 0, false);
  EXPECT_EQ(settings.max_rotation, 1);
  EXPECT_EQ(settings.rotation_step, 1);
  EXPECT_EQ(settings.ahead, 1);
  EXPECT_FALSE(settings.on_spot);
  settings.Set(45, 5, 2, true);
  EXPECT_EQ(settings.max_rotation, 45);
  EXPECT_EQ(settings.rotation_step, 5);
  EXPECT_EQ(settings.ahead, 2);
}

TEST(AngleDifference, GoesTheShortWayRound) {
  // Each row is two angles and their difference the short way round, always between 0 and 180: 10
  // and 350 are 20 apart, and 720 is the same as 0, so it is 30 from 30.
  const double cases[][3] = {{0, 0, 0}, {10, 350, 20}, {-90, 90, 180}, {720, 30, 30}, {200, 10, 170}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AngleDifference(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

class PotentialSteps : public ::testing::TestWithParam<StepCase> {};

// Default settings: turns of at most 30 degrees, tries 10 degrees apart,
// 3 steps ahead must be free.
TEST_P(PotentialSteps, TurnAwayFromWalls) {
  const StepCase& c = GetParam();
  PointMover mover(c.x, c.y, c.walls);
  // One potential step with the default settings, as given in the comment above the test.
  EXPECT_EQ(PotentialStep(mover, RPotentialSettings(), c.xgoal, c.ygoal, c.step), c.reached);
  EXPECT_NEAR(mover.X(), c.x_after, 1e-9);
  EXPECT_NEAR(mover.Y(), c.y_after, 1e-9);
  EXPECT_NEAR(mover.Direction(), c.direction_after, 1e-9);
}

// The goal behind: turns of 30 and 330 are both 150 degrees from the goal, and 30 is taken, so the
// mover goes up the screen. When boxed in, the mover stays put but still turns by the largest
// turn.
INSTANTIATE_TEST_SUITE_P(
    Cases, PotentialSteps,
    ::testing::Values(
        StepCase{"straight at the goal", 0, 0, {}, 100, 0, 4, false, 4, 0, 0},
        StepCase{"the last step", 0, 0, {}, 3, 0, 4, true, 3, 0, 0},
        StepCase{"last step blocked", 0, 0, {{2, -1, 4, 1}}, 3, 0, 4, true, 0, 0, 0},
        // The goal behind: the first try within 30 degrees of facing right.
        StepCase{"goal behind", 0, 0, {}, -100, 0, 2, false, 2 * std::cos(M_PI / 6), -2 * std::sin(M_PI / 6), 30},
        // A wall 8 ahead: straight on and 10 degrees either way see it within
        // 3 steps; 20 degrees right (down on the screen) clears it.
        StepCase{"wall ahead", 0, 0, {{8, -3, 14, 3}}, 100, 0, 4, false, 4 * std::cos(M_PI / 9),
                 4 * std::sin(M_PI / 9), 340},
        StepCase{"boxed in turns on the spot", 0, 0, {{-50, -50, 50, 50}}, 100, 0, 4, false, 0, 0, 30}));

// The arguments after the goal are the step size and a factor. The search gives up once the path
// grows longer than the factor times the straight distance. On success the last point is the goal
// itself, and the mover is put back at its start.
TEST(PotentialPath, GoesRoundAWallAndGivesUpWhenBoxedIn) {
  PointMover mover(0, 0, {{20, -10, 24, 10}});
  CPath path;
  ASSERT_TRUE(PotentialPath(mover, RPotentialSettings(), path, 60, 0, 2, 4));
  EXPECT_EQ(path.Points().back(), (RPathPoint{60, 0, 100}));
  for (const RPathPoint& p : path.Points()) EXPECT_TRUE(mover.Free(p.x, p.y)) << p.x << "," << p.y;
  EXPECT_EQ(mover.X(), 0);

  // Boxed in for good: the search ends.
  PointMover boxed(0, 0, {{-50, -50, 50, 50}});
  EXPECT_FALSE(PotentialPath(boxed, RPotentialSettings(), path, 100, 0, 2, 4));
  RPotentialSettings still;
  still.Set(30, 10, 3, false);
  EXPECT_FALSE(PotentialPath(boxed, still, path, 100, 0, 2, 4));

  // Too long a way: more than factor times the distance.
  PointMover walled(0, 0, {{20, -200, 24, 200}});
  // The limit is 1.5 times 60, which is 90. The wall is 400 high, so no way round it fits, and the
  // path left behind is already longer than 90.
  EXPECT_FALSE(PotentialPath(walled, RPotentialSettings(), path, 60, 0, 2, 1.5));
  EXPECT_GT(path.Length(), 90);

  // A factor of 0.5 allows only 30, less than the 60 of the straight line, so even the shortest
  // way is too long.
  EXPECT_FALSE(PotentialPath(mover, RPotentialSettings(), path, 60, 0, 2, 0.5));
}

}  // namespace

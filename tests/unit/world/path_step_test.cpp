// The path step of an instance against the plain computation: the instance
// keeps the piece of the path it is on and leaves its direction to be worked
// out when read; every value a game can see must come out bit for bit as
// the plain step gives it, whatever game code does between steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/Path_Class.h"
#include "world/Instance_Class.h"

using namespace brixel;
using library::CPath;
using library::CPathTable;
using library::RPathPoint;
using library::RPathSample;
using world::CInstance;

namespace {

// Only paths exist here. Objects and sprites are absent, so the instance has no sprite and its
// motion depends on paths alone.
class Resources : public world::IInstanceResources {
 public:
  CPathTable paths;
  const data::CObject* Object(int32_t) const override { return nullptr; }
  const data::CSprite* Sprite(int32_t) const override { return nullptr; }
  const library::CPath* Path(int32_t i) const override { return paths.Get(i); }
  uint64_t PathRevision() const override { return paths.Revision(); }
};

// The place at `position` by a walk from the first derived point.
RPathSample PlainPointAt(const CPath& path, double position) {
  // Each derived point carries its cumulative length from the first point, and d below is the
  // distance along the path.
  const std::vector<library::RDerivedPoint>& p = path.Derived();
  if (p.empty()) return {};
  const auto sample = [](const library::RDerivedPoint& q) { return RPathSample{q.x, q.y, q.speed}; };
  // One point, a path of zero length, or a position not above 0 (NaN included, through the negated
  // test) all give the first point.
  if (p.size() == 1 || path.Length() == 0 || !(position > 0)) return sample(p.front());
  if (position >= 1) return sample(p.back());
  const double d = position * path.Length();
  size_t i = 0;
  while (i < p.size() - 2 && d >= p[i + 1].length) ++i;
  // The scan stops at the last point whose cumulative length is at most d, and never past size -
  // 2, so b always exists. For lengths 0, 64, 128 and position 0.75: d = 96, i = 1 and f = (96 -
  // 64) / 64 = 0.5.
  const library::RDerivedPoint &a = p[i], &b = p[i + 1];
  // Points on top of each other make a piece of zero length; returning a avoids dividing by zero.
  if (b.length == a.length) return sample(a);
  const double f = (d - a.length) / (b.length - a.length);
  // x, y and the point speed are all interpolated linearly along the piece.
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.speed + (b.speed - a.speed) * f};
}

constexpr double kPi = 3.141592653589793;
double Radians(double degrees) { return degrees * kPi / 180.0; }
double Snapped(double v) {
  const double r = std::nearbyint(v);
  return std::fabs(v - r) < 0.0001 ? r : v;
}
// Brings any angle into [0, 360), for example -90 to 270 and 720 to 0.
double Wrap360(double degrees) { return degrees - std::floor(degrees / 360.0) * 360.0; }

// An instance's motion and path fields, stepped the plain way: every
// setter works its coupled fields out at once, every place on the path is
// looked up in the path.
struct PlainFollower {
  // Every lookup goes through the table. So edits and deletions made between steps are seen at the
  // next step.
  const CPathTable& paths;
  double x = 0, y = 0, direction = 0, speed = 0, hspeed = 0, vspeed = 0;
  double friction = 0, gravity = 0, gravity_direction = 270;
  int32_t path_index = -1, path_endaction = 0;
  double path_position = 0, path_positionprevious = 0, path_speed = 0, path_scale = 1, path_orientation = 0;
  double origin_x = 0, origin_y = 0;

  void SetPosition(double nx, double ny) {
    if (nx == x && ny == y) return;
    x = nx;
    y = ny;
  }
  // A positive direction sine gives a negative vspeed, which is why direction 270 means positive
  // vspeed. Both components are snapped.
  void ComponentsFromSpeed() {
    hspeed = Snapped(std::cos(Radians(direction)) * speed);
    vspeed = Snapped(-std::sin(Radians(direction)) * speed);
  }
  // Pure vertical motion takes 90 or 270 directly, and no motion gives 0. Otherwise atan2 is
  // mirrored because vspeed grows the other way: hspeed 3, vspeed -4 gives atan2 = -53.13 and so
  // 53.13.
  void SpeedFromComponents() {
    if (hspeed == 0) {
      direction = vspeed > 0 ? 270 : vspeed < 0 ? 90 : 0;
    } else {
      const double d = std::atan2(vspeed, hspeed) * 180.0 / kPi;
      direction = d > 0 ? 360 - d : -d;
    }
    direction = Wrap360(Snapped(direction));
    speed = Snapped(std::sqrt(hspeed * hspeed + vspeed * vspeed));
  }
  // Each setter returns early on an unchanged value, so writing the current value recomputes none
  // of the coupled fields.
  void SetDirection(double v) {
    if (v == direction) return;
    direction = Wrap360(v);
    ComponentsFromSpeed();
  }
  void SetSpeed(double v) {
    if (v == speed) return;
    speed = v;
    ComponentsFromSpeed();
  }
  void SetHSpeed(double v) {
    if (v == hspeed) return;
    hspeed = v;
    SpeedFromComponents();
  }
  void SetVSpeed(double v) {
    if (v == vspeed) return;
    vspeed = v;
    SpeedFromComponents();
  }
  // Friction acts before gravity and stops the speed at zero instead of letting it change sign. A
  // speed already at 0 is left alone. Gravity adds to the components and then recomputes speed and
  // direction from them.
  void UpdateMotion() {
    if (friction != 0) {
      const double next = speed > 0 ? speed - friction : speed + friction;
      if ((speed > 0 && next < 0) || (speed < 0 && next > 0))
        SetSpeed(0);
      else if (speed != 0)
        SetSpeed(next);
    }
    if (gravity != 0) {
      hspeed += std::cos(Radians(gravity_direction)) * gravity;
      vspeed -= std::sin(Radians(gravity_direction)) * gravity;
      SpeedFromComponents();
    }
  }
  // The index is stored before any check, so a negative index leaves everything else untouched. A
  // missing or zero-length path gives -1. The speed, position and scale are written before the
  // scale check, so a refused negative scale still leaves them set.
  void StartPath(int32_t path, double v, int32_t end_action, double orientation, double scale, bool relative) {
    path_index = path;
    if (path < 0) return;
    const CPath* p = paths.Get(path);
    if (!p || p->Length() <= 0) {
      path_index = -1;
      return;
    }
    path_speed = v;
    // A forward path starts at 0 and a backward one at 1.
    path_position = v >= 0 ? 0 : 1;
    path_positionprevious = path_position;
    path_scale = scale;
    if (scale < 0) {
      path_index = -1;
      return;
    }
    path_orientation = orientation;
    path_endaction = end_action;
    // The origin is the instance's place once any absolute jump has been made. Points are then
    // offset from the path's first point around it.
    if (!relative) {
      const RPathSample start = PlainPointAt(*p, path_position);
      SetPosition(start.x, start.y);
    }
    origin_x = x;
    origin_y = y;
  }
  // The advance is path_speed times the point speed at the old position, over 100 * scale, over
  // the length. A point speed of 100 is the plain pace. The end test and the end action run before
  // the new point is looked up.
  bool StepPath() {
    const int32_t path = path_index;
    const CPath* p = path >= 0 ? paths.Get(path) : nullptr;
    if (!p || path_speed == 0) return false;
    const double length = p->Length();
    if (length <= 0) return false;
    const double o = Radians(path_orientation);
    const double factor = PlainPointAt(*p, path_position).speed;
    path_position += path_speed * (factor / (100.0 * path_scale)) / length;
    const RPathSample start = PlainPointAt(*p, 0);
    const bool ended = path_position >= 1 || path_position <= 0;
    if (ended) EndOfPath(*p, start, o);
    const RPathSample point = PlainPointAt(*p, path_position);
    const double px = point.x - start.x, py = point.y - start.y;
    // The point's offset is rotated by the orientation and scaled before it is added to the
    // origin.
    const double c = o == 0 ? 1 : std::cos(o), s = o == 0 ? 0 : std::sin(o);
    const double nx = origin_x + (c * px + s * py) * path_scale;
    const double ny = origin_y + (c * py - s * px) * path_scale;
    // The move of this step becomes the components, and speed and direction are recomputed from
    // it. SetSpeed(0) then zeroes the components but keeps that direction. If the move snaps to
    // speed 0, SetSpeed(0) returns at once and the tiny components survive into ApplySpeed; the
    // creeping case relies on this.
    const double h = nx - x, v = ny - y;
    if (h != hspeed || v != vspeed) {
      hspeed = h;
      vspeed = v;
      SpeedFromComponents();
    }
    SetSpeed(0);
    SetPosition(nx, ny);
    return ended;
  }
  // Passing the start means going below 0, or landing exactly on 0 while running backward. Restart
  // adds or subtracts 1, for example -0.2 to 0.8. Continue moves the origin by the rotated, scaled
  // span from the first point to the last. Reverse mirrors about the bound, for example 1.2 to
  // 0.8, and flips the speed's sign. Any other action stops at position 1 with index -1.
  void EndOfPath(const CPath& p, const RPathSample& start, double o) {
    const bool passed_start = path_position < 0 || (path_position == 0 && path_speed < 0);
    switch (path_endaction) {
      case 1:
        path_position += passed_start ? 1 : -1;
        break;
      case 2: {
        const RPathSample end = PlainPointAt(p, 1);
        const double dx = end.x - start.x, dy = end.y - start.y;
        const double c = std::cos(o), s = std::sin(o);
        const double rx = (c * dx + s * dy) * path_scale, ry = (c * dy - s * dx) * path_scale;
        const double sign = passed_start ? -1 : 1;
        origin_x += sign * rx;
        origin_y += sign * ry;
        path_position -= sign;
        break;
      }
      case 3:
        if (passed_start) {
          path_position = -path_position;
          path_speed = std::fabs(path_speed);
        } else {
          path_position = 2 - path_position;
          path_speed = -std::fabs(path_speed);
        }
        break;
      default:
        path_position = 1;
        path_index = -1;
        break;
    }
  }
  void ApplySpeed() { SetPosition(x + hspeed, y + vspeed); }
};

// What game code does to the instance (or its path) before a step.
enum class Act {
  kPosition,     // path_position = value
  kSpeed,        // path_speed = value
  kOrientation,  // path_orientation = value
  kScale,        // path_scale = value
  kHSpeed,       // hspeed = value
  kDirection,    // direction = value
  kMotionSpeed,  // speed = value
  kMoveX,        // x = value
  kFriction,     // friction = value
  kGravity,      // gravity = value
  kRead,         // reads direction, speed, hspeed and vspeed
  kShiftPath,    // path_shift(path, value, -value)
  kAddPoint,     // path_add_point(path, value, value, 100)
  kReversePath,  // path_reverse(path)
  kScalePath,    // path_scale(path, value, value)
  kSmoothPath,   // path_set_kind(path, value)
  kClosePath,    // path_set_closed(path, value)
  kDeletePath,   // path_delete(path)
  kRestart,      // path_start(path, value, 1, false) again
};

// Applied before the step numbered `step`. Actions must be listed in step order, because the loop
// only ever moves forward through them.
struct Action {
  int step;
  Act act;
  double value = 0;
};

// By default a case runs a smooth closed path at speed 4, relative, restarting at its end, for 600
// steps.
struct StepCase {
  std::string name;
  std::vector<RPathPoint> points;
  int32_t kind = library::kSmoothPath;
  bool closed = true;
  double speed = 4;
  int32_t end_action = 1;
  double orientation = 0;
  double scale = 1;
  bool relative = true;
  int steps = 600;
  std::vector<Action> actions = {};
  // The motion fields are compared at steps divisible by this; in between
  // nothing reads them, so the direction of many steps stays unworked.
  int read_every = 7;
};

// Lets gtest print the case by its name in failure messages.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

// 50 points round (x, y) within 200 pixels, with speeds from 50 to 150.
std::vector<RPathPoint> Scatter(uint32_t seed, double x = 300, double y = 200) {
  // A fixed multiply-add advances the seed with unsigned wraparound. Its top 24 of 32 bits over
  // 2^24 give a value in [0, 1). Each point uses three draws, so a seed always gives the same
  // path.
  std::vector<RPathPoint> points;
  for (int i = 0; i < 50; ++i) {
    const auto next = [&] {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) / double(1 << 24);
    };
    const double px = x + next() * 200, py = y + next() * 200;
    points.push_back({px, py, 50 + next() * 100});
  }
  return points;
}

// The sides run at different point speeds, so the pace changes from piece to piece.
const std::vector<RPathPoint> kSquare = {{0, 0, 100}, {64, 0, 100}, {64, 64, 50}, {0, 64, 150}};

// Comparing bit patterns makes 0 and -0, or any difference in the last bit, count as a mismatch.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

class PathStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(PathStep, GivesWhatThePlainStepGives) {
  const StepCase& c = GetParam();
  Resources res;
  CPath path;
  path.Reset(c.points, c.kind, c.closed);
  const int32_t index = res.paths.Add(path);
  // Edits and deletions act on `index`, the first path. A path at another index keeps a lookup by
  // the wrong index from passing unnoticed.
  res.paths.Add(path);  // a second path, so that the index matters

  CInstance fast(100001, 0, 40, 30, &res);
  PlainFollower plain{res.paths};
  plain.x = 40;
  plain.y = 30;
  fast.StartPath(index, c.speed, c.end_action, c.orientation, c.scale, c.relative);
  plain.StartPath(index, c.speed, c.end_action, c.orientation, c.scale, c.relative);

  // These getters make the instance work out the direction it may have left unworked, so every
  // read is a check that it comes out the same.
  const auto same_motion = [&](int step) {
    EXPECT_EQ(Bits(fast.Direction()), Bits(plain.direction)) << "direction at step " << step;
    EXPECT_EQ(Bits(fast.Speed()), Bits(plain.speed)) << "speed at step " << step;
    EXPECT_EQ(Bits(fast.HSpeed()), Bits(plain.hspeed)) << "hspeed at step " << step;
    EXPECT_EQ(Bits(fast.VSpeed()), Bits(plain.vspeed)) << "vspeed at step " << step;
  };
  size_t next_action = 0;
  // Due actions come first. Then motion, path step and ApplySpeed run in the same order for both
  // followers, and every visible value is compared.
  for (int step = 0; step < c.steps; ++step) {
    for (; next_action < c.actions.size() && c.actions[next_action].step == step; ++next_action) {
      const Action& a = c.actions[next_action];
      switch (a.act) {
        case Act::kPosition:
          fast.SetPathPosition(a.value);
          // The plain side clamps to [0, 1], as SetPathPosition was shown to do.
          plain.path_position = std::clamp(a.value, 0.0, 1.0);
          break;
        case Act::kSpeed:
          fast.SetPathSpeed(a.value);
          plain.path_speed = a.value;
          break;
        case Act::kOrientation:
          // Orientation and scale are written straight to the fields on both sides, with no setter
          // involved.
          fast.path_orientation = plain.path_orientation = a.value;
          break;
        case Act::kScale:
          fast.path_scale = plain.path_scale = a.value;
          break;
        case Act::kHSpeed:
          fast.SetHSpeed(a.value);
          plain.SetHSpeed(a.value);
          break;
        case Act::kDirection:
          fast.SetDirection(a.value);
          plain.SetDirection(a.value);
          break;
        case Act::kMotionSpeed:
          fast.SetSpeed(a.value);
          plain.SetSpeed(a.value);
          break;
        case Act::kMoveX:
          fast.SetPosition(a.value, fast.Y());
          plain.SetPosition(a.value, plain.y);
          break;
        case Act::kFriction:
          fast.SetFriction(a.value);
          plain.friction = a.value;
          break;
        case Act::kGravity:
          fast.SetGravity(a.value);
          plain.gravity = a.value;
          break;
        // A read compares the motion right after the setters of this step, before the step itself
        // runs.
        case Act::kRead:
          same_motion(step);
          break;
        case Act::kShiftPath:
          // Path edits touch only the table. The instance has to give the same values as the plain
          // side, which reads the edited path at its next step.
          res.paths.Edit(index)->Shift(a.value, -a.value);
          break;
        case Act::kAddPoint:
          res.paths.Edit(index)->AddPoint({a.value, a.value, 100});
          break;
        case Act::kReversePath:
          res.paths.Edit(index)->Reverse();
          break;
        case Act::kScalePath:
          res.paths.Edit(index)->Scale(a.value, a.value);
          break;
        case Act::kSmoothPath:
          res.paths.Edit(index)->SetKind(static_cast<int32_t>(a.value));
          break;
        case Act::kClosePath:
          res.paths.Edit(index)->SetClosed(a.value != 0);
          break;
        case Act::kDeletePath:
          res.paths.Delete(index);
          break;
        case Act::kRestart:
          // A restart here is absolute, with end action 1, no rotation and scale 1, whatever the
          // case began with.
          fast.StartPath(index, a.value, 1, 0, 1, false);
          plain.StartPath(index, a.value, 1, 0, 1, false);
          break;
      }
    }
    fast.UpdateMotion();
    plain.UpdateMotion();
    const bool fast_ended = fast.StepPath();
    const bool plain_ended = plain.StepPath();
    fast.ApplySpeed();
    plain.ApplySpeed();
    // An assertion stops at the first step that differs, so later steps cannot bury it.
    ASSERT_EQ(fast_ended, plain_ended) << "end of path at step " << step;
    ASSERT_EQ(Bits(fast.X()), Bits(plain.x)) << "x at step " << step;
    ASSERT_EQ(Bits(fast.Y()), Bits(plain.y)) << "y at step " << step;
    ASSERT_EQ(Bits(fast.PathPosition()), Bits(plain.path_position)) << "path_position at step " << step;
    ASSERT_EQ(Bits(fast.PathSpeed()), Bits(plain.path_speed)) << "path_speed at step " << step;
    ASSERT_EQ(fast.PathIndex(), plain.path_index) << "path_index at step " << step;
    // Between reads, the instance's direction may stay unworked for many steps. The read after the
    // loop checks the state after the last step even in a case that is never read.
    if (step % c.read_every == 0) same_motion(step);
  }
  same_motion(c.steps);
}

std::vector<StepCase> Cases() {
  std::vector<StepCase> cases;
  const auto add = [&](StepCase c) { cases.push_back(std::move(c)); };
  add({.name = "smooth closed, restarting", .points = Scatter(1), .steps = 1500});
  add({.name = "smooth closed, read every step", .points = Scatter(2), .steps = 400, .read_every = 1});
  // Step 0 is still read, since 0 divides evenly; after that nothing is read until the end.
  add({.name = "smooth closed, never read until the end", .points = Scatter(3), .steps = 800, .read_every = 1 << 30});
  add({.name = "smooth open, reversing, absolute, rotated and scaled",
       .points = Scatter(4),
       .closed = false,
       .speed = 7.3,
       .end_action = 3,
       .orientation = 30,
       .scale = 1.5,
       .relative = false,
       .steps = 1500});
  add({.name = "straight closed square, backward, continuing, a quarter turn",
       .points = kSquare,
       .kind = library::kStraightPath,
       .speed = -5,
       .end_action = 2,
       .orientation = 90,
       .scale = 2,
       .steps = 300});
  add({.name = "straight open, stopping at the end",
       .points = kSquare,
       .kind = library::kStraightPath,
       .closed = false,
       .speed = 3,
       .end_action = 0,
       .relative = false,
       .steps = 100});
  add({.name = "smooth open, continuing, scaled down, odd orientation",
       .points = Scatter(5),
       .closed = false,
       .speed = 11,
       .end_action = 2,
       .orientation = -123.4,
       .scale = 0.25,
       .steps = 600});
  // Steps too small to be sure of a speed other than 0 are worked out at once.
  add({.name = "creeping", .points = kSquare, .speed = 0.0003, .steps = 200, .read_every = 13});
  // Repeated points make pieces of zero length, and a point speed of 0 sits in the middle of the
  // path.
  add({.name = "points on top of each other",
       .points = {{0, 0, 100}, {10, 0, 0}, {10, 0, 100}, {10, 0, 200}, {20, 5, 100}, {20, 5, 100}},
       .kind = library::kStraightPath,
       .speed = 1.5,
       .end_action = 3,
       .steps = 300});
  // The position is set to exactly 0 and 1, the speed is stopped and then resumed, and one
  // position changes by only 0.0000001.
  add({.name = "path variables set by game code",
       .points = Scatter(6),
       .steps = 400,
       .actions = {{20, Act::kPosition, 0.7},
                   {40, Act::kSpeed, -3},
                   {60, Act::kOrientation, 45},
                   {61, Act::kPosition, 0},
                   {80, Act::kScale, 3},
                   {100, Act::kSpeed, 12.5},
                   {130, Act::kOrientation, 0},
                   {140, Act::kPosition, 1},
                   {141, Act::kSpeed, 0},
                   {150, Act::kSpeed, 2},
                   {200, Act::kPosition, 0.25},
                   {201, Act::kPosition, 0.2500001}}});
  add({.name = "motion set by game code between steps",
       .points = Scatter(7),
       .steps = 300,
       .actions = {{10, Act::kHSpeed, 3},
                   {10, Act::kRead, 0},
                   {11, Act::kRead, 0},
                   {20, Act::kDirection, 45},
                   {20, Act::kRead, 0},
                   {30, Act::kMotionSpeed, 2},
                   {30, Act::kRead, 0},
                   {31, Act::kMotionSpeed, 0},
                   {40, Act::kMoveX, 17},
                   {50, Act::kFriction, 0.5},
                   {60, Act::kFriction, 0},
                   {70, Act::kGravity, 0.25},
                   {90, Act::kGravity, 0},
                   {100, Act::kHSpeed, 0},
                   {101, Act::kDirection, 0},
                   {101, Act::kRead, 0}},
       .read_every = 11});
  // The path is shifted, extended, reversed, scaled, switched between kinds, opened, restarted and
  // finally deleted while it is followed. After the deletion, only plain motion is set.
  add({.name = "path changed while followed",
       .points = Scatter(8),
       .steps = 500,
       .actions = {{30, Act::kShiftPath, 10},
                   {31, Act::kShiftPath, -4.5},
                   {60, Act::kAddPoint, 250},
                   {90, Act::kReversePath, 0},
                   {120, Act::kScalePath, 0.5},
                   {150, Act::kSmoothPath, library::kStraightPath},
                   {180, Act::kClosePath, 0},
                   {210, Act::kSmoothPath, library::kSmoothPath},
                   {240, Act::kRestart, 6},
                   {300, Act::kDeletePath, 0},
                   {310, Act::kHSpeed, 2}},
       .read_every = 5});
  return cases;
}

// gtest names accept only letters, digits and underscores, so every other character becomes '_'.
INSTANTIATE_TEST_SUITE_P(Cases, PathStep, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name;
  for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace

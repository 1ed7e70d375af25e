// The linear and potential-field movers; see Motion_Potential.h.
#include "library/Motion_Potential.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace brixel::library {

namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// cos and sin of right angles are a hair off 0; steps along the axes stay exact.
double Exact(double v) { return std::abs(v) < 1e-12 ? 0 : v; }

// Degrees from one point to another, 0 right and 90 up, in [0, 360).
double DirectionTo(double x1, double y1, double x2, double y2) {
  // Room y grows downwards, so y1 - y2 makes up positive: from (0, 0) to (0, -10), atan2(10, 0)
  // gives 90; to (-10, 0) it gives 180.
  const double degrees = std::atan2(y1 - y2, x2 - x1) * 180 / std::numbers::pi;
  // atan2 answers in (-180, 180]; a negative answer is moved up a turn, so from (0, 0) to (0, 10)
  // the -90 becomes 270.
  return degrees < 0 ? degrees + 360 : degrees;
}

// The defaulted equality lets the path forms tell a step that did not move the mover.
struct RPlace {
  double x, y;
  bool operator==(const RPlace&) const = default;
};

// y is subtracted because y grows downwards; direction 90, distance 5 from (0, 0) gives exactly
// (0, -5) thanks to Exact.
RPlace Ahead(double x, double y, double degrees, double distance) {
  return {x + Exact(std::cos(Radians(degrees))) * distance, y - Exact(std::sin(Radians(degrees))) * distance};
}

// Remembers where the mover stood and which way it faced, and puts it back.
class CSavedPlace {
 public:
  // The place is taken when the object is made and put back by the destructor, so the path forms
  // restore the mover on every return after they create it.
  explicit CSavedPlace(IMover& mover) : mover_(mover), x_(mover.X()), y_(mover.Y()), direction_(mover.Direction()) {}
  ~CSavedPlace() {
    mover_.MoveTo(x_, y_);
    mover_.SetDirection(direction_);
  }

 private:
  IMover& mover_;
  double x_, y_, direction_;
};

// A path under construction: straight, open, all points at speed 100.
class CPlannedPath {
 public:
  // The first point adds no length; each later one adds its straight distance from the point
  // before.
  void Add(double x, double y) {
    if (!points_.empty()) length_ += std::hypot(x - points_.back().x, y - points_.back().y);
    points_.push_back({x, y, 100});
  }
  double Length() const { return length_; }
  // The points are moved out, so this is called once, at the end of a search.
  void StoreIn(CPath& path) { path.Reset(std::move(points_), kStraightPath, /*closed=*/false); }

 private:
  std::vector<RPathPoint> points_;
  double length_ = 0;
};

}  // namespace

// Keeping rotation_step at 1 or more makes the turn loop of PotentialStep end, and keeping
// max_rotation at 1 or more keeps the boxed-in count of PotentialPath finite.
void RPotentialSettings::Set(double rotation, double step, double look_ahead, bool spot) {
  max_rotation = std::max(rotation, 1.0);
  rotation_step = std::max(step, 1.0);
  ahead = std::max(look_ahead, 1.0);
  on_spot = spot;
}

// Both directions are first brought into [0, 360); 350 and 10 differ by 340, folded to 20. Inputs
// outside the range, as PotentialStep produces, are fine.
double AngleDifference(double a, double b) {
  const auto turn = [](double d) {
    d = std::fmod(d, 360);
    return d < 0 ? d + 360 : d;
  };
  const double difference = std::abs(turn(a) - turn(b));
  return difference > 180 ? 360 - difference : difference;
}

bool LinearStep(IMover& mover, double xgoal, double ygoal, double step_size) {
  const double x = mover.X(), y = mover.Y();
  if (x == xgoal && y == ygoal) return true;
  const double distance = std::hypot(xgoal - x, ygoal - y);
  const bool reached = distance <= step_size;
  const RPlace next = reached ? RPlace{xgoal, ygoal}
                              : RPlace{x + step_size * (xgoal - x) / distance, y + step_size * (ygoal - y) / distance};
  // A blocked step changes neither place nor direction; LinearPath sees no move and stops.
  if (mover.Free(next.x, next.y)) {
    mover.SetDirection(DirectionTo(x, y, next.x, next.y));
    mover.MoveTo(next.x, next.y);
  }
  return reached;
}

bool PotentialStep(IMover& mover, const RPotentialSettings& settings, double xgoal, double ygoal, double step_size) {
  const double x = mover.X(), y = mover.Y();
  if (x == xgoal && y == ygoal) return true;
  if (std::hypot(xgoal - x, ygoal - y) <= step_size) {
    if (mover.Free(xgoal, ygoal)) {
      mover.SetDirection(DirectionTo(x, y, xgoal, ygoal));
      mover.MoveTo(xgoal, ygoal);
    }
    return true;
  }
  const double goal_direction = DirectionTo(x, y, xgoal, ygoal);
  // Straight at the goal first, then turning away from it further and
  // further, right before left.
  for (double turn = 0; turn < 180; turn += settings.rotation_step) {
    for (const double direction : {goal_direction - turn, goal_direction + turn}) {
      // With the default 30, only directions within 30 degrees of where the mover now faces are
      // tried.
      if (AngleDifference(direction, mover.Direction()) > settings.max_rotation) continue;
      // The place step_size × ahead away must be free before the step itself: step 4 and ahead 3
      // check 12 pixels out.
      const RPlace far = Ahead(x, y, direction, step_size * settings.ahead);
      if (!mover.Free(far.x, far.y)) continue;
      const RPlace next = Ahead(x, y, direction, step_size);
      if (!mover.Free(next.x, next.y)) continue;
      mover.SetDirection(direction);
      mover.MoveTo(next.x, next.y);
      return false;
    }
  }
  // The direction is not brought into [0, 360) here.
  if (settings.on_spot) mover.SetDirection(mover.Direction() + settings.max_rotation);
  return false;
}

bool LinearPath(IMover& mover, CPath& path, double xgoal, double ygoal, double step_size) {
  // The negated test also turns away NaN; the path is then left as it was.
  if (!(step_size > 0)) return false;
  const CSavedPlace saved(mover);
  CPlannedPath planned;
  planned.Add(mover.X(), mover.Y());
  bool reached = false;
  for (int step = 0; step < kMaxPlannedSteps; ++step) {
    const RPlace before{mover.X(), mover.Y()};
    if (LinearStep(mover, xgoal, ygoal, step_size)) {
      reached = true;
      break;
    }
    // A step that did not move would repeat the same outcome every time.
    if (RPlace{mover.X(), mover.Y()} == before) break;
    planned.Add(mover.X(), mover.Y());
  }
  // A step that reaches the goal is not recorded in the loop, so the goal is added here as the
  // last point.
  if (reached) planned.Add(xgoal, ygoal);
  planned.StoreIn(path);
  return reached;
}

bool PotentialPath(IMover& mover, const RPotentialSettings& settings, CPath& path, double xgoal, double ygoal,
                   double step_size, double factor) {
  if (!(factor >= 1) || !(step_size > 0)) return false;
  // Factor 2 and a goal 100 away give up once the path is longer than 200.
  const double limit = factor * std::hypot(xgoal - mover.X(), ygoal - mover.Y());
  // Boxed in for a whole turn on the spot (or, without turning, for one
  // step), the mover stays boxed in for good.
  const int boxed_in_limit = settings.on_spot ? static_cast<int>(std::ceil(360 / settings.max_rotation)) + 1 : 1;
  const CSavedPlace saved(mover);
  CPlannedPath planned;
  planned.Add(mover.X(), mover.Y());
  bool reached = false;
  int boxed_in = 0;
  for (int step = 0; step < kMaxPlannedSteps; ++step) {
    const RPlace before{mover.X(), mover.Y()};
    if (PotentialStep(mover, settings, xgoal, ygoal, step_size)) {
      reached = true;
      break;
    }
    // A point is added even when the mover stood still, so turning on the spot repeats points.
    planned.Add(mover.X(), mover.Y());
    if (planned.Length() > limit) break;
    boxed_in = RPlace{mover.X(), mover.Y()} == before ? boxed_in + 1 : 0;
    // With on_spot and max_rotation 30, the limit is ceil(12) + 1 = 13 steps in place.
    if (boxed_in >= boxed_in_limit) break;
  }
  if (reached) planned.Add(xgoal, ygoal);
  planned.StoreIn(path);
  return reached;
}

}  // namespace brixel::library

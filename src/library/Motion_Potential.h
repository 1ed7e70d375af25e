// The step-by-step movers of motion planning: the linear mover walks
// straight at the goal, the potential-field mover turns away from what is in
// its way by at most a few degrees a step. Each moves an instance one step
// towards a goal; the path forms run the steps from the instance's place
// until the goal is reached or the search gives up, record the places in a
// path and put the instance back where it was.
//
// The movers see the instance through IMover, so the world decides what
// "free" means (the place tests against solid instances, all instances or
// the instances of one object).
#pragma once

#include "library/Path_Class.h"

namespace brixel::library {

class IMover {
 public:
  virtual ~IMover() = default;
  virtual double X() const = 0;
  virtual double Y() const = 0;
  virtual double Direction() const = 0;
  virtual void SetDirection(double degrees) = 0;
  virtual void MoveTo(double x, double y) = 0;
  // Would the instance, placed at (x, y), be free?
  virtual bool Free(double x, double y) = 0;
};

// The settings of the potential-field mover, shared by the whole game.
struct RPotentialSettings {
  double max_rotation = 30;  // degrees a step may turn at most
  double rotation_step = 10;  // degrees between the directions tried
  double ahead = 3;           // how many steps ahead must be free too
  bool on_spot = true;        // turn on the spot when no direction is free

  // Numbers below 1 are stored as 1.
  void Set(double max_rotation, double rotation_step, double ahead, bool on_spot);
};

// A path search gives up after this many steps, so a tiny step size or a
// mover boxed in for good cannot hang the game.
constexpr int kMaxPlannedSteps = 1000000;

// One step towards the goal; true when the goal is reached (also when the
// last step to it is blocked).
bool LinearStep(IMover& mover, double xgoal, double ygoal, double step_size);
bool PotentialStep(IMover& mover, const RPotentialSettings& settings, double xgoal, double ygoal, double step_size);

// The steps from the mover's place to the goal as a straight open path;
// true when the goal was reached. A failed search leaves the points up to
// the failure in the path. The mover ends where it started.
bool LinearPath(IMover& mover, CPath& path, double xgoal, double ygoal, double step_size);
// Gives up once the path is longer than `factor` times the distance to the
// goal, or when the mover stays boxed in for a whole turn.
bool PotentialPath(IMover& mover, const RPotentialSettings& settings, CPath& path, double xgoal, double ygoal,
                   double step_size, double factor);

// The difference of two directions in degrees, 0 … 180.
double AngleDifference(double a, double b);

}  // namespace brixel::library

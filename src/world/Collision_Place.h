// Placement tests: the calling instance put at a position for the length of
// a test and back again, and asked whether it meets anything there. The
// motion functions and the motion planners move instances by them.
#pragma once

#include "world/Instance_Class.h"

namespace brixel::world {

class CWorld;

// What a placement test counts as in the way.
enum class Against { kSolid, kAll };

// Runs `test` with `self` placed at (x, y), then puts it back.
template <class Test>
auto PlacedAt(CInstance& self, double x, double y, Test test) {
  const double old_x = self.X(), old_y = self.Y();
  self.SetPosition(x, y);
  const auto result = test();
  self.SetPosition(old_x, old_y);
  return result;
}

// The first instance of the room's main list that self, where it stands,
// collides with (solid ones only, or any).
CInstance* FirstMeeting(const CWorld& world, CInstance& self, Against against);
// Does self meet nothing in the way where it stands, or at (x, y)?
bool FreeHere(const CWorld& world, CInstance& self, Against against);
bool FreeAt(const CWorld& world, CInstance& self, double x, double y, Against against);

}  // namespace brixel::world

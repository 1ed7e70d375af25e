// Placement tests; see Collision_Place.h.
#include "world/Collision_Place.h"

#include "world/Collision_Main.h"
#include "world/World_Main.h"

namespace brixel::world {

// Scans the room's main list in order and returns the first precise hit, or null; InstancesCollide
// never matches self with itself, so self needs no skip.
CInstance* FirstMeeting(const CWorld& world, CInstance& self, Against against) {
  const CRoomInstances& room = world.Room()->instances;
  for (int32_t p = 0; p < room.Count(); ++p) {
    CInstance* i = room.At(p);
    if (against == Against::kSolid && !i->solid) continue;
    if (InstancesCollide(world.resources, *i, self, Precision::kPrecise)) return i;
  }
  return nullptr;
}

bool FreeHere(const CWorld& world, CInstance& self, Against against) {
  return FirstMeeting(world, self, against) == nullptr;
}

// PlacedAt restores the old position after the test, so self ends where it began.
bool FreeAt(const CWorld& world, CInstance& self, double x, double y, Against against) {
  return PlacedAt(self, x, y, [&] { return FreeHere(world, self, against); });
}

}  // namespace brixel::world

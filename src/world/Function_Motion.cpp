// The motion, placement and collision functions of the game language: they
// move the calling instance with respect to the others and ask where
// instances are. Placement tests put the instance at the asked position for
// the length of the test and back again; all tests go through
// Collision_Main.
#include <cmath>
#include <limits>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "world/Collision_Main.h"
#include "world/Collision_Place.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

using code::RFunctionCall;

constexpr double kPi = 3.14159265358979323846;
// The step count used when a move's maxdist is 0 or less.
constexpr int32_t kUnboundedSteps = 1000;
// distance_to_object answers this when no other instance is selected.
constexpr double kFarAway = 1000000;

// Each handler needs a running game in a room and, where it moves or places
// the caller, a calling instance; without them it does nothing.
template <void (*Body)(RFunctionCall&, CWorld&)>
void InRoom(RFunctionCall& call) {
  if (call.runtime.world && call.runtime.world->Room()) Body(call, *call.runtime.world);
}
template <void (*Body)(RFunctionCall&, CWorld&, CInstance&)>
void WithSelf(RFunctionCall& call) {
  if (call.runtime.world && call.runtime.world->Room() && Self(call)) Body(call, *call.runtime.world, *Self(call));
}

// An argument read as a flag is true at 0.5 and above.
bool Flag(const RFunctionCall& call, int32_t i) { return call.Real(i) >= 0.5; }

// cos and sin of right angles are a hair off 0; unit steps stay exact.
double Exact(double v) { return std::abs(v) < 1e-12 ? 0 : v; }
// Cos(90) gives 0 instead of about 6e-17, so a step in direction 90 in MoveContact is exactly (0,
// -1).
double Cos(double degrees) { return Exact(std::cos(degrees * kPi / 180)); }
double Sin(double degrees) { return Exact(std::sin(degrees * kPi / 180)); }

// --- Selection without copies, for tests that change nothing -------------------

// The first live instance `selector` stands for that `test` accepts.
template <class Test>
CInstance* FindSelected(const CWorld& world, const RFunctionCall& call, int32_t selector, Test test) {
  // An instance is taken only if it is present, not marked and accepted by the test; marked
  // instances are passed over by every search in this file.
  const auto take = [&](CInstance* i) { return i && !i->marked && test(*i); };
  const CRoomInstances& room = world.Room()->instances;
  // self and other are each a single candidate, tested directly.
  if (selector == kSelf) return take(Self(call)) ? Self(call) : nullptr;
  if (selector == kOther) return take(Other(call)) ? Other(call) : nullptr;
  // kAll scans the room in position order and stops at the first accepted instance.
  if (selector == kAll) {
    for (int32_t p = 0; p < room.Count(); ++p)
      if (take(room.At(p))) return room.At(p);
  } else if (selector >= kFirstInstanceId) {
    CInstance* i = room.FindById(selector);
    return take(i) ? i : nullptr;
  } else if (selector >= 0) {
    for (CInstance* i : room.OfFamily(selector))
      if (take(i)) return i;
  }
  return nullptr;
}

// Visits every live selected instance.
template <class Visit>
void EachSelected(const CWorld& world, const RFunctionCall& call, int32_t selector, Visit visit) {
  // The test always answers false, so the search never stops early and reaches every selected
  // instance.
  FindSelected(world, call, selector, [&](CInstance& i) {
    visit(i);
    return false;
  });
}

int32_t IdOf(const CInstance* i) { return i ? i->id : kNoone; }

// --- Placement ------------------------------------------------------------------

CInstance* PlaceMeeting(const CWorld& world, const RFunctionCall& call, CInstance& self) {
  // PlacedAt holds self at the asked point while the search runs; the third argument selects the
  // instances tested, with precise collision.
  return PlacedAt(self, call.Real(0), call.Real(1), [&] {
    return FindSelected(world, call, call.Int(2),
                        [&](CInstance& i) { return InstancesCollide(world.resources, i, self, Precision::kPrecise); });
  });
}

void PlaceFree(RFunctionCall& call, CWorld& world, CInstance& self) {
  // place_free tests only against solids; place_empty below tests against all instances.
  call.result = FreeAt(world, self, call.Real(0), call.Real(1), Against::kSolid) ? 1 : 0;
}
void PlaceEmpty(RFunctionCall& call, CWorld& world, CInstance& self) {
  call.result = FreeAt(world, self, call.Real(0), call.Real(1), Against::kAll) ? 1 : 0;
}
void PlaceMeetingFn(RFunctionCall& call, CWorld& world, CInstance& self) {
  call.result = PlaceMeeting(world, call, self) ? 1 : 0;
}
void InstancePlace(RFunctionCall& call, CWorld& world, CInstance& self) {
  call.result = IdOf(PlaceMeeting(world, call, self));
}

// Is (x, y) a multiple of the snaps? A snap below 1 places no condition.
bool OnGrid(double value, double snap) { return snap < 1 || std::fmod(value, snap) == 0; }
void PlaceSnapped(RFunctionCall& call, CWorld&, CInstance& self) {
  // With x = 48 and snap 16, fmod gives 0 and that axis passes; a snap of 0.5 passes whatever the
  // position.
  call.result = OnGrid(self.X(), call.Real(0)) && OnGrid(self.Y(), call.Real(1)) ? 1 : 0;
}

// --- Points and shapes ------------------------------------------------------------

CInstance* InstanceAt(const CWorld& world, const RFunctionCall& call, double x, double y, int32_t selector) {
  return FindSelected(world, call, selector, [&](CInstance& i) {
    return InstanceContainsPoint(world.resources, i, x, y, Precision::kPrecise);
  });
}

void InstancePosition(RFunctionCall& call, CWorld& world) {
  call.result = IdOf(InstanceAt(world, call, call.Real(0), call.Real(1), call.Int(2)));
}
void PositionMeeting(RFunctionCall& call, CWorld& world) {
  call.result = InstanceAt(world, call, call.Real(0), call.Real(1), call.Int(2)) ? 1 : 0;
}
void PositionEmpty(RFunctionCall& call, CWorld& world) {
  // Always tests against all instances; no third argument is read.
  call.result = InstanceAt(world, call, call.Real(0), call.Real(1), kAll) ? 0 : 1;
}

// The instances at the point, taken before any event runs.
std::vector<CInstance*> InstancesAt(const CWorld& world, const RFunctionCall& call, double x, double y) {
  std::vector<CInstance*> found;
  EachSelected(world, call, kAll, [&](CInstance& i) {
    if (InstanceContainsPoint(world.resources, i, x, y, Precision::kPrecise)) found.push_back(&i);
  });
  return found;
}

void PositionDestroy(RFunctionCall& call, CWorld& world) {
  // Destroying one instance can run events that mark later ones in the list, so each is checked
  // again before it is destroyed.
  for (CInstance* i : InstancesAt(world, call, call.Real(0), call.Real(1)))
    if (!i->marked) world.DestroyInstance(*i);
}

void PositionChange(RFunctionCall& call, CWorld& world) {
  const int32_t object = call.Int(2);
  // An unknown object is reported before any instance changes.
  if (!world.game.objects.Exists(object)) {
    call.Error("Asking to change into non-existing object: " + std::to_string(object));
    return;
  }
  for (CInstance* i : InstancesAt(world, call, call.Real(0), call.Real(1)))
    if (!i->marked) world.ChangeInstance(*i, object, Flag(call, 3));
}

// collision_*(shape..., obj, prec, notme): the first selected instance that
// meets the shape, skipping self when notme.
template <class Meets>
void CollisionWith(RFunctionCall& call, CWorld& world, int32_t first_flag, Meets meets) {
  // The three trailing arguments start at first_flag: object, precise flag, notme.
  // collision_point(x, y, obj, prec, notme) passes 2; the shapes given by four numbers pass 4.
  // Without the precise flag only boxes are compared.
  const Precision precision = Flag(call, first_flag + 1) ? Precision::kPrecise : Precision::kBox;
  const bool notme = Flag(call, first_flag + 2);
  call.result = IdOf(FindSelected(world, call, call.Int(first_flag), [&](CInstance& i) {
    return !(notme && &i == Self(call)) && meets(i, precision);
  }));
}

void CollisionPoint(RFunctionCall& call, CWorld& world) {
  CollisionWith(call, world, 2, [&](const CInstance& i, Precision p) {
    return InstanceContainsPoint(world.resources, i, call.Real(0), call.Real(1), p);
  });
}
void CollisionRectangle(RFunctionCall& call, CWorld& world) {
  CollisionWith(call, world, 4, [&](const CInstance& i, Precision p) {
    return InstanceMeetsRectangle(world.resources, i, call.Real(0), call.Real(1), call.Real(2), call.Real(3), p);
  });
}
void CollisionCircle(RFunctionCall& call, CWorld& world) {
  // The circle is tested as the ellipse in its bounding square. With x = 10, y = 10 and r = -4,
  // the radius becomes 4 and the square runs from (6, 6) to (14, 14).
  const double x = call.Real(0), y = call.Real(1), r = std::abs(call.Real(2));
  CollisionWith(call, world, 3, [&](const CInstance& i, Precision p) {
    return InstanceMeetsEllipse(world.resources, i, x - r, y - r, x + r, y + r, p);
  });
}
void CollisionEllipse(RFunctionCall& call, CWorld& world) {
  CollisionWith(call, world, 4, [&](const CInstance& i, Precision p) {
    return InstanceMeetsEllipse(world.resources, i, call.Real(0), call.Real(1), call.Real(2), call.Real(3), p);
  });
}
void CollisionLine(RFunctionCall& call, CWorld& world) {
  CollisionWith(call, world, 4, [&](const CInstance& i, Precision p) {
    return InstanceMeetsLine(world.resources, i, call.Real(0), call.Real(1), call.Real(2), call.Real(3), p);
  });
}

// --- Motion -------------------------------------------------------------------------

void MotionSet(RFunctionCall& call, CWorld&, CInstance& self) {
  self.SetDirection(call.Real(0));
  self.SetSpeed(call.Real(1));
}
void MotionAdd(RFunctionCall& call, CWorld&, CInstance& self) { self.AddMotion(call.Real(0), call.Real(1)); }

void MoveTowardsPoint(RFunctionCall& call, CWorld&, CInstance& self) {
  // The speed components are set to the whole offset to the point, which gives the direction; the
  // third argument then sets the speed.
  self.SetHSpeed(call.Real(0) - self.X());
  self.SetVSpeed(call.Real(1) - self.Y());
  self.SetSpeed(call.Real(2));
}

// maxdist 0 or less means the most unit steps a move may take.
int32_t StepLimit(double maxdist) { return maxdist <= 0 ? kUnboundedSteps : code::RoundToInt32(maxdist); }

// Unit steps in `direction` while the next position is free.
void MoveContact(const CWorld& world, CInstance& self, double direction, double maxdist, Against against) {
  // A maxdist of -1 gives 1000 steps; a positive maxdist is rounded to a whole count.
  const int32_t n = StepLimit(maxdist);
  // dy is the negated sine, so direction 90 steps toward smaller y: (0, -1).
  const double dx = Cos(direction), dy = -Sin(direction);
  // A caller that already overlaps does not move at all.
  if (!FreeHere(world, self, against)) return;
  for (int32_t k = 0; k < n; ++k) {
    const double x = self.X() + dx, y = self.Y() + dy;
    // The move stops before the first blocked step, so self always ends in a free position.
    if (!FreeAt(world, self, x, y, against)) return;
    self.SetPosition(x, y);
  }
}

// Unit steps in `direction` until self stands free.
void MoveOutside(const CWorld& world, CInstance& self, double direction, double maxdist, Against against) {
  const int32_t n = StepLimit(maxdist);
  const double dx = Cos(direction), dy = -Sin(direction);
  // The loop moves before it tests; after n steps without finding freedom, self stays wherever the
  // last step left it.
  if (FreeHere(world, self, against)) return;
  for (int32_t k = 0; k < n; ++k) {
    self.SetPosition(self.X() + dx, self.Y() + dy);
    if (FreeHere(world, self, against)) return;
  }
}

template <Against against>
void MoveContactFn(RFunctionCall& call, CWorld& world, CInstance& self) {
  MoveContact(world, self, call.Real(0), call.Real(1), against);
}
template <Against against>
void MoveOutsideFn(RFunctionCall& call, CWorld& world, CInstance& self) {
  MoveOutside(world, self, call.Real(0), call.Real(1), against);
}
void MoveContactSolidOrOutside(RFunctionCall& call, CWorld& world, CInstance& self) {
  // move_contact takes no distance: when free it moves up to contact, and when stuck in a solid it
  // moves out, both bounded at 1000 steps.
  if (FreeHere(world, self, Against::kSolid))
    MoveContact(world, self, call.Real(0), -1, Against::kSolid);
  else
    MoveOutside(world, self, call.Real(0), -1, Against::kSolid);
}

// Turning away from the direction in steps of 10 degrees on both sides; the
// new direction mirrors the two first free ones about the old.
void BounceAdvanced(const CWorld& world, CInstance& self, Against against, bool collided) {
  // The direction rounded to the nearest 10 degrees; 47 becomes 50.
  const double a0 = 10 * std::nearbyint(self.Direction() / 10);
  const double x = self.X(), y = self.Y(), speed = self.Speed();
  // Tests the position one speed-length along direction a from the current spot.
  const auto free_towards = [&](double a) { return FreeAt(world, self, x + Cos(a) * speed, y - Sin(a) * speed, against); };
  double a1 = a0, a2 = a0;
  // a1 turns to lower angles and a2 to higher ones, at most 35 tries each, and any blocked try
  // counts as a collision. From a0 = 0 with -10 and 10 both free, the new direction is -10 + 10 +
  // 180 - 0 = 180; with a1 = -20 and a2 = 60 it is 220.
  for (int32_t k = 0; k < 35; ++k) {
    a1 -= 10;
    if (free_towards(a1)) break;
    collided = true;
  }
  for (int32_t k = 0; k < 35; ++k) {
    a2 += 10;
    if (free_towards(a2)) break;
    collided = true;
  }
  // Without any collision the direction is left alone.
  if (collided) self.SetDirection(a1 + a2 + 180 - a0);
}

void BounceSimple(const CWorld& world, CInstance& self, Against against) {
  const double x = self.X(), y = self.Y(), hs = self.HSpeed(), vs = self.VSpeed();
  const bool h = !FreeAt(world, self, x + hs, y, against);
  const bool v = !FreeAt(world, self, x, y + vs, against);
  // The three tests cover a horizontal move, a vertical move and the diagonal, each one speed step
  // from the current spot.
  const bool d = !FreeAt(world, self, x + hs, y + vs, against);
  // Blocked both ways, or only on the diagonal (the tip of a block).
  const bool both = (h && v) || (!h && !v && d);
  if (both) {
    self.SetHSpeed(-hs);
    self.SetVSpeed(-vs);
  } else if (h) {
    self.SetHSpeed(-hs);
  } else if (v) {
    self.SetVSpeed(-vs);
  }
}

void Bounce(CWorld& world, CInstance& self, bool advanced, Against against) {
  bool collided = false;
  // A caller already in collision first goes back to its previous position, and that counts as a
  // collision for the advanced bounce.
  if (!FreeHere(world, self, against)) {
    self.SetPosition(self.XPrevious(), self.YPrevious());
    collided = true;
  }
  if (advanced)
    BounceAdvanced(world, self, against, collided);
  else
    BounceSimple(world, self, against);
}

template <Against against>
void MoveBounceFn(RFunctionCall& call, CWorld& world, CInstance& self) {
  // The first argument chooses the advanced bounce.
  Bounce(world, self, Flag(call, 0), against);
}
void MoveBounceEither(RFunctionCall& call, CWorld& world, CInstance& self) {
  // The second argument chooses all instances rather than solids only.
  Bounce(world, self, Flag(call, 0), Flag(call, 1) ? Against::kAll : Against::kSolid);
}

// One coordinate wrapped around [-margin, size + margin].
double Wrapped(double v, double size, double margin) {
  // In a room 640 wide with margin 0, -5 becomes 635 and 650 becomes 10. Each side shifts the
  // value only once, so a value more than a full span out stays outside.
  if (v < -margin) v += size + 2 * margin;
  if (v > size + margin) v -= size + 2 * margin;
  return v;
}

void MoveWrap(RFunctionCall& call, CWorld& world, CInstance& self) {
  const data::CRoom& room = world.Room()->settings;
  const double margin = call.Real(2);
  // Arguments 0 and 1 choose the axes to wrap; argument 2 is the margin beyond the room edges.
  if (Flag(call, 0)) self.SetPosition(Wrapped(self.X(), room.width, margin), self.Y());
  if (Flag(call, 1)) self.SetPosition(self.X(), Wrapped(self.Y(), room.height, margin));
}

// Rounded to the nearest multiple of the snap; a snap below 1 leaves it.
double Snap(double v, double snap) { return snap < 1 ? v : std::nearbyint(v / snap) * snap; }
void MoveSnap(RFunctionCall& call, CWorld&, CInstance& self) {
  // With snap 10, x = 27 becomes 30 and x = 23 becomes 20.
  self.SetPosition(Snap(self.X(), call.Real(0)), Snap(self.Y(), call.Real(1)));
}

// Up to 100 random places in the room, rounded down to the snaps, narrowed so
// the box stays inside; the first free one is taken.
void MoveRandom(RFunctionCall& call, CWorld& world, CInstance& self) {
  const data::CRoom& room = world.Room()->settings;
  const double hsnap = call.Real(0), vsnap = call.Real(1);
  double x1 = 0, y1 = 0, x2 = room.width, y2 = room.height;
  const RBoundingBox& box = self.BoundingBox();
  // With a bounding box, the range is narrowed by the box's distance from the position. At x = 100
  // with box left 92 and right 107 in a room 640 wide, x runs from 8 to 632, where the box spans
  // 624 to 639.
  if (box.left != kNoBoundingBox || box.right != kNoBoundingBox) {
    x1 = self.X() - box.left;
    x2 = room.width - (box.right + 1 - self.X());
    y1 = self.Y() - box.top;
    y2 = room.height - (box.bottom + 1 - self.Y());
  }
  // Unlike move_snap, positions here round down to the snap.
  const auto snapped = [](double v, double snap) { return snap >= 1 ? std::floor(v / snap) * snap : v; };
  // After 100 blocked tries the instance stays where it was.
  for (int32_t attempt = 0; attempt < 100; ++attempt) {
    const double x = snapped(x1 + code::RandomReal(call.runtime) * (x2 - x1), hsnap);
    const double y = snapped(y1 + code::RandomReal(call.runtime) * (y2 - y1), vsnap);
    if (FreeAt(world, self, x, y, Against::kSolid)) {
      self.SetPosition(x, y);
      return;
    }
  }
}

void PathStart(RFunctionCall& call, CWorld&, CInstance& self) {
  // The path, speed and end action come from the first three arguments; orientation and scale keep
  // the instance's current values, and the fourth argument is passed negated.
  self.StartPath(call.Int(0), call.Real(1), call.Int(2), self.path_orientation, self.path_scale, !Flag(call, 3));
}
void PathEnd(RFunctionCall&, CWorld&, CInstance& self) { self.EndPath(); }

// --- Distances and finding instances -----------------------------------------------

// How far a coordinate lies outside [low, high]; 0 inside.
double Outside(double v, double low, double high) { return v < low ? low - v : v > high ? v - high : 0; }

void DistanceToPoint(RFunctionCall& call, CWorld&, CInstance& self) {
  const RBoundingBox& box = self.BoundingBox();
  // The distance from the point to the caller's box, 0 inside it. With box left 10, right 20, top
  // 10, bottom 20 and the point (25, 24), this is hypot(5, 4), about 6.4.
  call.result = std::hypot(Outside(call.Real(0), box.left, box.right), Outside(call.Real(1), box.top, box.bottom));
}

// The gap between two boxes: 0 along an axis where they overlap.
double BoxGap(const RBoundingBox& a, const RBoundingBox& b) {
  // Boxes where one ends at right 10 and the other starts at left 13 are 3 apart along x; spans
  // that overlap add nothing.
  const double dx = a.right < b.left ? b.left - a.right : a.left > b.right ? a.left - b.right : 0;
  const double dy = a.bottom < b.top ? b.top - a.bottom : a.top > b.bottom ? a.top - b.bottom : 0;
  return std::sqrt(dx * dx + dy * dy);
}

void DistanceToObject(RFunctionCall& call, CWorld& world, CInstance& self) {
  double best = kFarAway;
  EachSelected(world, call, call.Int(0), [&](CInstance& i) {
    // The caller is skipped, so with no other instance selected the result stays kFarAway.
    if (&i != &self) best = std::min(best, BoxGap(self.BoundingBox(), i.BoundingBox()));
  });
  call.result = best;
}

// The selected instance whose position is nearest to (or furthest from) the
// point; ties keep the earlier instance.
enum class Extreme { kNearest, kFurthest };
template <Extreme extreme>
void InstanceExtreme(RFunctionCall& call, CWorld& world) {
  const double x = call.Real(0), y = call.Real(1);
  // Squared distances are compared, since they keep the same order. Furthest starts at -1, so even
  // an instance at distance 0 is found; nearest starts at 1e10, so an instance more than 1e5 away
  // is never found.
  double best = extreme == Extreme::kNearest ? 1e10 : -1;
  const CInstance* found = nullptr;
  EachSelected(world, call, call.Int(2), [&](CInstance& i) {
    const double d = (x - i.X()) * (x - i.X()) + (y - i.Y()) * (y - i.Y());
    if (extreme == Extreme::kNearest ? d < best : d > best) {
      best = d;
      found = &i;
    }
  });
  call.result = IdOf(found);
}

void InstanceFind(RFunctionCall& call, CWorld& world) {
  // left counts down as instances are visited: instance_find(obj, 2) accepts the third, since the
  // test sees 2, then 1, then 0.
  int32_t left = call.Int(1);
  const int32_t selector = call.Int(0);
  CInstance* found = nullptr;
  // A negative count, self or other gives noone.
  if (left >= 0 && selector != kSelf && selector != kOther)
    found = FindSelected(world, call, selector, [&](CInstance&) { return left-- == 0; });
  call.result = IdOf(found);
}

// --- Activation by region ----------------------------------------------------------

// Does the instance lie (partly) in the region? An instance without a box
// counts by its position.
bool InRegion(const CInstance& i, double left, double top, double width, double height) {
  const RBoundingBox& box = i.BoundingBox();
  // A box equal to the default counts by position, inside the half-open region.
  if (box == RBoundingBox()) return i.X() >= left && i.X() < left + width && i.Y() >= top && i.Y() < top + height;
  // Box edges are inclusive, hence the + 1: in a region starting at x = 100, a box ending at 99 is
  // outside and one ending at 100 is inside.
  return box.right + 1 > left && box.left < left + width && box.bottom + 1 > top && box.top < top + height;
}

void InstanceDeactivateRegion(RFunctionCall& call, CWorld& world) {
  CRoomInstances& room = world.Room()->instances;
  // The fifth argument picks instances inside the region or outside it; the sixth keeps the caller
  // active.
  const bool inside = Flag(call, 4), notme = Flag(call, 5);
  for (int32_t p = 0; p < room.Count(); ++p) {
    CInstance* i = room.At(p);
    if (notme && i == Self(call)) continue;
    if (InRegion(*i, call.Real(0), call.Real(1), call.Real(2), call.Real(3)) == inside) i->deactivated = true;
  }
  // The flags take effect only through ApplyDeactivation, after the whole scan.
  room.ApplyDeactivation();
}

void InstanceActivateRegion(RFunctionCall& call, CWorld& world) {
  CRoomInstances& room = world.Room()->instances;
  const bool inside = Flag(call, 4);
  for (const auto& i : room.Deactivated())
    if (InRegion(*i, call.Real(0), call.Real(1), call.Real(2), call.Real(3)) == inside) i->deactivated = false;
  room.ApplyDeactivation();
}

// Functions that move or ask about the caller go through WithSelf; the rest go through InRoom and
// work without a caller.
constexpr code::RFunctionHandler kMotion[] = {
    {"motion_set", WithSelf<MotionSet>},
    {"motion_add", WithSelf<MotionAdd>},
    {"move_towards_point", WithSelf<MoveTowardsPoint>},
    {"move_contact_solid", WithSelf<MoveContactFn<Against::kSolid>>},
    {"move_contact_all", WithSelf<MoveContactFn<Against::kAll>>},
    {"move_outside_solid", WithSelf<MoveOutsideFn<Against::kSolid>>},
    {"move_outside_all", WithSelf<MoveOutsideFn<Against::kAll>>},
    {"move_contact", WithSelf<MoveContactSolidOrOutside>},
    {"move_bounce_solid", WithSelf<MoveBounceFn<Against::kSolid>>},
    {"move_bounce_all", WithSelf<MoveBounceFn<Against::kAll>>},
    {"move_bounce", WithSelf<MoveBounceEither>},
    {"move_wrap", WithSelf<MoveWrap>},
    {"move_snap", WithSelf<MoveSnap>},
    {"move_random", WithSelf<MoveRandom>},
    {"place_free", WithSelf<PlaceFree>},
    {"place_empty", WithSelf<PlaceEmpty>},
    {"place_meeting", WithSelf<PlaceMeetingFn>},
    {"place_snapped", WithSelf<PlaceSnapped>},
    {"instance_place", WithSelf<InstancePlace>},
    {"instance_position", InRoom<InstancePosition>},
    {"position_meeting", InRoom<PositionMeeting>},
    {"position_empty", InRoom<PositionEmpty>},
    {"position_destroy", InRoom<PositionDestroy>},
    {"position_change", InRoom<PositionChange>},
    {"collision_point", InRoom<CollisionPoint>},
    {"collision_rectangle", InRoom<CollisionRectangle>},
    {"collision_circle", InRoom<CollisionCircle>},
    {"collision_ellipse", InRoom<CollisionEllipse>},
    {"collision_line", InRoom<CollisionLine>},
    {"distance_to_point", WithSelf<DistanceToPoint>},
    {"distance_to_object", WithSelf<DistanceToObject>},
    {"instance_nearest", InRoom<InstanceExtreme<Extreme::kNearest>>},
    {"instance_furthest", InRoom<InstanceExtreme<Extreme::kFurthest>>},
    {"instance_find", InRoom<InstanceFind>},
    {"instance_deactivate_region", InRoom<InstanceDeactivateRegion>},
    {"instance_activate_region", InRoom<InstanceActivateRegion>},
    {"path_start", WithSelf<PathStart>},
    {"path_end", WithSelf<PathEnd>},
};

}  // namespace

}  // namespace brixel::world

namespace brixel::code {

std::span<const RFunctionHandler> MotionHandlers() { return world::kMotion; }

}  // namespace brixel::code

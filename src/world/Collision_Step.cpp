// The collision pass with its grid broad phase.
#include "world/Collision_Step.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/Platform_Stop.h"
#include "world/Collision_Main.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

// A uniform grid of the instances of one object, by bounding box. Entries are
// positions in the instance list; an instance spanning many cells goes to a
// list that every query returns instead.
//
// While the grid lives, the room's instances note in its log whenever their
// box changes (RStepClock::moved_boxes), so that a query after an event
// re-enters only those: the pass costs what the instances and the events
// do, not the instances times the events.
class CGrid {
 public:
  CGrid(const std::vector<CInstance*>& instances, RStepClock& clock)
      : instances_(instances), clock_(clock), watching_before_(clock.moved_boxes) {
    boxes_.resize(instances.size());
    positions_.reserve(instances.size());
    for (size_t p = 0; p < instances.size(); ++p) {
      positions_.emplace(instances[p], static_cast<int32_t>(p));
      Enter(static_cast<int32_t>(p));
    }
    clock_.moved_boxes = &moved_;
  }
  ~CGrid() {
    for (CInstance* instance : moved_) instance->ClearBoxNote();
    clock_.moved_boxes = watching_before_;
  }
  CGrid(const CGrid&) = delete;
  CGrid& operator=(const CGrid&) = delete;

  // Positions after `after` of the instances whose box may meet `box`, ascending.
  void Candidates(const RBoundingBox& box, int32_t after, std::vector<int32_t>& out) {
    Refresh();
    Collect(box, after, out);
  }

 private:
  // Re-enters the instances of the grid whose box changed since it last looked.
  void Refresh() {
    for (CInstance* instance : moved_) {
      instance->ClearBoxNote();
      const auto found = positions_.find(instance);
      if (found == positions_.end()) continue;
      const int32_t p = found->second;
      if (instance->BoundingBox() == boxes_[static_cast<size_t>(p)]) continue;
      Leave(p);
      Enter(p);
    }
    moved_.clear();
  }

  void Collect(const RBoundingBox& box, int32_t after, std::vector<int32_t>& out) const {
    out.clear();
    const Cells c = CellsOf(box);
    if (c.Count() > kMaxCells) {
      for (int32_t p = after + 1; p < static_cast<int32_t>(instances_.size()); ++p) out.push_back(p);
      return;
    }
    const auto take = [&](const std::vector<int32_t>& list) {
      for (int32_t p : list)
        if (p > after) out.push_back(p);
    };
    take(large_);
    for (int64_t x = c.x1; x <= c.x2; ++x)
      for (int64_t y = c.y1; y <= c.y2; ++y) {
        auto it = cells_.find(Key(x, y));
        if (it != cells_.end()) take(it->second);
      }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  static constexpr int64_t kCellShift = 6;  // cells of 64 pixels
  static constexpr int64_t kMaxCells = 64;

  struct Cells {
    int64_t x1, y1, x2, y2;
    int64_t Count() const { return (x2 - x1 + 1) * (y2 - y1 + 1); }
  };
  // A box reaches one pixel beyond its right and bottom edges in the box
  // test, so the cells cover that pixel too.
  static Cells CellsOf(const RBoundingBox& b) {
    return {int64_t{b.left} >> kCellShift, int64_t{b.top} >> kCellShift, (int64_t{b.right} + 1) >> kCellShift,
            (int64_t{b.bottom} + 1) >> kCellShift};
  }
  static int64_t Key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xFFFFFFFF); }

  void Enter(int32_t p) {
    boxes_[static_cast<size_t>(p)] = instances_[static_cast<size_t>(p)]->BoundingBox();
    const Cells c = CellsOf(boxes_[static_cast<size_t>(p)]);
    if (c.Count() > kMaxCells) {
      large_.push_back(p);
      return;
    }
    for (int64_t x = c.x1; x <= c.x2; ++x)
      for (int64_t y = c.y1; y <= c.y2; ++y) cells_[Key(x, y)].push_back(p);
  }

  void Leave(int32_t p) {
    const auto drop = [p](std::vector<int32_t>& list) { list.erase(std::remove(list.begin(), list.end(), p), list.end()); };
    const Cells c = CellsOf(boxes_[static_cast<size_t>(p)]);
    if (c.Count() > kMaxCells) {
      drop(large_);
      return;
    }
    for (int64_t x = c.x1; x <= c.x2; ++x)
      for (int64_t y = c.y1; y <= c.y2; ++y) drop(cells_[Key(x, y)]);
  }

  const std::vector<CInstance*>& instances_;
  RStepClock& clock_;
  std::vector<CInstance*>* watching_before_;
  std::unordered_map<const CInstance*, int32_t> positions_;
  std::vector<RBoundingBox> boxes_;
  std::unordered_map<int64_t, std::vector<int32_t>> cells_;
  std::vector<int32_t> large_;
  std::vector<CInstance*> moved_;
};

// Still an instance of `object` in the room: events may have destroyed,
// deactivated or changed it since the pass began.
bool Takes(const CInstance& instance, int32_t object) {
  return !instance.marked && !instance.deactivated && instance.object_index == object;
}

void MoveBack(CInstance& instance) {
  instance.SetPosition(instance.XPrevious(), instance.YPrevious());
  instance.SetPathPosition(instance.PathPositionPrevious());
}

void MoveOn(CInstance& instance) {
  instance.StepPath();
  instance.ApplySpeed();
}

// One colliding pair: solid ones go back, both events run, and solid ones
// move again by their (possibly changed) motion if that is free.
void Collide(CWorld& world, CInstance& a, CInstance& b) {
  if (a.solid || b.solid) {
    MoveBack(a);
    MoveBack(b);
  }
  world.PerformEvent(&a, &b, kCollisionEvent, b.object_index);
  world.PerformEvent(&b, &a, kCollisionEvent, a.object_index);
  if (!(a.solid || b.solid)) return;
  MoveOn(a);
  MoveOn(b);
  if (InstancesCollide(world.resources, a, b, Precision::kPrecise)) {
    MoveBack(a);
    MoveBack(b);
  }
}

// The instances of object `first` against those of `second`, each pair once.
void CollidePair(CWorld& world, int32_t first, int32_t second) {
  CRoomInstances& room = world.Room()->instances;
  const std::vector<CInstance*> as = room.OfObject(first);
  const std::vector<CInstance*> bs = first == second ? as : room.OfObject(second);
  if (as.empty() || bs.empty()) return;
  CGrid grid(bs, room.Clock());
  std::vector<int32_t> candidates;
  for (size_t pa = 0; pa < as.size(); ++pa) {
    CInstance& a = *as[pa];
    if (!Takes(a, first)) continue;
    int32_t after = first == second ? static_cast<int32_t>(pa) : -1;
    size_t next = 0;
    bool query = true;
    while (!world.RequestPending() && !a.marked) {
      if (platform::StopRequested()) return;
      if (query) {
        grid.Candidates(a.BoundingBox(), after, candidates);
        next = 0;
        query = false;
      }
      if (next == candidates.size()) break;
      after = candidates[next++];
      CInstance& b = *bs[static_cast<size_t>(after)];
      if (!Takes(b, second) || !InstancesCollide(world.resources, a, b, Precision::kPrecise)) continue;
      Collide(world, a, b);
      query = true;
    }
    if (world.RequestPending()) return;
  }
}

}  // namespace

void StepCollisions(CWorld& world) {
  if (!world.Room()) return;
  for (const auto& [first, second] : world.event_lists.CollisionPairs()) {
    if (world.RequestPending() || platform::StopRequested()) return;
    CollidePair(world, first, second);
  }
}

}  // namespace brixel::world

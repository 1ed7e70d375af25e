// CRoomInstances: the instances of the live room, in the views the step
// needs: the main list (also the drawing order), the deactivated list, and
// per-object indexes of the instances of exactly one object and of an object
// with its descendants.
//
// Destroyed instances stay in the lists, marked, until RemoveDestroyed at the
// end of the step; every selection skips them. Instances are owned here and
// freed on removal, so a pointer to an instance stays valid for the step.
//
// It also keeps what lets the game loop's passes skip the instances that
// need nothing: the step clock its instances follow (previous positions and
// the animation of instances without a sprite wait until read, motion is
// skipped while everything stands still), the instances the animation
// moment visits, and the instances that may draw something.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "world/Instance_Class.h"

namespace brixel::world {

// The selector values that are not object indices or instance ids.
enum Selector : int32_t { kSelf = -1, kOther = -2, kAll = -3, kNoone = -4, kGlobal = -5, kLocal = -7 };
constexpr int32_t kFirstInstanceId = 100000;

class CRoomInstances {
 public:
  explicit CRoomInstances(const IInstanceResources* resources) : resources_(resources) {}
  CRoomInstances(const CRoomInstances&) = delete;
  CRoomInstances& operator=(const CRoomInstances&) = delete;

  // Creates an instance with the given id and enters it in every list; no
  // event is performed.
  CInstance& Add(int32_t id, int32_t object_index, double x, double y);
  // Takes an instance made elsewhere (a carried persistent instance).
  CInstance& Adopt(std::unique_ptr<CInstance> instance);

  // Frees the destroyed instances and closes the gaps; the indexes follow.
  void RemoveDestroyed();
  // Stable sort by depth, greatest first, only when some instance is out of
  // order (an instance moves forward only past smaller depths).
  void SortByDepth();
  // Moves marked instances to the deactivated list and unmarked ones back,
  // each list keeping its relative order.
  void ApplyDeactivation();
  // Takes every instance out (persistent ones leaving the room, room end).
  std::vector<std::unique_ptr<CInstance>> TakeAll();

  int32_t Count() const { return static_cast<int32_t>(main_.size()); }
  CInstance* At(int32_t position) const { return main_[static_cast<size_t>(position)].get(); }
  const std::vector<std::unique_ptr<CInstance>>& Deactivated() const { return deactivated_; }

  // The live (not destroyed) instance with this id in the main list.
  CInstance* FindById(int32_t id) const;
  // The instances of exactly this object, and of it with its descendants,
  // destroyed ones included (callers skip them).
  const std::vector<CInstance*>& OfObject(int32_t object_index) const;
  const std::vector<CInstance*>& OfFamily(int32_t object_index) const;

  // Calls `visit` for every live instance a selector value stands for: -1
  // self, -2 other, -3 all, an object index (with descendants), an id. The
  // set is taken before the first call, so instances created meanwhile are
  // not visited; instances destroyed meanwhile are skipped.
  void Select(int32_t selector, CInstance* self, CInstance* other, const std::function<void(CInstance&)>& visit) const;

  // Enters every instance in the indexes again (after an object's parent changed).
  void RebuildIndexes();

  // --- The game loop's passes.
  // A step begins: every instance's previous position becomes the one it has.
  void BeginStep() { ++clock_->step; }
  // The clock the instances of the main list follow.
  RStepClock& Clock() { return *clock_; }
  // The instances the animation moment must visit, in list order, while no
  // object has an "Animation End" event: those with a sprite. The others
  // are animated lazily from now on, by the clock's animation moments.
  const std::vector<CInstance*>& AnimatedInstances();
  // Some object has an "Animation End" event: every instance is animated by
  // the pass again, those animated lazily settled first.
  void AnimateEagerly();
  // The drawing moment: destroyed instances removed and the list sorted by
  // depth, as RemoveDestroyed and SortByDepth do, checked in one pass that
  // also notes the positions of the instances that may draw something:
  // visible, and with a sprite or of an object in `draw_objects`
  // (ascending: the objects with a draw event; `draw_objects_key` changes
  // whenever they may have). The pass is skipped when the list, the objects
  // and every instance's depth, visibility, sprite and destroyed mark are
  // as the last one left them.
  void PrepareDrawing(const std::vector<int32_t>& draw_objects, uint64_t draw_objects_key, uint64_t stamp);
  // Those positions, in list order, while the list has not changed and the
  // caller's `stamp` (a count of the events performed) is the one given to
  // PrepareDrawing; else null, and every instance must be looked at.
  const std::vector<int32_t>* DrawnPositions(uint64_t stamp) const {
    return drawn_revision_ == revision_ && drawn_stamp_ == stamp ? &drawn_ : nullptr;
  }

 private:
  void Enter(CInstance& instance);
  void GrowIndexes(size_t objects);
  bool MayDraw(const CInstance& instance, const std::vector<int32_t>& draw_objects) const;
  void NoteDrawn(const std::vector<int32_t>& draw_objects);

  const IInstanceResources* resources_;
  std::vector<std::unique_ptr<CInstance>> main_;
  std::vector<std::unique_ptr<CInstance>> deactivated_;
  std::vector<std::vector<CInstance*>> exact_;
  std::vector<std::vector<CInstance*>> family_;
  // On the heap, so that the instances' pointer to it outlives a move.
  std::unique_ptr<RStepClock> clock_ = std::make_unique<RStepClock>();
  // Changes whenever the main list does (instances in or out, reordered).
  uint64_t revision_ = 1;
  std::vector<CInstance*> animated_;
  uint64_t animated_revision_ = 0;
  bool lazy_animation_ = false;  // instances without a sprite may be animated lazily
  std::vector<int32_t> drawn_;
  uint64_t drawn_revision_ = 0;
  uint64_t drawn_objects_key_ = 0;
  uint64_t drawn_stamp_ = 0;
};

}  // namespace brixel::world

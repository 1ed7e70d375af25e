// CRoomInstances: the instances of the live room, in the views the step
// needs: the main list (also the drawing order), the deactivated list, and
// per-object indexes of the instances of exactly one object and of an object
// with its descendants.
//
// Destroyed instances stay in the lists, marked, until RemoveDestroyed at the
// end of the step; every selection skips them. Instances are owned here and
// freed on removal, so a pointer to an instance stays valid for the step.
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

 private:
  void Enter(CInstance& instance);
  void GrowIndexes(size_t objects);

  const IInstanceResources* resources_;
  std::vector<std::unique_ptr<CInstance>> main_;
  std::vector<std::unique_ptr<CInstance>> deactivated_;
  std::vector<std::vector<CInstance*>> exact_;
  std::vector<std::vector<CInstance*>> family_;
};

}  // namespace brixel::world

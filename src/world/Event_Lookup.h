// Finding the event an instance of an object performs, with inheritance:
// an object without the event (or with an empty one) takes its parent's.
// Collision events also apply to collisions with the children of the object
// they name. And the names of events, for error messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/Event_Class.h"
#include "data/Object_Class.h"

namespace brixel::world {

constexpr int32_t kCollisionEvent = 4;
constexpr int32_t kTimeLineEventType = 100000;

using ObjectTable = std::function<const data::CObject*(int32_t index)>;

struct FoundEvent {
  const data::CEvent* event = nullptr;
  int32_t object = -1;  // where it was found: the object or an ancestor
  explicit operator bool() const { return event != nullptr; }
};

// The event (kind, number) for an instance of `object`, or nothing.
FoundEvent FindEvent(const ObjectTable& objects, int32_t object, int32_t kind, int32_t number);

// For every event kind and sub-number, the objects that have the event
// directly or by inheritance, in increasing order; and the pairs of objects
// (i <= j) where either has a collision event with the other. Built at game
// start so that the step visits only the instances that can react.
class CEventLists {
 public:
  CEventLists() = default;
  CEventLists(const ObjectTable& objects, int32_t object_count, int32_t trigger_count);

  // Empty for a kind or number without a list (a key code above 128, say).
  const std::vector<int32_t>& Objects(int32_t kind, int32_t number) const;
  // FindEvent as it stood when the lists were built, without walking the
  // ancestors again: true with `found` (maybe nothing) where the lists cover
  // the kind, number and object; false elsewhere (collision events, numbers
  // without a list, objects added since), where the caller must look it up.
  // The lists are built again whenever an event or a parent changes.
  bool Find(int32_t kind, int32_t number, int32_t object, FoundEvent& found) const;
  const std::vector<std::pair<int32_t, int32_t>>& CollisionPairs() const { return pairs_; }

  // The highest sub-number with a list, per kind (-1: kinds without lists).
  static int32_t LastNumber(int32_t kind, int32_t trigger_count);

 private:
  std::vector<std::vector<std::vector<int32_t>>> lists_;  // [kind][number]
  std::vector<std::vector<std::vector<FoundEvent>>> found_;  // [kind][number], beside lists_
  int32_t object_count_ = 0;
  std::vector<std::pair<int32_t, int32_t>> pairs_;
};

// "Create Event", "Alarm Event for alarm 3", "Keyboard Event for <Left> Key"...
// `object_name` and `trigger_name` give the names for collision and trigger
// events ("<Deleted>" for a trigger that no longer exists).
std::string EventName(int32_t kind, int32_t number, const std::function<std::string(int32_t)>& object_name,
                      const std::function<std::string(int32_t)>& trigger_name);
std::string KeyName(int32_t key);

}  // namespace brixel::world

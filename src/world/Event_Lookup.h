// Finding the event an instance of an object performs, with inheritance:
// an object without the event (or with an empty one) takes its parent's.
// Collision events also apply to collisions with the children of the object
// they name. And the names of events, for error messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

// "Create Event", "Alarm Event for alarm 3", "Keyboard Event for <Left> Key"...
// `object_name` and `trigger_name` give the names for collision and trigger
// events ("<Deleted>" for a trigger that no longer exists).
std::string EventName(int32_t kind, int32_t number, const std::function<std::string(int32_t)>& object_name,
                      const std::function<std::string(int32_t)>& trigger_name);
std::string KeyName(int32_t key);

}  // namespace brixel::world

// Event lookup with inheritance and event names; see Event_Lookup.h.
#include "world/Event_Lookup.h"

#include <algorithm>
#include <vector>

namespace brixel::world {

namespace {

// Walks from `object` up its parents; stops at a missing parent or when the
// chain loops back on itself (damaged data), found by a second walker that
// follows at half the speed. Called for every event performed: it allocates
// nothing, and a loop costs a few times its length, not a fixed large bound.
template <class Visit>
void WalkAncestors(const ObjectTable& objects, int32_t object, Visit&& visit) {
  int32_t slow = object;
  for (int32_t steps = 0; object >= 0; ++steps) {
    const data::CObject* record = objects(object);
    if (!record) return;
    if (visit(object, *record)) return;
    object = record->parent;
    if (steps % 2 == 1) slow = objects(slow)->parent;  // visited already, so present
    if (object == slow) return;
  }
}

FoundEvent FindDirect(const ObjectTable& objects, int32_t object, int32_t kind, int32_t number) {
  FoundEvent found;
  WalkAncestors(objects, object, [&](int32_t index, const data::CObject& record) {
    const data::CEvent* event = record.FindEvent(kind, number);
    if (!event || event->actions.empty()) return false;
    found = {event, index};
    return true;
  });
  return found;
}

}  // namespace

FoundEvent FindEvent(const ObjectTable& objects, int32_t object, int32_t kind, int32_t number) {
  FoundEvent found = FindDirect(objects, object, kind, number);
  if (found || kind != kCollisionEvent || !objects(number)) return found;
  // A collision event with a parent object applies to its children.
  bool first = true;
  WalkAncestors(objects, number, [&](int32_t ancestor, const data::CObject&) {
    if (first) {  // the other object itself was tried above
      first = false;
      return false;
    }
    found = FindDirect(objects, object, kind, ancestor);
    return static_cast<bool>(found);
  });
  return found;
}

int32_t CEventLists::LastNumber(int32_t kind, int32_t trigger_count) {
  switch (kind) {
    case 0: case 1: case 8: return 0;         // create, destroy, draw
    case 2: return 12;                        // alarms
    case 3: return 16;                        // step
    case 5: case 6: case 7: case 9: case 10: return 128;
    case 11: return trigger_count - 1;
    default: return -1;                       // collisions use the pair list
  }
}

// Each object's chain is walked once: every event held along it enters the
// object in that event's list, and a collision event naming object t makes
// pairs with t and every object whose chain holds t (its descendants). The
// cost follows the events and pairs there are, not objects times events.
CEventLists::CEventLists(const ObjectTable& objects, int32_t object_count, int32_t trigger_count) {
  lists_.resize(data::kEventKindCount);
  found_.resize(data::kEventKindCount);
  for (int32_t kind = 0; kind < data::kEventKindCount; ++kind) {
    lists_[kind].resize(static_cast<size_t>(LastNumber(kind, trigger_count) + 1));
    found_[kind].resize(lists_[kind].size());
  }
  object_count_ = std::max(object_count, 0);
  const size_t count = static_cast<size_t>(std::max(object_count, 0));
  std::vector<std::vector<int32_t>> descendants(count);  // t: the objects whose chain holds t
  std::vector<std::vector<int32_t>> targets(count);      // o: the objects its collision events name
  for (int32_t o = 0; o < object_count; ++o) {
    if (!objects(o)) continue;
    WalkAncestors(objects, o, [&](int32_t ancestor, const data::CObject& record) {
      if (ancestor < object_count) descendants[static_cast<size_t>(ancestor)].push_back(o);
      for (int32_t kind = 0; kind < data::kEventKindCount; ++kind) {
        for (const auto& [number, event] : record.events[kind]) {
          if (event.actions.empty()) continue;
          if (kind == kCollisionEvent) {
            targets[static_cast<size_t>(o)].push_back(number);
          } else if (number >= 0 && number < static_cast<int32_t>(lists_[kind].size())) {
            std::vector<int32_t>& list = lists_[kind][static_cast<size_t>(number)];
            if (list.empty() || list.back() != o) {  // an ancestor may hold it again
              // The walk goes up from o: the first holder is the one FindEvent finds.
              list.push_back(o);
              found_[kind][static_cast<size_t>(number)].push_back({&event, ancestor});
            }
          }
        }
      }
      return false;
    });
  }
  for (int32_t i = 0; i < object_count; ++i) {
    for (const int32_t t : targets[static_cast<size_t>(i)]) {
      if (t < 0 || t >= object_count) continue;
      for (const int32_t j : descendants[static_cast<size_t>(t)]) pairs_.emplace_back(std::min(i, j), std::max(i, j));
    }
  }
  std::sort(pairs_.begin(), pairs_.end());
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
}

const std::vector<int32_t>& CEventLists::Objects(int32_t kind, int32_t number) const {
  static const std::vector<int32_t> kNone;
  if (kind < 0 || kind >= static_cast<int32_t>(lists_.size()) || number < 0 ||
      number >= static_cast<int32_t>(lists_[kind].size()))
    return kNone;
  return lists_[kind][number];
}

bool CEventLists::Find(int32_t kind, int32_t number, int32_t object, FoundEvent& found) const {
  if (kind == kCollisionEvent || kind < 0 || kind >= static_cast<int32_t>(lists_.size()) || number < 0 ||
      number >= static_cast<int32_t>(lists_[kind].size()) || object < 0 || object >= object_count_)
    return false;
  const std::vector<int32_t>& list = lists_[kind][number];
  const auto at = std::lower_bound(list.begin(), list.end(), object);
  found = at != list.end() && *at == object ? found_[kind][number][static_cast<size_t>(at - list.begin())]
                                            : FoundEvent();
  return true;
}

std::string KeyName(int32_t key) {
  switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
  }
  if (key >= 48 && key <= 57) return std::string(1, static_cast<char>(key)) + "-key";
  if (key >= 65 && key <= 90) return std::string(1, static_cast<char>(key)) + "-key";
  if (key >= 96 && key <= 105) return "Keypad " + std::to_string(key - 96);
  if (key >= 112 && key <= 123) return std::string("F").append(std::to_string(key - 111));
  return "<unknown>";
}

namespace {

std::string MouseEventName(int32_t n) {
  static const char* const kButtons[] = {"Left", "Right", "Middle"};
  if (n >= 0 && n <= 2) return std::string(kButtons[n]) + " Button";
  if (n == 3) return "No Button";
  if (n >= 4 && n <= 6) return std::string(kButtons[n - 4]) + " Pressed";
  if (n >= 7 && n <= 9) return std::string(kButtons[n - 7]) + " Released";
  if (n == 10) return "Mouse Enter";
  if (n == 11) return "Mouse Leave";
  static const char* const kDirections[] = {"Left", "Right", "Up", "Down"};
  for (int32_t stick = 1; stick <= 2; ++stick) {
    const int32_t base = stick == 1 ? 16 : 31;
    const std::string name = "Joystick " + std::to_string(stick) + " ";
    if (n >= base && n < base + 4) return name + kDirections[n - base];
    if (n >= base + 5 && n < base + 13) return name + "Button " + std::to_string(n - base - 4);
  }
  if (n >= 50 && n <= 52) return std::string("Glob ") + kButtons[n - 50] + " Button";
  if (n >= 53 && n <= 55) return std::string("Glob ") + kButtons[n - 53] + " Pressed";
  if (n >= 56 && n <= 58) return std::string("Glob ") + kButtons[n - 56] + " Released";
  if (n == 60) return "Mouse Wheel Up";
  if (n == 61) return "Mouse Wheel Down";
  return "<unknown>";
}

std::string OtherEventName(int32_t n) {
  static const char* const kNames[] = {"Outside Room",      "Intersect Boundary", "Game Start",    "Game End",
                                       "Room Start",        "Room End",           "No More Lives", "Animation End",
                                       "End Of Path",       "No More Health"};
  if (n >= 0 && n <= 9) return kNames[n];
  if (n >= 10 && n <= 25) return "User Defined " + std::to_string(n - 10);
  if (n == 30) return "Close Button";
  if (n >= 40 && n <= 47) return "Outside View " + std::to_string(n - 40);
  if (n >= 50 && n <= 57) return "Boundary View " + std::to_string(n - 50);
  return "<unknown>";
}

}  // namespace

std::string EventName(int32_t kind, int32_t number, const std::function<std::string(int32_t)>& object_name,
                      const std::function<std::string(int32_t)>& trigger_name) {
  switch (kind) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: return "Alarm Event for alarm " + std::to_string(number);
    case 3: return std::string(number == 1 ? "Begin" : number == 2 ? "End" : "") + " Step Event";
    case 4: return "Collision Event with object " + object_name(number);
    case 5: return "Keyboard Event for " + KeyName(number) + " Key";
    case 6: return "Mouse Event for " + MouseEventName(number);
    case 7: return "Other Event: " + OtherEventName(number);
    case 8: return "Draw Event";
    case 9: return "Key Press Event for " + KeyName(number) + " Key";
    case 10: return "Key Release Event for " + KeyName(number) + " Key";
    case 11: return "Trigger Event: " + trigger_name(number);
    default: return "<Unknown Event>";
  }
}

}  // namespace brixel::world

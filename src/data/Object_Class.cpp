// The event table of an object; see Object_Class.h.
#include "data/Object_Class.h"

namespace brixel::data {

namespace {
bool ValidSlot(int32_t kind, int32_t number) { return kind >= 0 && kind < kEventKindCount && number >= 0; }
}  // namespace

CEvent* CObject::Event(int32_t kind, int32_t number) {
  if (!ValidSlot(kind, number)) return nullptr;
  // Map operator[] inserts a default event when the number is missing, so a new number above the
  // highest raises EventCount to number + 1.
  return &events[kind][number];
}

const CEvent* CObject::FindEvent(int32_t kind, int32_t number) const {
  static const CEvent kEmpty;
  if (!ValidSlot(kind, number) || number >= EventCount(kind)) return nullptr;
  auto it = events[kind].find(number);
  return it != events[kind].end() ? &it->second : &kEmpty;
}

int64_t CObject::EventCount(int32_t kind) const {
  if (kind < 0 || kind >= kEventKindCount || events[kind].empty()) return 0;
  // The map is ordered, so its last key is the highest: stored numbers 0 and 5 give 6. The int64
  // result keeps INT32_MAX + 1 from overflowing.
  return static_cast<int64_t>(events[kind].rbegin()->first) + 1;
}

}  // namespace brixel::data

// Objects: the sprite, flags, depth, parent and mask their instances start
// with, and their events, twelve kinds each indexed by event number.
//
// An object's event table behaves as twelve arrays that grow on demand: the
// events of kind k are numbered 0 .. EventCount(k) - 1, and a number below the
// count that was never stored is an empty event. Only the stored events are
// held, so a far-off number (a collision with object 90000) costs one entry.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "data/Event_Class.h"
#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kObjectVersion = 430;
constexpr int32_t kEventKindCount = 12;

enum class EventKind : int32_t {
  kCreate = 0,
  kDestroy = 1,
  kAlarm = 2,
  kStep = 3,
  kCollision = 4,
  kKeyboard = 5,
  kMouse = 6,
  kOther = 7,
  kDraw = 8,
  kKeyPress = 9,
  kKeyRelease = 10,
  kTrigger = 11,
};

class CObject {
 public:
  using EventList = std::map<int32_t, CEvent>;

  int32_t sprite = -1;
  bool solid = false;
  bool visible = true;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  std::array<EventList, kEventKindCount> events;

  // Event [kind][number], created (with the slots below it) when missing;
  // nothing for a kind outside 0..11 or a negative number.
  CEvent* Event(int32_t kind, int32_t number);
  // The event, an empty one for an unstored number below the count, else nothing.
  const CEvent* FindEvent(int32_t kind, int32_t number) const;
  // One more than the highest event number of the kind.
  int64_t EventCount(int32_t kind) const;

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kObjectVersion)) return false;
    io.Int(sprite);
    io.Bool(solid);
    io.Bool(visible);
    io.Int(depth);
    io.Bool(persistent);
    io.Int(parent);
    io.Int(mask);
    int32_t last_kind = kEventKindCount - 1;
    io.Int(last_kind);
    if (last_kind >= kEventKindCount) return false;
    for (int32_t kind = 0; kind <= last_kind; ++kind)
      if (!TransferEventList(io, events[kind])) return false;
    return true;
  }
  bool operator==(const CObject&) const = default;

 private:
  // Pairs (number, event) ended by a number below 0.
  template <class IO>
  static bool TransferEventList(IO& io, EventList& list) {
    if constexpr (IO::kReading) {
      for (;;) {
        int32_t number = 0;
        io.Int(number);
        if (number < 0) return true;
        CEvent event;
        if (!event.Transfer(io)) return false;
        list[number] = std::move(event);
      }
    } else {
      for (auto& [number, event] : list) {
        int32_t n = number;
        io.Int(n);
        event.Transfer(io);
      }
      int32_t end = -1;
      io.Int(end);
      return true;
    }
  }
};

}  // namespace brixel::data

// Time lines: events at step moments, kept in stored order.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Event_Class.h"
#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kTimeLineVersion = 500;

class CTimeLine {
 public:
  std::vector<int32_t> moments;  // step numbers
  std::vector<CEvent> events;    // one per moment

  int32_t MomentCount() const { return static_cast<int32_t>(moments.size()); }

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kTimeLineVersion)) return false;
    int32_t count = MomentCount();
    io.Count(count, 12);  // a step and an empty event
    if constexpr (IO::kReading) {
      moments.assign(static_cast<size_t>(count), 0);
      events.assign(static_cast<size_t>(count), CEvent());
    }
    for (int32_t i = 0; i < count; ++i) {
      io.Int(moments[i]);
      if (!events[i].Transfer(io)) return false;
    }
    return true;
  }
  bool operator==(const CTimeLine&) const = default;
};

}  // namespace brixel::data

// Triggers: named conditions, tested at a moment of the step, that raise
// trigger events. A trigger record carries its own name.
#pragma once

#include <cstdint>
#include <string>

#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kTriggerVersion = 800;

enum class TriggerMoment : int32_t { kStep = 0, kBeginStep = 1, kEndStep = 2 };

class CTrigger {
 public:
  std::string name;
  std::string condition;
  int32_t moment = 0;  // TriggerMoment
  std::string constant_name;

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kTriggerVersion)) return false;
    io.String(name);
    io.String(condition);
    io.Int(moment);
    io.String(constant_name);
    return true;
  }
  bool operator==(const CTrigger&) const = default;
};

}  // namespace brixel::data

// A frame host for tests: every hand-over is recorded and runs `on_wait`,
// so a test drives a waiting form or function frame by frame (giving input
// for the next frame, looking at the one just shown) without sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Platform_Frame.h"

namespace brixel::platform::testing {

class CFrameHostDouble final : public IFrameHost {
 public:
  // False: a host that cannot suspend (a browser without stack switching).
  bool can_wait = true;
  // The waits asked for, in microseconds, in order.
  std::vector<int64_t> waits;
  // Runs at each hand-over with its number (from 0); false asks the run to
  // stop, as a signal would.
  std::function<bool(int hand_over)> on_wait;

  bool CanWait() const override { return can_wait; }
  bool Wait(int64_t microseconds) override {
    if (!can_wait) return true;
    waits.push_back(microseconds);
    return !on_wait || on_wait(static_cast<int>(waits.size()) - 1);
  }
  int HandOvers() const { return static_cast<int>(waits.size()); }
};

}  // namespace brixel::platform::testing

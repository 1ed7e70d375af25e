// The native frame host: a wait is a sleep, cut short by a stop request; see
// Platform_Frame.h. The browser build leaves this file out and gives its own
// CreateFrameHost.
#include "platform/Platform_Frame.h"
#include "platform/Platform_Stop.h"

namespace brixel::platform {

namespace {

class CNativeFrameHost final : public IFrameHost {
 public:
  bool CanWait() const override { return true; }
  bool Wait(int64_t microseconds) override {
    if (StopRequested()) return false;
    return microseconds <= 0 || SleepUnlessStopped(microseconds);
  }
};

}  // namespace

std::unique_ptr<IFrameHost> CreateFrameHost() { return std::make_unique<CNativeFrameHost>(); }

}  // namespace brixel::platform

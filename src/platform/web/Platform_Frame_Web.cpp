// The browser's frame host: a wait inside game code suspends the runner
// until the page's next animation frame; see Platform_Frame.h. Without
// suspension (a browser without JavaScript Promise Integration) nothing can
// wait. Between frames nothing suspends: the page is told how long to wait
// (MeasureFrameWaits) and calls the next frame itself.
#include "platform/Platform_Frame.h"
#include "platform/Platform_Frame_Driver.h"
#include "platform/Platform_Stop.h"
#include "platform/web/Platform_Web.h"

namespace brixel::platform {

namespace {

class CWebFrameHost final : public IFrameHost {
 public:
  bool CanWait() const override { return web::CanSuspend(); }
  bool Wait(int64_t microseconds) override {
    if (StopRequested()) return false;
    if (microseconds <= 0)
      web::YieldIfDue();
    else
      web::WaitFrame();
    return !StopRequested();
  }
};

}  // namespace

std::unique_ptr<IFrameHost> CreateFrameHost() { return std::make_unique<CWebFrameHost>(); }

double MeasureFrameWaits(const std::function<void()>& between_frames) { return web::MeasureWaits(between_frames); }

}  // namespace brixel::platform

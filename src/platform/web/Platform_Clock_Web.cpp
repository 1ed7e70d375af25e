// The clocks in a browser; see Platform_Clock.h. The real clock's wait hands
// the page control for that long (or, between frames, tells the page how
// long to wait before the next one; see Platform_Web.h) instead of sleeping
// and then spinning to the microsecond as the native clock does: the page's
// timers and animation frames keep the time. The fast clock never waits.
#include <emscripten.h>

#include "platform/Platform_Clock.h"
#include "platform/web/Platform_Web.h"

namespace brixel::platform {

namespace {

class CWebClock : public IClock {
 public:
  explicit CWebClock(bool fast) : fast_(fast) {}
  int64_t Microseconds() override { return static_cast<int64_t>((emscripten_get_now() - start_) * 1000.0); }
  void Wait(int64_t microseconds) override {
    if (!fast_ && microseconds > 0) web::Suspend(static_cast<double>(microseconds) / 1000.0);
  }

 private:
  bool fast_;
  double start_ = emscripten_get_now();  // milliseconds
};

}  // namespace

std::unique_ptr<IClock> CreateClock(ClockKind kind) { return std::make_unique<CWebClock>(kind == ClockKind::kFast); }

}  // namespace brixel::platform

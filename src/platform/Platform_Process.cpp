// Process priority and screen size on Linux; see Platform_Process.h.
#include "platform/Platform_Process.h"

#include <sys/resource.h>

namespace brixel::platform {

void ApplyPriority(int32_t level) {
  // Lower nice values run first; unprivileged users are refused, which is fine.
  if (level == 1) setpriority(PRIO_PROCESS, 0, -5);
  if (level == 2) setpriority(PRIO_PROCESS, 0, -10);
}

// The loading form is centred on this; the game window reports the real
// screen once it exists.
int32_t ScreenWidth() { return 1024; }
int32_t ScreenHeight() { return 768; }

}  // namespace brixel::platform

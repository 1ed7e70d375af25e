// What every frame host shares: saying once that it cannot wait; see
// Platform_Frame.h.
#include "platform/Platform_Frame.h"

#include <iostream>

namespace brixel::platform {

bool IFrameHost::WaitPossible(std::string_view what) {
  if (CanWait()) return true;
  if (!cannot_wait_said_) {
    cannot_wait_said_ = true;
    std::cerr << "brixel-run: this browser cannot pause the game, so " << what
              << " and every other wait take their answer at once (a browser with JavaScript Promise Integration "
                 "can pause it)"
              << std::endl;
  }
  return false;
}

}  // namespace brixel::platform

// Message boxes that obey a stop request; see Platform_MessageBox.h.
#include "platform/sdl/Platform_MessageBox.h"

#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "platform/sdl/Platform_Sdl.h"
#include "platform/Platform_Stop.h"

namespace brixel::platform {

// Shows the box on a thread of its own and checks the stop request every 20 ms while it is open;
// returns SDL's status (-1 when SDL cannot be loaded) and puts the chosen button's id in `chosen`.
int ShowMessageBoxUnlessStopped(const SDL_MessageBoxData& data, int& chosen) {
  if (StopRequested()) LeaveForStop();
  std::string error;
  if (!LoadSdl(error)) return -1;
  std::packaged_task<std::pair<int, int>()> show([&data] {
    int button = -1;
    const int status = Sdl().SDL_ShowMessageBox(&data, &button);
    return std::pair{status, button};
  });
  std::future<std::pair<int, int>> shown = show.get_future();
  std::thread shower(std::move(show));
  while (shown.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    if (StopRequested()) LeaveForStop();
  // Joined only once the future is ready, so `data`, captured by reference, outlives the thread.
  shower.join();
  const auto [status, button] = shown.get();
  chosen = button;
  return status;
}

}  // namespace brixel::platform

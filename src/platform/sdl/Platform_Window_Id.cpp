// The desktop's own id of an SDL window. Kept in a file of its own: the
// header that gives it declares X11's names (Window, Cursor, None), which
// clash with ours.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdint>
#include <type_traits>

#include "platform/sdl/Platform_Sdl.h"

namespace brixel::platform {

static_assert(std::is_same_v<decltype(RSdl::SDL_GetWindowWMInfo), decltype(&::SDL_GetWindowWMInfo)>);

uint64_t NativeWindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!Sdl().SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<uint64_t>(info.info.x11.window);
#endif
  return 0;
}

}  // namespace brixel::platform

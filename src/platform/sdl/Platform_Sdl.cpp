// Loading SDL2 on first use; see Platform_Sdl.h.
#include "platform/sdl/Platform_Sdl.h"


#include <atomic>
#include <mutex>

#include "platform/Platform_OnDemand.h"

namespace brixel::platform {

namespace {

std::once_flag g_once;
RSdl g_sdl;
std::atomic<bool> g_loaded = false;
std::string g_failure;  // why the library could not be loaded

void Load() {
  void* handle = OpenOnDemand("SDL2", kSdlSoname, "BRIXEL_SDL2_LIBRARY", g_failure);
  if (!handle) return;
#define BRIXEL_SDL_LOAD(name) \
  if (!BindOnDemand(handle, "SDL2", #name, g_sdl.name, g_failure)) return;
  BRIXEL_SDL_FUNCTIONS(BRIXEL_SDL_LOAD)
  BRIXEL_SDL_LOAD(SDL_GetWindowWMInfo)
#undef BRIXEL_SDL_LOAD
  g_loaded = true;
}

}  // namespace

bool LoadSdl(std::string& error) {
  std::call_once(g_once, Load);
  if (g_loaded) return true;
  error = g_failure;
  return false;
}

bool SdlLoaded() { return g_loaded; }

const RSdl& Sdl() { return g_sdl; }

}  // namespace brixel::platform

// SDL2, behind windows, input, gamepads, the clipboard and message boxes,
// loaded when first needed (see Platform_OnDemand.h): a headless game that
// never draws does not load it. The functions the platform calls, typed
// from SDL's own headers. Only the platform's SDL modules include this.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_shape.h>

#include <string>

struct SDL_SysWMinfo;  // SDL_syswm.h

namespace brixel::platform {

#define BRIXEL_SDL_FUNCTIONS(X) \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateShapedWindow) \
  X(SDL_CreateSystemCursor) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyWindow) \
  X(SDL_FreeCursor) \
  X(SDL_FreeSurface) \
  X(SDL_GL_CreateContext) \
  X(SDL_GL_DeleteContext) \
  X(SDL_GL_GetDrawableSize) \
  X(SDL_GL_LoadLibrary) \
  X(SDL_GL_MakeCurrent) \
  X(SDL_GL_SetAttribute) \
  X(SDL_GL_SetSwapInterval) \
  X(SDL_GL_SwapWindow) \
  X(SDL_GameControllerAddMapping) \
  X(SDL_GameControllerClose) \
  X(SDL_GameControllerGetAxis) \
  X(SDL_GameControllerGetButton) \
  X(SDL_GameControllerGetJoystick) \
  X(SDL_GameControllerName) \
  X(SDL_GameControllerOpen) \
  X(SDL_GetClipboardText) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetDefaultCursor) \
  X(SDL_GetDesktopDisplayMode) \
  X(SDL_GetDisplayMode) \
  X(SDL_GetError) \
  X(SDL_GetGlobalMouseState) \
  X(SDL_GetKeyFromName) \
  X(SDL_GetKeyFromScancode) \
  X(SDL_GetKeyboardState) \
  X(SDL_GetModState) \
  X(SDL_GetNumDisplayModes) \
  X(SDL_GetWindowDisplayIndex) \
  X(SDL_GetWindowFromID) \
  X(SDL_GetWindowPosition) \
  X(SDL_GetWindowSize) \
  X(SDL_GetWindowTitle) \
  X(SDL_HasClipboardText) \
  X(SDL_HideWindow) \
  X(SDL_InitSubSystem) \
  X(SDL_IsGameController) \
  X(SDL_JoystickClose) \
  X(SDL_JoystickGetDeviceGUID) \
  X(SDL_JoystickGetGUIDString) \
  X(SDL_JoystickGetAttached) \
  X(SDL_JoystickGetAxis) \
  X(SDL_JoystickGetButton) \
  X(SDL_JoystickGetHat) \
  X(SDL_JoystickName) \
  X(SDL_JoystickNumAxes) \
  X(SDL_JoystickNumButtons) \
  X(SDL_JoystickNumHats) \
  X(SDL_JoystickOpen) \
  X(SDL_JoystickUpdate) \
  X(SDL_PollEvent) \
  X(SDL_QuitSubSystem) \
  X(SDL_RWFromFile) \
  X(SDL_SetClipboardText) \
  X(SDL_SetCursor) \
  X(SDL_SetHint) \
  X(SDL_SetHintWithPriority) \
  X(SDL_SetModState) \
  X(SDL_SetWindowAlwaysOnTop) \
  X(SDL_SetWindowBordered) \
  X(SDL_SetWindowDisplayMode) \
  X(SDL_SetWindowFullscreen) \
  X(SDL_SetWindowOpacity) \
  X(SDL_SetWindowPosition) \
  X(SDL_SetWindowResizable) \
  X(SDL_SetWindowShape) \
  X(SDL_SetWindowSize) \
  X(SDL_SetWindowTitle) \
  X(SDL_ShowCursor) \
  X(SDL_ShowMessageBox) \
  X(SDL_ShowWindow) \
  X(SDL_WarpMouseInWindow) \
  X(SDL_WasInit) \
  X(SDL_free)

struct RSdl {
#define BRIXEL_SDL_POINTER(name) decltype(&::name) name = nullptr;
  BRIXEL_SDL_FUNCTIONS(BRIXEL_SDL_POINTER)
#undef BRIXEL_SDL_POINTER
  // Typed here by hand: its header brings the X11 names, which only
  // Platform_Window_Id.cpp sees (and checks this type against).
  SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info) = nullptr;
};

// Loads SDL2 on the first call ($BRIXEL_SDL2_LIBRARY names another file to
// load); false with `error` ("the SDL2 library ... cannot be loaded (...)").
bool LoadSdl(std::string& error);
// Whether SDL2 was loaded, without loading it.
bool SdlLoaded();
// The loaded functions: only reached after LoadSdl succeeded.
const RSdl& Sdl();

}  // namespace brixel::platform

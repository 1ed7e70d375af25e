// The SDL2 window: one SDL window plus its OpenGL context. The offscreen mode
// selects SDL's "offscreen" video driver before the video subsystem starts;
// that driver makes its contexts through EGL, with no display server.
#include <SDL2/SDL.h>
#include <SDL2/SDL_shape.h>

#include <algorithm>

#include "platform/Platform_Window.h"

namespace brixel::platform {
namespace {

// Without a screen to ask, offscreen windows pretend to live on this one.
constexpr Size kOffscreenScreen{1920, 1080};

class SdlWindow final : public Window {
 public:
  SdlWindow(VideoMode mode, SDL_Window* window, SDL_GLContext context)
      : mode_(mode), window_(window), context_(context) {}
  ~SdlWindow() override {
    if (cursor_ != Cursor::Normal) SetCursor(Cursor::Normal);
    if (wait_cursor_) SDL_FreeCursor(wait_cursor_);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  VideoMode Mode() const override { return mode_; }
  Size ClientSize() const override {
    Size size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
  }
  Size DrawableSize() const override {
    Size size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
  }
  void SetClientSize(Size size) override { SDL_SetWindowSize(window_, size.width, size.height); }
  Size ScreenSize() const override {
    SDL_DisplayMode display{};
    if (mode_ == VideoMode::Offscreen || SDL_GetDesktopDisplayMode(0, &display) != 0) {
      return kOffscreenScreen;
    }
    return {display.w, display.h};
  }
  void SetCaption(const std::string& caption) override { SDL_SetWindowTitle(window_, caption.c_str()); }
  void SetFullScreen(bool on) override {
    if (on == full_screen_) return;
    full_screen_ = on;
    // Desktop full screen keeps the display mode and gives a borderless
    // window over the whole screen; SDL restores the windowed rectangle.
    if (mode_ == VideoMode::Windowed) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  bool FullScreen() const override { return full_screen_; }
  void Centre() override {
    if (mode_ == VideoMode::Windowed && !full_screen_)
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
  void SetVsync(Vsync vsync) override { SDL_GL_SetSwapInterval(vsync == Vsync::On ? 1 : 0); }
  // SDL has one pointer for the whole program; the window that set it last
  // decides (the loading form, then the game window).
  void SetCursor(Cursor cursor) override {
    cursor_ = cursor;
    if (cursor == Cursor::Hidden) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    if (cursor == Cursor::Wait && !wait_cursor_) wait_cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_Cursor* shape = cursor == Cursor::Wait && wait_cursor_ ? wait_cursor_ : SDL_GetDefaultCursor();
    if (shape) SDL_SetCursor(shape);
    SDL_ShowCursor(SDL_ENABLE);
  }
  Cursor CurrentCursor() const override { return cursor_; }
  void SwapBuffers() override { SDL_GL_SwapWindow(window_); }

 private:
  VideoMode mode_;
  SDL_Window* window_;
  SDL_GLContext context_;
  bool full_screen_ = false;
  Cursor cursor_ = Cursor::Normal;
  SDL_Cursor* wait_cursor_ = nullptr;
};

// The video subsystem and the GL driver stay loaded to the end of the
// process once a window was opened: closing the last window would otherwise
// unload the driver, which gains nothing and leaves the driver's own unfreed
// allocations unnamed for leak checkers.
void KeepDriverLoaded() {
  static bool kept = false;
  if (kept) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  kept = SDL_GL_LoadLibrary(nullptr) == 0;
}

// A window whose pixels of one colour are cut out, as the desktop's window
// shapes do it; null where the video driver cannot shape windows.
SDL_Window* OpenShapedWindow(const WindowOptions& options, Uint32 flags) {
  const data::TBitmap32& shape = *options.shape;
  if (shape.width != options.client.width || shape.height != options.client.height) return nullptr;
  SDL_Window* window = SDL_CreateShapedWindow(options.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, static_cast<unsigned>(shape.width),
                                              static_cast<unsigned>(shape.height), flags);
  if (!window) return nullptr;
  // BGRA bytes are ARGB8888 words on a little-endian machine.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(shape.pixels.data()), shape.width,
                                                            shape.height, 32, shape.width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  SDL_WindowShapeMode mode{};
  mode.mode = ShapeModeColorKey;
  mode.parameters.colorKey = {static_cast<Uint8>(options.shape_key >> 16), static_cast<Uint8>(options.shape_key >> 8),
                              static_cast<Uint8>(options.shape_key), 255};
  const bool shaped = surface && SDL_SetWindowShape(window, surface, &mode) == 0;
  SDL_FreeSurface(surface);
  if (!shaped) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_ShowWindow(window);
  return window;
}

std::unique_ptr<Window> Fail(std::string* error, const char* what) {
  if (error) *error = std::string(what) + ": " + SDL_GetError();
  return nullptr;
}

}  // namespace

std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string* error) {
  if (options.mode == VideoMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error, "cannot start video");
  KeepDriverLoaded();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.mode == VideoMode::Offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (options.border == Border::None) flags |= SDL_WINDOW_BORDERLESS;
  if (options.sizeable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.stay_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  // A game in a window is one window among others: the desktop's compositor
  // keeps drawing it (SDL would ask to be left out of compositing, which
  // makes some desktops flicker or stall when the game's window opens).
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_Window* window = nullptr;
  if (options.shape && options.mode == VideoMode::Windowed) window = OpenShapedWindow(options, flags);
  if (!window)
    window = SDL_CreateWindow(options.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.client.width, options.client.height, flags);
  if (!window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Fail(error, "cannot open window");
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    auto result = Fail(error, "cannot make an OpenGL context");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  if (options.opacity < 1) SDL_SetWindowOpacity(window, static_cast<float>(std::max(options.opacity, 0.0)));
  return std::make_unique<SdlWindow>(options.mode, window, context);
}

}  // namespace brixel::platform

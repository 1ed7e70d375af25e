// The SDL2 window: one SDL window plus its OpenGL context. The offscreen mode
// selects SDL's "offscreen" video driver before the video subsystem starts;
// that driver makes its contexts through EGL, with no display server.
#include <SDL2/SDL.h>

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
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  VideoMode Mode() const override { return mode_; }
  Size ClientSize() const override {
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
  void SwapBuffers() override { SDL_GL_SwapWindow(window_); }

 private:
  VideoMode mode_;
  SDL_Window* window_;
  SDL_GLContext context_;
  bool full_screen_ = false;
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
  SDL_Window* window = SDL_CreateWindow(options.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.client.width,
                                        options.client.height, flags);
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

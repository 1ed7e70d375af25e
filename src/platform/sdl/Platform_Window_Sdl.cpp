// The SDL2 window: one SDL window plus its OpenGL context. The offscreen mode
// selects SDL's "offscreen" video driver before the video subsystem starts;
// that driver makes its contexts through EGL, with no display server. An
// offscreen window starts as a few remembered fields, without SDL, and gets
// its SDL window with its context when it is first made current, so that a
// run that never draws loads neither SDL nor the driver (most of a small
// game's memory).
#include <SDL2/SDL.h>
#include <SDL2/SDL_shape.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/sdl/Platform_Sdl.h"
#include "platform/Platform_Window.h"

namespace brixel::platform {

// In Platform_Window_Id.cpp, away from the X11 names that its header brings.
uint64_t NativeWindowId(SDL_Window* window);

namespace {

// Without a screen to ask, offscreen windows pretend to live on this one,
// whose modes are the usual sizes at 16 and 32 bits and 60 Hz.
constexpr int kMaxWindowSide = 16384;  // SDL refuses larger windows

// SDL counts 24-bit colour in 32-bit words as 24 bits per pixel; the
// display holds 32 per pixel, as games count them.
DisplayMode FromSdl(const SDL_DisplayMode& mode) {
  return {mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8, mode.refresh_rate};
}

// The mode asked for, its -1 fields taken from the current mode.
DisplayMode Completed(DisplayMode asked, const DisplayMode& current) {
  if (asked.width == -1) asked.width = current.width;
  if (asked.height == -1) asked.height = current.height;
  if (asked.bits == -1) asked.bits = current.bits;
  if (asked.frequency == -1) asked.frequency = current.frequency;
  return asked;
}

std::optional<SDL_SystemCursor> SystemCursor(Cursor cursor) {
  switch (cursor) {
    case Cursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case Cursor::Busy: return SDL_SYSTEM_CURSOR_WAITARROW;
    case Cursor::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case Cursor::Beam: return SDL_SYSTEM_CURSOR_IBEAM;
    case Cursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case Cursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case Cursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case Cursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case Cursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case Cursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case Cursor::No: return SDL_SYSTEM_CURSOR_NO;
    case Cursor::Normal:
    case Cursor::Hidden: break;
  }
  return std::nullopt;
}

void KeepDriverLoaded();
void AskForContext();

class SdlWindow final : public Window {
 public:
  // An offscreen window starts without an SDL window (`window` null).
  SdlWindow(const WindowOptions& options, SDL_Window* window, SDL_GLContext context)
      : mode_(options.mode),
        window_(window),
        size_{std::max(options.client.width, 1), std::max(options.client.height, 1)},
        context_(context),
        border_(options.border),
        sizeable_(options.sizeable),
        stay_on_top_(options.stay_on_top) {
    caption_ = options.caption;
    application_title_ = options.application_title;
    ShowTitle();
    if (mode_ == VideoMode::Offscreen) Centre();
  }
  ~SdlWindow() override {
    if (!window_) return;  // offscreen, never drawn: SDL was not started
    if (cursor_ != Cursor::Normal) SetCursor(Cursor::Normal);
    for (SDL_Cursor* shape : cursors_)
      if (shape) Sdl().SDL_FreeCursor(shape);
    if (context_) Sdl().SDL_GL_DeleteContext(context_);
    Sdl().SDL_DestroyWindow(window_);
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  VideoMode Mode() const override { return mode_; }
  Size ClientSize() const override {
    if (!window_) return size_;
    Size size;
    Sdl().SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
  }
  Size DrawableSize() const override {
    if (!window_) return size_;  // offscreen pixels are points
    Size size;
    Sdl().SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
  }
  void SetClientSize(Size size) override {
    if (size.width <= 0 || size.height <= 0) return;  // as SDL refuses them
    size_ = size;
    if (window_) Sdl().SDL_SetWindowSize(window_, size.width, size.height);
  }
  Size ScreenSize() const override {
    SDL_DisplayMode display{};
    if (mode_ == VideoMode::Offscreen || Sdl().SDL_GetDesktopDisplayMode(0, &display) != 0) {
      return kOffscreenScreen;
    }
    return {display.w, display.h};
  }
  void SetCaption(const std::string& caption) override {
    caption_ = caption;
    ShowTitle();
  }
  std::string Caption() const override { return caption_; }
  void SetApplicationTitle(const std::string& title) override {
    application_title_ = title;
    ShowTitle();
  }
  uint64_t NativeHandle() const override { return mode_ == VideoMode::Offscreen ? 0 : NativeWindowId(window_); }
  Point Position() const override {
    if (mode_ == VideoMode::Offscreen) return position_;
    Point position;
    Sdl().SDL_GetWindowPosition(window_, &position.x, &position.y);
    return position;
  }
  void SetPosition(Point position) override {
    if (mode_ == VideoMode::Offscreen) position_ = position;
    else Sdl().SDL_SetWindowPosition(window_, position.x, position.y);
  }
  void SetVisible(bool on) override {
    visible_ = on;
    if (mode_ == VideoMode::Offscreen) return;
    if (on) Sdl().SDL_ShowWindow(window_);
    else Sdl().SDL_HideWindow(window_);
  }
  bool Visible() const override { return visible_; }
  void SetBorder(Border border) override {
    border_ = border;
    if (mode_ == VideoMode::Windowed) Sdl().SDL_SetWindowBordered(window_, border == Border::Shown ? SDL_TRUE : SDL_FALSE);
  }
  Border CurrentBorder() const override { return border_; }
  void SetSizeable(bool on) override {
    sizeable_ = on;
    if (mode_ == VideoMode::Windowed) Sdl().SDL_SetWindowResizable(window_, on ? SDL_TRUE : SDL_FALSE);
  }
  bool Sizeable() const override { return sizeable_; }
  void SetStayOnTop(bool on) override {
    stay_on_top_ = on;
    if (mode_ == VideoMode::Windowed) Sdl().SDL_SetWindowAlwaysOnTop(window_, on ? SDL_TRUE : SDL_FALSE);
  }
  bool StayOnTop() const override { return stay_on_top_; }
  void SetFullScreen(bool on) override {
    if (on == full_screen_) return;
    full_screen_ = on;
    // Desktop full screen keeps the display mode and gives a borderless
    // window over the whole screen; with a mode of the game's own the
    // display takes it only while the window is full screen. SDL restores
    // the windowed rectangle and the desktop's mode.
    if (mode_ == VideoMode::Windowed) Sdl().SDL_SetWindowFullscreen(window_, on ? FullScreenFlag() : 0);
  }
  bool FullScreen() const override { return full_screen_; }
  void Centre() override {
    if (mode_ == VideoMode::Offscreen) {
      const Size client = ClientSize();
      position_ = {(kOffscreenScreen.width - client.width) / 2, (kOffscreenScreen.height - client.height) / 2};
    } else if (!full_screen_) {
      Sdl().SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  DisplayMode CurrentDisplayMode() const override {
    if (game_mode_) return *game_mode_;
    SDL_DisplayMode desktop{};
    if (mode_ == VideoMode::Offscreen || Sdl().SDL_GetDesktopDisplayMode(Display(), &desktop) != 0) return kOffscreenDesktop;
    return FromSdl(desktop);
  }
  bool HasDisplayMode(const DisplayMode& mode) const override { return Find(mode).has_value(); }
  bool SetDisplayMode(const DisplayMode& mode) override {
    const std::optional<SDL_DisplayMode> found = Find(mode);
    if (!found) return false;
    if (mode_ == VideoMode::Windowed) {
      SDL_DisplayMode chosen = *found;
      if (Sdl().SDL_SetWindowDisplayMode(window_, &chosen) != 0) return false;
      if (full_screen_) Sdl().SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
    }
    game_mode_ = FromSdl(*found);
    return true;
  }
  void RestoreDisplayMode() override {
    if (!game_mode_) return;
    game_mode_.reset();
    if (mode_ == VideoMode::Windowed && full_screen_) Sdl().SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  std::optional<Point> DesktopMouse() const override {
    if (mode_ == VideoMode::Offscreen) return std::nullopt;
    Point mouse;
    Sdl().SDL_GetGlobalMouseState(&mouse.x, &mouse.y);
    return mouse;
  }
  void WarpMouse(Point in_window) override {
    if (mode_ == VideoMode::Windowed) Sdl().SDL_WarpMouseInWindow(window_, in_window.x, in_window.y);
  }
  bool MakeCurrent() override {
    if (!context_ && !MakeContext()) return false;
    return Sdl().SDL_GL_MakeCurrent(window_, context_) == 0;
  }
  void SetVsync(Vsync vsync) override {
    vsync_ = vsync;
    if (context_) Sdl().SDL_GL_SetSwapInterval(vsync == Vsync::On ? 1 : 0);
  }
  // SDL has one pointer for the whole program; the window that set it last
  // decides (the loading form, then the game window).
  void SetCursor(Cursor cursor) override {
    cursor_ = cursor;
    if (mode_ == VideoMode::Offscreen) return;  // no one sees its pointer
    if (cursor == Cursor::Hidden) {
      Sdl().SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_Cursor* shape = nullptr;
    if (const std::optional<SDL_SystemCursor> system = SystemCursor(cursor)) {
      SDL_Cursor*& made = cursors_[static_cast<size_t>(*system)];
      if (!made) made = Sdl().SDL_CreateSystemCursor(*system);
      shape = made;
    }
    if (!shape) shape = Sdl().SDL_GetDefaultCursor();
    if (shape) Sdl().SDL_SetCursor(shape);
    Sdl().SDL_ShowCursor(SDL_ENABLE);
  }
  Cursor CurrentCursor() const override { return cursor_; }
  void SwapBuffers() override {
    if (context_) Sdl().SDL_GL_SwapWindow(window_);
  }

 private:
  // An offscreen window's context: SDL starts with its offscreen driver and
  // makes the window, for OpenGL, with the size and title remembered
  // (everything else an offscreen window only remembers).
  bool MakeContext() {
    std::string error;
    if (!LoadSdl(error)) return false;
    Sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    KeepDriverLoaded();
    AskForContext();
    SDL_Window* window = Sdl().SDL_CreateWindow(Title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                size_.width, size_.height,
                                                SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? Sdl().SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
      if (window) Sdl().SDL_DestroyWindow(window);
      Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    window_ = window;
    context_ = context;
    Sdl().SDL_GL_SetSwapInterval(vsync_ == Vsync::On ? 1 : 0);
    return true;
  }

  // What the desktop shows: the caption, or the program's title while the
  // caption is empty.
  const std::string& Title() const { return caption_.empty() ? application_title_ : caption_; }
  void ShowTitle() {
    if (window_) Sdl().SDL_SetWindowTitle(window_, Title().c_str());
  }
  int Display() const { return std::max(Sdl().SDL_GetWindowDisplayIndex(window_), 0); }
  Uint32 FullScreenFlag() const { return game_mode_ ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP; }

  // The display's mode that matches every field asked for, the others
  // taken from the current mode.
  std::optional<SDL_DisplayMode> Find(const DisplayMode& asked) const {
    const DisplayMode wanted = Completed(asked, CurrentDisplayMode());
    if (mode_ == VideoMode::Offscreen) {
      if (wanted.frequency != 60 || (wanted.bits != 16 && wanted.bits != 32)) return std::nullopt;
      for (const Size size : kOffscreenModeSizes)
        if (size.width == wanted.width && size.height == wanted.height)
          return SDL_DisplayMode{wanted.bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888, size.width,
                                 size.height, 60, nullptr};
      return std::nullopt;
    }
    const int display = Display();
    for (int i = 0, count = Sdl().SDL_GetNumDisplayModes(display); i < count; ++i) {
      SDL_DisplayMode mode{};
      if (Sdl().SDL_GetDisplayMode(display, i, &mode) == 0 && FromSdl(mode) == wanted) return mode;
    }
    return std::nullopt;
  }

  VideoMode mode_;
  SDL_Window* window_;
  Size size_;  // offscreen until SDL's window is made; a real window knows its own
  SDL_GLContext context_;
  std::string caption_, application_title_;
  bool full_screen_ = false;
  bool visible_ = true;
  Border border_;
  bool sizeable_;
  bool stay_on_top_;
  Point position_;  // offscreen only; the desktop knows a real window's
  std::optional<DisplayMode> game_mode_;
  Cursor cursor_ = Cursor::Normal;
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors_{};
  Vsync vsync_ = Vsync::Off;
};

// The video subsystem and the GL driver stay loaded to the end of the
// process once a window made a context: closing the last window would otherwise
// unload the driver, which gains nothing and leaves the driver's own unfreed
// allocations unnamed for leak checkers.
void KeepDriverLoaded() {
  static bool kept = false;
  if (kept) return;
  if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  kept = Sdl().SDL_GL_LoadLibrary(nullptr) == 0;
}

// The context every window asks for: OpenGL 3.3 core, double-buffered.
void AskForContext() {
  Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// A window whose pixels of one colour are cut out, as the desktop's window
// shapes do it; null where the video driver cannot shape windows.
SDL_Window* OpenShapedWindow(const WindowOptions& options, Uint32 flags) {
  const data::TBitmap32& shape = *options.shape;
  if (shape.width != options.client.width || shape.height != options.client.height) return nullptr;
  SDL_Window* window = Sdl().SDL_CreateShapedWindow(options.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, static_cast<unsigned>(shape.width),
                                              static_cast<unsigned>(shape.height), flags);
  if (!window) return nullptr;
  // BGRA bytes are ARGB8888 words on a little-endian machine.
  SDL_Surface* surface = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(shape.pixels.data()), shape.width,
                                                            shape.height, 32, shape.width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  SDL_WindowShapeMode mode{};
  mode.mode = ShapeModeColorKey;
  mode.parameters.colorKey = {static_cast<Uint8>(options.shape_key >> 16), static_cast<Uint8>(options.shape_key >> 8),
                              static_cast<Uint8>(options.shape_key), 255};
  const bool shaped = surface && Sdl().SDL_SetWindowShape(window, surface, &mode) == 0;
  Sdl().SDL_FreeSurface(surface);
  if (!shaped) {
    Sdl().SDL_DestroyWindow(window);
    return nullptr;
  }
  Sdl().SDL_ShowWindow(window);
  return window;
}

std::unique_ptr<Window> Fail(std::string* error, const char* what) {
  if (error) *error = std::string(what) + ": " + Sdl().SDL_GetError();
  return nullptr;
}

// The display the environment names, for a message: "DISPLAY is set but
// empty", "DISPLAY=\":97\"", "WAYLAND_DISPLAY=\"wayland-1\"", ...
std::string NamedDisplays() {
  std::string text;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (!value) continue;
    text += text.empty() ? "" : ", ";
    text += *value ? std::string(name) + "=\"" + value + "\"" : std::string(name) + " is set but empty";
  }
  return text.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : text;
}

// Whether the video driver SDL started shows windows to someone. When no
// display can be reached SDL falls back to drivers that do not (offscreen,
// dummy), and a game would play on unseen; those count only when chosen
// through SDL_VIDEODRIVER.
bool ShowsWindows(std::string* error) {
  const char* driver = Sdl().SDL_GetCurrentVideoDriver();
  const std::string_view started = driver ? driver : "";
  if (started != "offscreen" && started != "dummy") return true;
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && std::string_view(chosen).find(started) != std::string_view::npos) return true;
  if (error) *error = "no display can be opened (" + NamedDisplays() + ")";
  return false;
}

// Starts SDL's video on a display; false with `error` when it cannot.
bool StartVideoOnDisplay(std::string* error) {
  std::string why;
  if (!LoadSdl(why)) {
    if (error) *error = why;
    return false;
  }
  if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Fail(error, "cannot start video");
    return false;
  }
  if (ShowsWindows(error)) return true;
  Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

}  // namespace

bool LoadWindowLibrary(std::string& error) { return LoadSdl(error); }

bool OpenDisplay(std::string& error) {
  if (!StartVideoOnDisplay(&error)) return false;
  Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string* error) {
  // SDL's offscreen window is made with its context, when first made current.
  if (options.mode == VideoMode::Offscreen) {
    if (options.client.width > kMaxWindowSide || options.client.height > kMaxWindowSide) {
      if (error) *error = "cannot open window: Window is too large.";
      return nullptr;
    }
    // A video driver chosen through SDL's own variable wins over the
    // offscreen one; whether it starts at all is known at once, as ever.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen && std::string_view(chosen) != "offscreen") {
      std::string why;
      if (!LoadSdl(why)) {
        if (error) *error = why;
        return nullptr;
      }
      if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error, "cannot start video");
      Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return std::make_unique<SdlWindow>(options, nullptr, nullptr);
  }
  if (!StartVideoOnDisplay(error)) return nullptr;
  KeepDriverLoaded();
  AskForContext();
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
  if (options.border == Border::None) flags |= SDL_WINDOW_BORDERLESS;
  if (options.sizeable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.stay_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  // A game in a window is one window among others: the desktop's compositor
  // keeps drawing it (SDL would ask to be left out of compositing, which
  // makes some desktops flicker or stall when the game's window opens).
  Sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_Window* window = nullptr;
  if (options.shape && options.mode == VideoMode::Windowed) window = OpenShapedWindow(options, flags);
  if (!window)
    window = Sdl().SDL_CreateWindow(options.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.client.width, options.client.height, flags);
  if (!window) {
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Fail(error, "cannot open window");
  }
  SDL_GLContext context = Sdl().SDL_GL_CreateContext(window);
  if (!context) {
    auto result = Fail(error, "cannot make an OpenGL context");
    Sdl().SDL_DestroyWindow(window);
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  if (options.opacity < 1) Sdl().SDL_SetWindowOpacity(window, static_cast<float>(std::max(options.opacity, 0.0)));
  return std::make_unique<SdlWindow>(options, window, context);
}

}  // namespace brixel::platform

// The game window and the OpenGL context that draws into it. A window is
// either a real one on the desktop or an offscreen one (no display needed),
// chosen when it is opened; everything that draws works the same on both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Bitmap32.h"

namespace brixel::platform {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

enum class VideoMode { Windowed, Offscreen };
enum class Vsync { Off, On };
enum class Border { Shown, None };
// The mouse pointer over the window: the desktop's usual arrow, none at all,
// or the hour-glass of something busy.
enum class Cursor { Normal, Hidden, Wait };

struct WindowOptions {
  VideoMode mode = VideoMode::Windowed;
  Size client{640, 480};
  std::string caption;
  Border border = Border::Shown;
  double opacity = 1;  // below 1 the desktop shows through, where it can
  bool sizeable = false;     // the player may resize the window
  bool stay_on_top = false;  // above other windows
  // Cut out of the window: the pixels of `shape` (the client area's size,
  // rows from the top, BGRA) whose colour is `shape_key` (0xRRGGBB) let the
  // desktop show through. Left as a plain rectangle where the desktop cannot
  // shape windows (offscreen, say).
  const data::TBitmap32* shape = nullptr;
  uint32_t shape_key = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual VideoMode Mode() const = 0;
  // Size of the client area in the desktop's units (points), which is what
  // the window is opened and resized with.
  virtual Size ClientSize() const = 0;
  virtual void SetClientSize(Size size) = 0;
  // Size of the client area in pixels, what OpenGL draws into. On a HiDPI
  // screen it is a whole multiple of the size in points (say 2x); elsewhere
  // the two are the same.
  virtual Size DrawableSize() const = 0;
  // Size of the screen the window lives on (a fixed size when offscreen).
  virtual Size ScreenSize() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Full screen covers the whole screen without a border; leaving it brings
  // back the windowed size and place. Offscreen windows only remember it.
  virtual void SetFullScreen(bool on) = 0;
  virtual bool FullScreen() const = 0;
  // Puts the window in the middle of its screen.
  virtual void Centre() = 0;
  virtual void SetVsync(Vsync vsync) = 0;
  virtual void SetCursor(Cursor cursor) = 0;
  virtual Cursor CurrentCursor() const = 0;
  // Makes this window's OpenGL context the one that OpenGL calls go to.
  virtual void MakeCurrent() = 0;
  // Shows the frame drawn into the window's default framebuffer.
  virtual void SwapBuffers() = 0;
};

// Opens a window with a current OpenGL 3.3 core context. Null when it cannot
// be made; `error` then says why. Offscreen windows use SDL's offscreen video
// driver (EGL), so they need no display server.
std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string* error = nullptr);

}  // namespace brixel::platform

// The game window and the OpenGL context that draws into it. A window is
// either a real one on the desktop or an offscreen one (no display needed),
// chosen when it is opened; everything that draws works the same on both.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/Bitmap32.h"

namespace brixel::platform {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// A mode of the display: size in pixels, bits per pixel, refresh rate in Hz.
// Where a mode is asked for, -1 in a field keeps what the display has
// (other negative numbers match no mode).
struct DisplayMode {
  int width = -1;
  int height = -1;
  int bits = -1;
  int frequency = -1;
  bool operator==(const DisplayMode&) const = default;
};

enum class VideoMode { Windowed, Offscreen };

// What an offscreen window answers for the screen it is on, the desktop's
// display mode, and the sizes of the display modes it offers (at 16 and 32
// bits, 60 Hz), the same on every machine.
inline constexpr Size kOffscreenScreen{1920, 1080};
inline constexpr DisplayMode kOffscreenDesktop{1920, 1080, 32, 60};
inline constexpr Size kOffscreenModeSizes[] = {{320, 240},   {640, 480},   {800, 600},  {1024, 768},
                                               {1280, 1024}, {1600, 1200}, {1920, 1080}};
enum class Vsync { Off, On };
enum class Border { Shown, None };
// The mouse pointer over the window: the desktop's usual arrow, none at all,
// the hour-glass of something busy, or one of the desktop's other shapes
// (busy but still usable, cross-hair, text beam, the four resizing arrows and
// the one of all directions, a pointing hand, "not allowed").
enum class Cursor { Normal, Hidden, Wait, Busy, Cross, Beam, SizeNESW, SizeNS, SizeNWSE, SizeWE, SizeAll, Hand, No };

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
  std::string application_title{};  // shown while the caption is empty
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
  virtual std::string Caption() const = 0;
  // The program's own title, which the desktop shows for the window while
  // its caption is empty (the caption itself stays empty).
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // The desktop's number for the window (an X11 window id); 0 offscreen or
  // where the desktop has none to give.
  virtual uint64_t NativeHandle() const = 0;
  // Top-left corner of the client area on the desktop, in points.
  virtual Point Position() const = 0;
  virtual void SetPosition(Point position) = 0;
  // Offscreen windows are never seen; they only remember these flags.
  virtual void SetVisible(bool on) = 0;
  virtual bool Visible() const = 0;
  virtual void SetBorder(Border border) = 0;
  virtual Border CurrentBorder() const = 0;
  virtual void SetSizeable(bool on) = 0;
  virtual bool Sizeable() const = 0;
  virtual void SetStayOnTop(bool on) = 0;
  virtual bool StayOnTop() const = 0;
  // Full screen covers the whole screen without a border; leaving it brings
  // back the windowed size and place. Offscreen windows only remember it.
  virtual void SetFullScreen(bool on) = 0;
  virtual bool FullScreen() const = 0;
  // Puts the window in the middle of its screen.
  virtual void Centre() = 0;
  // The display mode the game sees: the one it chose (see SetDisplayMode),
  // else the desktop's.
  virtual DisplayMode CurrentDisplayMode() const = 0;
  // Whether the display offers the mode (-1 fields match the current mode).
  virtual bool HasDisplayMode(const DisplayMode& mode) const = 0;
  // Makes the mode the game's own: the desktop keeps its mode, and the
  // window takes the game's mode only while it is full screen (the display
  // goes back to the desktop's mode when it leaves full screen, is closed or
  // the game ends). False, with nothing changed, for a mode the display
  // does not offer.
  virtual bool SetDisplayMode(const DisplayMode& mode) = 0;
  // Back to the desktop's mode.
  virtual void RestoreDisplayMode() = 0;
  // Where the mouse is on the desktop, in points; none where the window
  // cannot know (offscreen).
  virtual std::optional<Point> DesktopMouse() const = 0;
  // Moves the mouse to a point given in the window's points (it may lie
  // outside the window). Offscreen there is no mouse to move.
  virtual void WarpMouse(Point in_window) = 0;
  virtual void SetVsync(Vsync vsync) = 0;
  virtual void SetCursor(Cursor cursor) = 0;
  virtual Cursor CurrentCursor() const = 0;
  // Makes this window's OpenGL context the one that OpenGL calls go to;
  // false when there is none (an offscreen window makes its context, and
  // loads the driver, the first time it is made current).
  virtual bool MakeCurrent() = 0;
  // Shows the frame drawn into the window's default framebuffer.
  virtual void SwapBuffers() = 0;
};

// Opens a window with a current OpenGL 3.3 core context. Null when it cannot
// be made; `error` then says why. Offscreen windows use SDL's offscreen video
// driver (EGL), so they need no display server, and start SDL and make their
// context only when first made current: a run that never draws loads
// neither SDL nor the driver.
std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string* error = nullptr);

// Loads the library windows are made with, the first time; false with
// `error` naming it when it cannot be loaded.
bool LoadWindowLibrary(std::string& error);

// Whether windows can be shown: the library loads and reaches a display (X11
// or Wayland, or a video driver chosen through SDL_VIDEODRIVER); false with
// `error` saying why ("no display can be opened (DISPLAY is set but
// empty)"). A display that cannot be reached never leaves a game playing in
// a window no one sees.
bool OpenDisplay(std::string& error);

}  // namespace brixel::platform

// A window that only remembers what it is told: its size in points (with
// `pixels_per_point` pixels to a point, 2 for a HiDPI screen), place, flags,
// caption, pointer, the display mode the game chose among `modes`, and where
// the mouse was last moved to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform_Window.h"

namespace brixel::graphics::testing {

// Every setting is a public field that tests set and inspect directly, and each override only
// reads or writes one of them. The screen is fixed at 1024 × 768, and the only logic is the pixel
// scaling, centring and display-mode matching.
class FakeWindow final : public platform::Window {
 public:
  using Size = platform::Size;
  using Point = platform::Point;
  using DisplayMode = platform::DisplayMode;

  platform::VideoMode Mode() const override { return platform::VideoMode::Offscreen; }
  Size ClientSize() const override { return client; }
  void SetClientSize(Size size) override { client = size; }
  // Points times `pixels_per_point`: a 320 × 240 client at 2 reports 640 × 480 drawable pixels.
  Size DrawableSize() const override { return {client.width * pixels_per_point, client.height * pixels_per_point}; }
  Size ScreenSize() const override { return {1024, 768}; }
  void SetCaption(const std::string& text) override { caption = text; }
  std::string Caption() const override { return caption; }
  void SetApplicationTitle(const std::string& title) override { application_title = title; }
  uint64_t NativeHandle() const override { return 0; }
  Point Position() const override { return position; }
  void SetPosition(Point place) override { position = place; }
  void SetVisible(bool on) override { visible = on; }
  bool Visible() const override { return visible; }
  void SetBorder(platform::Border shown) override { border = shown; }
  platform::Border CurrentBorder() const override { return border; }
  void SetSizeable(bool on) override { sizeable = on; }
  bool Sizeable() const override { return sizeable; }
  void SetStayOnTop(bool on) override { stay_on_top = on; }
  bool StayOnTop() const override { return stay_on_top; }
  void SetFullScreen(bool on) override { full_screen = on; }
  bool FullScreen() const override { return full_screen; }
  // Centres on the fixed 1024 × 768 screen with integer division: a 640 × 480 client lands at
  // (192, 144).
  void Centre() override { position = {(1024 - client.width) / 2, (768 - client.height) / 2}; }
  // The game's chosen mode while one is set, otherwise the desktop mode.
  DisplayMode CurrentDisplayMode() const override { return game_mode.value_or(desktop); }
  bool HasDisplayMode(const DisplayMode& mode) const override { return Find(mode).has_value(); }
  // Only a mode matched in `modes` is taken, and it is stored with its -1 fields already filled
  // in. A failed call leaves `game_mode` as it was.
  bool SetDisplayMode(const DisplayMode& mode) override {
    const std::optional<DisplayMode> found = Find(mode);
    if (found) game_mode = found;
    return found.has_value();
  }
  // Dropping the game's mode makes `CurrentDisplayMode` answer the desktop again.
  void RestoreDisplayMode() override { game_mode.reset(); }
  std::optional<Point> DesktopMouse() const override { return desktop_mouse; }
  void WarpMouse(Point in_window) override { warped_to = in_window; }
  void SetVsync(platform::Vsync wanted) override { vsync = wanted; }
  void SetCursor(platform::Cursor shown) override { cursor = shown; }
  platform::Cursor CurrentCursor() const override { return cursor; }
  // There is no context behind this window, so making it current always succeeds and swapping does
  // nothing.
  bool MakeCurrent() override { return true; }
  void SwapBuffers() override {}

  Size client{640, 480};
  int pixels_per_point = 1;
  std::string caption;
  std::string application_title;
  Point position;
  bool visible = true;
  platform::Border border = platform::Border::Shown;
  bool sizeable = false;
  bool stay_on_top = false;
  bool full_screen = false;
  platform::Cursor cursor = platform::Cursor::Normal;
  DisplayMode desktop{1024, 768, 32, 60};
  std::vector<DisplayMode> modes{{1024, 768, 32, 60}, {640, 480, 32, 60}, {640, 480, 16, 60}, {800, 600, 32, 75}};
  std::optional<DisplayMode> game_mode;
  std::optional<Point> desktop_mouse;
  std::optional<Point> warped_to;
  std::optional<platform::Vsync> vsync;

 private:
  // Each -1 field takes the current mode's value before an exact match against `modes`. From the
  // desktop, {640, 480, 16, -1} becomes {640, 480, 16, 60} and is found. {800, 600, -1, -1}
  // becomes {800, 600, 32, 60}, which is not offered (only 75 Hz is), so it gives nullopt.
  std::optional<DisplayMode> Find(DisplayMode mode) const {
    const DisplayMode current = CurrentDisplayMode();
    if (mode.width == -1) mode.width = current.width;
    if (mode.height == -1) mode.height = current.height;
    if (mode.bits == -1) mode.bits = current.bits;
    if (mode.frequency == -1) mode.frequency = current.frequency;
    for (const DisplayMode& offered : modes)
      if (offered == mode) return offered;
    return std::nullopt;
  }
};

}  // namespace brixel::graphics::testing

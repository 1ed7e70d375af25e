// The display and window functions: the display mode, the game window's
// flags, caption, pointer, colour, place and size, the region that the
// picture is shown in, and the mouse on the desktop, in the window and in
// the room through the views.
//
// Sizes and places are in the desktop's units (points), as the window is
// sized; the mouse in the window too, though the input state keeps it in
// the window's pixels (which a HiDPI screen has more of). Without a window
// (no drawing at all) the setters do nothing and the getters answer from
// what the layer knows, else 0.
#include <cmath>
#include <optional>

#include "code/Code_Arguments.h"
#include "graphics/Function_Graphics_Internal.h"
#include "graphics/Room_Draw.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Window.h"

namespace brixel::graphics {

using code::TextArgument;

platform::Cursor CursorShape(int32_t cursor) {
  using platform::Cursor;
  switch (cursor) {
    case kCursorNone: return Cursor::Hidden;
    case -3: return Cursor::Cross;        // cr_cross
    case -4: return Cursor::Beam;         // cr_beam
    case -6: return Cursor::SizeNESW;     // cr_size_nesw
    case -7: return Cursor::SizeNS;       // cr_size_ns
    case -8: return Cursor::SizeNWSE;     // cr_size_nwse
    case -9: return Cursor::SizeWE;       // cr_size_we
    case -11: return Cursor::Wait;        // cr_hourglass
    case -13: return Cursor::No;          // cr_nodrop
    case -14: return Cursor::SizeWE;      // cr_hsplit: the split moves sideways
    case -15: return Cursor::SizeNS;      // cr_vsplit: the split moves up and down
    case -17: return Cursor::Wait;        // cr_sqlwait
    case -18: return Cursor::No;          // cr_no
    case -19: return Cursor::Busy;        // cr_appstart
    case -21: return Cursor::Hand;        // cr_handpoint
    case -22: return Cursor::SizeAll;     // cr_size_all
    default: return Cursor::Normal;       // cr_default, cr_arrow, and shapes the desktop lacks
  }
}

namespace detail {
namespace {

using platform::DisplayMode;
using platform::Point;
using platform::Size;

platform::Window* GameWindow(const CDrawing& d) { return d.graphics.GameWindow(); }

// Window pixels to points and back, as the window's two sizes relate.
RPoint PixelsToPoints(const CDrawing& d, RPoint pixels) {
  const platform::Window* window = GameWindow(d);
  if (!window) return pixels;
  const Size points = window->ClientSize(), drawable = window->DrawableSize();
  if (points.width <= 0 || points.height <= 0 || drawable.width <= 0 || drawable.height <= 0) return pixels;
  return {pixels.x * points.width / drawable.width, pixels.y * points.height / drawable.height};
}
RPoint PointsToPixels(const CDrawing& d, RPoint points) {
  const platform::Window* window = GameWindow(d);
  if (!window) return points;
  const Size client = window->ClientSize(), drawable = window->DrawableSize();
  if (client.width <= 0 || client.height <= 0 || drawable.width <= 0 || drawable.height <= 0) return points;
  return {points.x * drawable.width / client.width, points.y * drawable.height / client.height};
}

int32_t Whole(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// The mouse in the window, in points.
RPoint MouseInWindow(const CDrawing& d) {
  const world::CInputState& input = d.world.input;
  return PixelsToPoints(d, {static_cast<double>(input.window_mouse_x), static_cast<double>(input.window_mouse_y)});
}

// The mouse goes to a point of the window (in points, possibly outside
// it); the input state follows at once, so that the game reads the new
// place before the desktop reports the move.
void MoveMouse(CDrawing& d, RPoint points) {
  const RPoint pixels = PointsToPixels(d, points);
  d.world.input.window_mouse_x = Whole(pixels.x);
  d.world.input.window_mouse_y = Whole(pixels.y);
  if (platform::Window* window = GameWindow(d)) window->WarpMouse({Whole(points.x), Whole(points.y)});
}

// The mouse in the drawing area; none while the picture has no size.
std::optional<RPoint> MouseInArea(const CDrawing& d) {
  const world::CInputState& input = d.world.input;
  return d.graphics.WindowToArea({static_cast<double>(input.window_mouse_x), static_cast<double>(input.window_mouse_y)});
}

void MoveMouseToArea(CDrawing& d, RPoint area) {
  if (const std::optional<RPoint> pixels = d.graphics.AreaToWindow(area)) MoveMouse(d, PixelsToPoints(d, *pixels));
}

// --- The display ---------------------------------------------------------------------------

DisplayMode CurrentMode(const CDrawing& d) {
  if (const platform::Window* window = GameWindow(d)) return window->CurrentDisplayMode();
  const Size screen = d.graphics.ScreenSize();
  return {screen.width, screen.height, 0, 0};
}

void DisplayWidth(RFunctionCall& call, CDrawing& d) { call.result = CurrentMode(d).width; }
void DisplayHeight(RFunctionCall& call, CDrawing& d) { call.result = CurrentMode(d).height; }
void DisplayDepth(RFunctionCall& call, CDrawing& d) { call.result = CurrentMode(d).bits; }
void DisplayFrequency(RFunctionCall& call, CDrawing& d) { call.result = CurrentMode(d).frequency; }

// A new mode costs what a lost device costs: the surfaces are gone.
void ChangeMode(CDrawing& d, const DisplayMode& mode) {
  platform::Window* window = GameWindow(d);
  if (window && window->SetDisplayMode(mode)) d.graphics.ResetDevice();
}
void DisplaySetSize(RFunctionCall& call, CDrawing& d) { ChangeMode(d, {call.Int(0), call.Int(1), -1, -1}); }
void DisplaySetDepth(RFunctionCall& call, CDrawing& d) { ChangeMode(d, {-1, -1, call.Int(0), -1}); }
void DisplaySetFrequency(RFunctionCall& call, CDrawing& d) { ChangeMode(d, {-1, -1, -1, call.Int(0)}); }
void DisplaySetAll(RFunctionCall& call, CDrawing& d) {
  ChangeMode(d, {call.Int(0), call.Int(1), call.Int(3), call.Int(2)});
}
void DisplayTestAll(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window && window->HasDisplayMode({call.Int(0), call.Int(1), call.Int(3), call.Int(2)}) ? 1 : 0;
}
void DisplayReset(RFunctionCall&, CDrawing& d) {
  platform::Window* window = GameWindow(d);
  if (!window) return;
  window->RestoreDisplayMode();
  d.graphics.ResetDevice();
}

// Offscreen the desktop cannot say where the mouse is; it is where the
// window says, from the window's place.
RPoint MouseOnDesktop(const CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  if (!window) return MouseInWindow(d);
  if (const std::optional<Point> mouse = window->DesktopMouse()) return {1.0 * mouse->x, 1.0 * mouse->y};
  const RPoint inside = MouseInWindow(d);
  const Point place = window->Position();
  return {place.x + inside.x, place.y + inside.y};
}
void DisplayMouseX(RFunctionCall& call, CDrawing& d) { call.result = Whole(MouseOnDesktop(d).x); }
void DisplayMouseY(RFunctionCall& call, CDrawing& d) { call.result = Whole(MouseOnDesktop(d).y); }
void DisplayMouseSet(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  const Point place = window ? window->Position() : Point{};
  MoveMouse(d, {call.Real(0) - place.x, call.Real(1) - place.y});
}

// --- Window flags, caption, pointer and colour -------------------------------------------------

void SetVisible(RFunctionCall& call, CDrawing& d) {
  if (platform::Window* window = GameWindow(d)) window->SetVisible(Flag(call, 0));
}
void GetVisible(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window && window->Visible() ? 1 : 0;
}
void SetFullScreen(RFunctionCall& call, CDrawing& d) {
  if (platform::Window* window = GameWindow(d)) window->SetFullScreen(Flag(call, 0));
}
void GetFullScreen(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window && window->FullScreen() ? 1 : 0;
}
void SetShowBorder(RFunctionCall& call, CDrawing& d) {
  if (platform::Window* window = GameWindow(d))
    window->SetBorder(Flag(call, 0) ? platform::Border::Shown : platform::Border::None);
}
void GetShowBorder(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window && window->CurrentBorder() == platform::Border::Shown ? 1 : 0;
}
// The desktop decides which buttons a caption shows; the wish is kept.
void SetShowIcons(RFunctionCall& call, CDrawing& d) { d.show_icons = Flag(call, 0); }
void GetShowIcons(RFunctionCall& call, CDrawing& d) { call.result = d.show_icons ? 1 : 0; }
void SetStayOnTop(RFunctionCall& call, CDrawing& d) {
  if (platform::Window* window = GameWindow(d)) window->SetStayOnTop(Flag(call, 0));
}
void GetStayOnTop(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window && window->StayOnTop() ? 1 : 0;
}
void SetSizeable(RFunctionCall& call, CDrawing& d) {
  if (platform::Window* window = GameWindow(d)) window->SetSizeable(Flag(call, 0));
}
void GetSizeable(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window && window->Sizeable() ? 1 : 0;
}
void SetCaption(RFunctionCall& call, CDrawing& d) {
  if (platform::Window* window = GameWindow(d)) window->SetCaption(TextArgument(call, 0));
}
void GetCaption(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = code::RValue(window ? window->Caption() : std::string());
}
void SetCursor(RFunctionCall& call, CDrawing& d) {
  d.cursor = call.Int(0);
  if (platform::Window* window = GameWindow(d)) window->SetCursor(CursorShape(d.cursor));
}
void GetCursor(RFunctionCall& call, CDrawing& d) { call.result = d.cursor; }
void SetColour(RFunctionCall& call, CDrawing& d) { d.graphics.SetWindowColour(Colour(call, 0)); }
void GetColour(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.WindowColour(); }

// --- Window place and size -------------------------------------------------------------------------

// A window is at least one point wide and high.
bool GoodSize(RFunctionCall& call, int32_t w, int32_t h) {
  if (w >= 1 && h >= 1) return true;
  call.Error("Window size must be at least 1 by 1.");
  return false;
}

void SetPosition(RFunctionCall& call, CDrawing& d) {
  if (platform::Window* window = GameWindow(d)) window->SetPosition({call.Int(0), call.Int(1)});
}
void SetSize(RFunctionCall& call, CDrawing& d) {
  const int32_t w = call.Int(0), h = call.Int(1);
  if (!GoodSize(call, w, h)) return;
  if (platform::Window* window = GameWindow(d)) window->SetClientSize({w, h});
}
void SetRectangle(RFunctionCall& call, CDrawing& d) {
  const int32_t w = call.Int(2), h = call.Int(3);
  if (!GoodSize(call, w, h)) return;
  platform::Window* window = GameWindow(d);
  if (!window) return;
  window->SetClientSize({w, h});
  window->SetPosition({call.Int(0), call.Int(1)});
}
void Centre(RFunctionCall&, CDrawing& d) {
  if (platform::Window* window = GameWindow(d)) window->Centre();
}
// The region's size times its scale when that is above 0, else the
// region's own size; then centred.
void Default(RFunctionCall&, CDrawing& d) {
  platform::Window* window = GameWindow(d);
  if (!window) return;
  const RRegion& region = d.graphics.Region();
  const Size scaled = RequiredClientSize(region);
  window->SetClientSize(scaled.width >= 1 && scaled.height >= 1 ? scaled : Size{region.width, region.height});
  window->Centre();
}
void GetX(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window ? window->Position().x : 0;
}
void GetY(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window ? window->Position().y : 0;
}
void GetWidth(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window ? window->ClientSize().width : d.graphics.DrawableSize().width;
}
void GetHeight(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window ? window->ClientSize().height : d.graphics.DrawableSize().height;
}

// --- The region -------------------------------------------------------------------------------------

void SetRegionSize(RFunctionCall& call, CDrawing& d) { d.graphics.SetRegionSize(call.Int(0), call.Int(1), Flag(call, 2)); }
void GetRegionWidth(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.Region().width; }
void GetRegionHeight(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.Region().height; }
void SetRegionScale(RFunctionCall& call, CDrawing& d) {
  const double scale = call.Real(0);
  if (std::isnan(scale)) return;
  d.graphics.SetRegionScale(scale, Flag(call, 1));
}
void GetRegionScale(RFunctionCall& call, CDrawing& d) { call.result = d.graphics.Region().scale; }

// --- The mouse in the window and through the views ---------------------------------------------------

void WindowMouseX(RFunctionCall& call, CDrawing& d) { call.result = Whole(MouseInWindow(d).x); }
void WindowMouseY(RFunctionCall& call, CDrawing& d) { call.result = Whole(MouseInWindow(d).y); }
void WindowMouseSet(RFunctionCall& call, CDrawing& d) { MoveMouse(d, {call.Real(0), call.Real(1)}); }

// The view that argument 0 names; none (after an error) for a number
// outside 0 … 7, and none without a room.
const data::CView* ViewArgument(RFunctionCall& call, const CDrawing& d) {
  const int32_t index = call.Int(0);
  if (index < 0 || index >= data::kRoomViews) {
    call.Error("Trying to use non-existing view.");
    return nullptr;
  }
  const world::CLiveRoom* room = d.world.Room();
  return room ? &room->settings.views[static_cast<size_t>(index)] : nullptr;
}

std::optional<RPoint> MouseThroughView(RFunctionCall& call, const CDrawing& d) {
  const data::CView* view = ViewArgument(call, d);
  const std::optional<RPoint> area = MouseInArea(d);
  if (!view || !area) return std::nullopt;
  return AreaToView(*view, *area);
}
void ViewMouseX(RFunctionCall& call, CDrawing& d) {
  if (const std::optional<RPoint> room = MouseThroughView(call, d)) call.result = room->x;
}
void ViewMouseY(RFunctionCall& call, CDrawing& d) {
  if (const std::optional<RPoint> room = MouseThroughView(call, d)) call.result = room->y;
}
void ViewMouseSet(RFunctionCall& call, CDrawing& d) {
  if (const data::CView* view = ViewArgument(call, d)) MoveMouseToArea(d, ViewToArea(*view, {call.Real(1), call.Real(2)}));
}

// Through the view under the mouse, as the game's mouse_x and mouse_y are
// found; with views off the room is the drawing area.
const data::CView* ViewUnderMouse(const CDrawing& d, RPoint area) {
  const world::CLiveRoom* room = d.world.Room();
  const int view = room ? ViewAt(room->settings, area) : -1;
  return view < 0 ? nullptr : &room->settings.views[static_cast<size_t>(view)];
}
std::optional<RPoint> MouseThroughViews(const CDrawing& d) {
  const std::optional<RPoint> area = MouseInArea(d);
  if (!area) return std::nullopt;
  const data::CView* view = ViewUnderMouse(d, *area);
  return view ? AreaToView(*view, *area) : *area;
}
void ViewsMouseX(RFunctionCall& call, CDrawing& d) {
  if (const std::optional<RPoint> room = MouseThroughViews(d)) call.result = room->x;
}
void ViewsMouseY(RFunctionCall& call, CDrawing& d) {
  if (const std::optional<RPoint> room = MouseThroughViews(d)) call.result = room->y;
}
void ViewsMouseSet(RFunctionCall& call, CDrawing& d) {
  const std::optional<RPoint> area = MouseInArea(d);
  if (!area) return;
  const RPoint target{call.Real(0), call.Real(1)};
  const data::CView* view = ViewUnderMouse(d, *area);
  MoveMouseToArea(d, view ? ViewToArea(*view, target) : target);
}

// --- The program: window handle, application title, priority -----------------------------------

void WindowHandle(RFunctionCall& call, CDrawing& d) {
  const platform::Window* window = GameWindow(d);
  call.result = window ? static_cast<double>(window->NativeHandle()) : 0.0;
}
void SetApplicationTitle(RFunctionCall& call, CDrawing& d) {
  if (platform::Window* window = GameWindow(d)) window->SetApplicationTitle(TextArgument(call, 0));
}
// Needs no window: 0 normal, 1 high, 2 highest, as the game's setting.
void SetProgramPriority(RFunctionCall& call) { platform::SetPriority(call.Int(0)); }

constexpr RFunctionHandler kProgram[] = {
    {"window_handle", Drawn<WindowHandle>},
    {"set_application_title", Drawn<SetApplicationTitle>},
    {"set_program_priority", SetProgramPriority},
};

constexpr RFunctionHandler kWindow[] = {
    {"display_get_width", Drawn<DisplayWidth>},
    {"display_get_height", Drawn<DisplayHeight>},
    {"display_get_colordepth", Drawn<DisplayDepth>},
    {"display_get_frequency", Drawn<DisplayFrequency>},
    {"display_set_size", Drawn<DisplaySetSize>},
    {"display_set_colordepth", Drawn<DisplaySetDepth>},
    {"display_set_frequency", Drawn<DisplaySetFrequency>},
    {"display_set_all", Drawn<DisplaySetAll>},
    {"display_test_all", Drawn<DisplayTestAll>},
    {"display_reset", Drawn<DisplayReset>},
    {"display_mouse_get_x", Drawn<DisplayMouseX>},
    {"display_mouse_get_y", Drawn<DisplayMouseY>},
    {"display_mouse_set", Drawn<DisplayMouseSet>},
    {"window_set_visible", Drawn<SetVisible>},
    {"window_get_visible", Drawn<GetVisible>},
    {"window_set_fullscreen", Drawn<SetFullScreen>},
    {"window_get_fullscreen", Drawn<GetFullScreen>},
    {"window_set_showborder", Drawn<SetShowBorder>},
    {"window_get_showborder", Drawn<GetShowBorder>},
    {"window_set_showicons", Drawn<SetShowIcons>},
    {"window_get_showicons", Drawn<GetShowIcons>},
    {"window_set_stayontop", Drawn<SetStayOnTop>},
    {"window_get_stayontop", Drawn<GetStayOnTop>},
    {"window_set_sizeable", Drawn<SetSizeable>},
    {"window_get_sizeable", Drawn<GetSizeable>},
    {"window_set_caption", Drawn<SetCaption>},
    {"window_get_caption", Drawn<GetCaption>},
    {"window_set_cursor", Drawn<SetCursor>},
    {"window_get_cursor", Drawn<GetCursor>},
    {"window_set_color", Drawn<SetColour>},
    {"window_get_color", Drawn<GetColour>},
    {"window_set_position", Drawn<SetPosition>},
    {"window_set_size", Drawn<SetSize>},
    {"window_set_rectangle", Drawn<SetRectangle>},
    {"window_center", Drawn<Centre>},
    {"window_default", Drawn<Default>},
    {"window_get_x", Drawn<GetX>},
    {"window_get_y", Drawn<GetY>},
    {"window_get_width", Drawn<GetWidth>},
    {"window_get_height", Drawn<GetHeight>},
    {"window_set_region_size", Drawn<SetRegionSize>},
    {"window_get_region_width", Drawn<GetRegionWidth>},
    {"window_get_region_height", Drawn<GetRegionHeight>},
    {"window_set_region_scale", Drawn<SetRegionScale>},
    {"window_get_region_scale", Drawn<GetRegionScale>},
    {"window_mouse_get_x", Drawn<WindowMouseX>},
    {"window_mouse_get_y", Drawn<WindowMouseY>},
    {"window_mouse_set", Drawn<WindowMouseSet>},
    {"window_view_mouse_get_x", Drawn<ViewMouseX>},
    {"window_view_mouse_get_y", Drawn<ViewMouseY>},
    {"window_view_mouse_set", Drawn<ViewMouseSet>},
    {"window_views_mouse_get_x", Drawn<ViewsMouseX>},
    {"window_views_mouse_get_y", Drawn<ViewsMouseY>},
    {"window_views_mouse_set", Drawn<ViewsMouseSet>},
};

}  // namespace

std::span<const RFunctionHandler> WindowHandlers() { return kWindow; }
std::span<const RFunctionHandler> ProgramHandlers() { return kProgram; }

}  // namespace detail
}  // namespace brixel::graphics

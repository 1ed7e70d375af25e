// The joystick and mouse events of a step (the keyboard passes are in
// Run_Main.cpp). Joysticks are asked on every step; the mouse events come
// from the button, wheel and position state the input handlers wrote.
#include "world/Collision_Main.h"
#include "world/Run_Main.h"

namespace brixel::world {

namespace {

constexpr int32_t kMouseEvent = 6;
constexpr int32_t kNoButton = 3;
constexpr int32_t kMouseEnter = 10;
constexpr int32_t kMouseLeave = 11;
constexpr int32_t kGlobalPress = 12;
constexpr int32_t kGlobalRelease = 13;
constexpr int32_t kWheelUp = 60;
constexpr int32_t kWheelDown = 61;
constexpr int32_t kJoystickButtons = 8;
// Stick positions on the 0-65535 scale: below the low mark is left or up,
// above the high one right or down.
constexpr int32_t kStickLow = 20000;
constexpr int32_t kStickHigh = 44000;

// Under the mouse: the precise test of the instance's shape.
bool UnderMouse(const CWorld& world, const CInstance& instance, double x, double y) {
  return InstanceContainsPoint(world, instance, x, y);
}

// The mouse events of one joystick: its base is the sub-number of "Left".
std::vector<int32_t> JoystickEvents(const platform::JoystickState& stick, int32_t base) {
  std::vector<int32_t> events;
  const int32_t x = stick.axes[0], y = stick.axes[1];
  if (x < kStickLow) events.push_back(base);
  if (x > kStickHigh) events.push_back(base + 1);
  if (y < kStickLow) events.push_back(base + 2);
  if (y > kStickHigh) events.push_back(base + 3);
  for (int32_t b = 0; b < kJoystickButtons; ++b)
    if (stick.buttons & (1u << b)) events.push_back(base + 5 + b);
  return events;
}

}  // namespace

void CGameLoop::StepJoysticks() {
  if (!world_.input_feed) return;
  platform::InputDevices& devices = world_.input_feed->Devices();
  for (const auto& [number, base] : {std::pair{1, 16}, std::pair{2, 31}}) {
    const std::optional<platform::JoystickState> stick = devices.Joystick(number);
    if (!stick) continue;
    for (int32_t event : JoystickEvents(*stick, base)) {
      world_.PerformListed(kMouseEvent, event);
      if (Stopped()) return;
    }
  }
}

void CGameLoop::PerformUnderMouse(int32_t number, double x, double y) {
  for (int32_t object : world_.event_lists.Objects(kMouseEvent, number)) {
    const std::vector<CInstance*> instances = world_.Room()->instances.OfObject(object);
    for (CInstance* i : instances) {
      if (Stopped()) return;
      if (!i->marked && UnderMouse(world_, *i, x, y)) world_.PerformEvent(i, i, kMouseEvent, number);
    }
  }
}

// Buttons held, pressed and released (each under the mouse, and globally),
// then entering and leaving instances, then the wheel.
void CGameLoop::StepMouse() {
  CInputState& input = world_.input;
  input.previous_mouse_x = input.mouse_x;
  input.previous_mouse_y = input.mouse_y;
  // The window position, through the picture's region and the view under
  // it, in the room; without drawing the two are the same.
  input.mouse_x = input.window_mouse_x;
  input.mouse_y = input.window_mouse_y;
  if (world_.drawer)
    world_.drawer->WindowToRoom(input.window_mouse_x, input.window_mouse_y, input.mouse_x, input.mouse_y);
  const double x = input.mouse_x, y = input.mouse_y;

  bool any = false;
  for (int32_t b = 1; b < kMouseButtons && !Stopped(); ++b) {
    if (!input.button_down[b] && !input.button_pressed[b]) continue;
    any = true;
    PerformUnderMouse(b - 1, x, y);
    world_.PerformListed(kMouseEvent, 49 + b);
  }
  if (!any) PerformUnderMouse(kNoButton, x, y);
  for (int32_t b = 1; b < kMouseButtons && !Stopped(); ++b) {
    if (!input.button_pressed[b]) continue;
    PerformUnderMouse(3 + b, x, y);
    world_.PerformListed(kMouseEvent, kGlobalPress);
    world_.PerformListed(kMouseEvent, 52 + b);
  }
  for (int32_t b = 1; b < kMouseButtons && !Stopped(); ++b) {
    if (!input.button_released[b]) continue;
    PerformUnderMouse(6 + b, x, y);
    world_.PerformListed(kMouseEvent, kGlobalRelease);
    world_.PerformListed(kMouseEvent, 55 + b);
  }
  if (Stopped()) return;

  const double px = input.previous_mouse_x, py = input.previous_mouse_y;
  for (const auto& [number, entering] : {std::pair{kMouseEnter, true}, std::pair{kMouseLeave, false}}) {
    for (int32_t object : world_.event_lists.Objects(kMouseEvent, number)) {
      const std::vector<CInstance*> instances = world_.Room()->instances.OfObject(object);
      for (CInstance* i : instances) {
        if (Stopped()) return;
        if (i->marked) continue;
        const bool now = UnderMouse(world_, *i, x, y), before = UnderMouse(world_, *i, px, py);
        if (entering ? now && !before : before && !now) world_.PerformEvent(i, i, kMouseEvent, number);
      }
    }
  }
  if (input.wheel_up) world_.PerformListed(kMouseEvent, kWheelUp);
  if (!Stopped() && input.wheel_down) world_.PerformListed(kMouseEvent, kWheelDown);
}

}  // namespace brixel::world

// The input functions of the game language: keyboard_*, mouse_*, io_* over
// the input state, and joystick_*, which ask the devices on every call and
// keep nothing. Out-of-range keys and buttons are ignored (reads answer 0);
// joystick failures answer fixed values. Nothing is reported as an error.
#include <cmath>
#include <string_view>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

using code::RFunctionCall;
using Moment = IInputFeed::Moment;

template <void (*Body)(RFunctionCall&, CWorld&)>
void WithWorld(RFunctionCall& call) {
  if (call.runtime.world) Body(call, *call.runtime.world);
}

bool KeyInRange(int32_t key) { return key >= 0 && key < kKeyCount; }

// The key checks: 0 no key held (set), 1 any key, 2-255 the key, else 0.
double CheckKeys(const std::array<bool, kKeyCount>& keys, int32_t key) {
  bool any = false;
  for (bool held : keys) any = any || held;
  if (key == 0) return any ? 0 : 1;
  if (key == 1) return any ? 1 : 0;
  return KeyInRange(key) && keys[static_cast<size_t>(key)] ? 1 : 0;
}

// The button checks: -1 any button, 0 none, 1-3 the button, else 0.
double CheckButtons(const std::array<bool, kMouseButtons>& buttons, int32_t button) {
  const bool any = buttons[1] || buttons[2] || buttons[3];
  if (button == -1) return any ? 1 : 0;
  if (button == 0) return any ? 0 : 1;
  return button >= 1 && button < kMouseButtons && buttons[static_cast<size_t>(button)] ? 1 : 0;
}

// Hands the world whatever input has arrived, as pumping window messages does.
void HandleMessages(CWorld& world) {
  if (world.input_feed) world.input_feed->Feed(world, Moment::kMessages);
}

// Feeds input until `done`, or until no more input can come; each feed
// that waits hands control over through the frame host. A host that cannot
// wait ends the wait at once, as headless without input.
template <typename Done>
void WaitFor(RFunctionCall& c, CWorld& world, std::string_view name, Done done) {
  HandleMessages(world);
  const auto waiting = [&] { return world.input_feed && !done() && world.input_feed->MoreInputPossible(); };
  if (!waiting() || !c.runtime.FrameHost().WaitPossible(name)) return;
  while (waiting()) world.input_feed->Feed(world, Moment::kWaiting);
}

void KeyboardCheck(RFunctionCall& c, CWorld& w) { c.result = CheckKeys(w.input.key_down, c.Int(0)); }
void KeyboardCheckPressed(RFunctionCall& c, CWorld& w) { c.result = CheckKeys(w.input.key_pressed, c.Int(0)); }
void KeyboardCheckReleased(RFunctionCall& c, CWorld& w) { c.result = CheckKeys(w.input.key_released, c.Int(0)); }

void KeyboardCheckDirect(RFunctionCall& c, CWorld& w) {
  const int32_t key = c.Int(0);
  c.result = w.input_feed && KeyInRange(key) && w.input_feed->Devices().KeyHeld(key) ? 1 : 0;
}

void KeyboardGetNumlock(RFunctionCall& c, CWorld& w) {
  c.result = w.input_feed && w.input_feed->Devices().NumLock() ? 1 : 0;
}

void KeyboardSetNumlock(RFunctionCall& c, CWorld& w) {
  if (!w.input_feed) return;
  platform::InputDevices& devices = w.input_feed->Devices();
  const bool on = c.Real(0) >= 0.5;
  if (devices.NumLock() != on) devices.SetNumLock(on);
}

template <platform::InputEventKind kKind>
void KeyboardKeySend(RFunctionCall& c, CWorld& w) {
  if (w.input_feed) w.input_feed->Send({kKind, c.Int(0)});
}

void KeyboardSetMap(RFunctionCall& c, CWorld& w) {
  const int32_t from = c.Int(0), to = c.Int(1);
  if (KeyInRange(from) && KeyInRange(to)) w.input.key_map[static_cast<size_t>(from)] = to;
}

void KeyboardGetMap(RFunctionCall& c, CWorld& w) {
  const int32_t key = c.Int(0);
  c.result = KeyInRange(key) ? w.input.key_map[static_cast<size_t>(key)] : key;
}

void KeyboardUnsetMap(RFunctionCall&, CWorld& w) { w.input.key_map = CInputState::IdentityKeyMap(); }

void KeyboardClear(RFunctionCall& c, CWorld& w) {
  HandleMessages(w);
  const int32_t key = c.Int(0);
  if (!KeyInRange(key)) return;
  const auto at = static_cast<size_t>(key);
  w.input.key_down[at] = w.input.key_pressed[at] = w.input.key_released[at] = false;
}

void KeyboardWait(RFunctionCall& c, CWorld& w) {
  w.input.keyboard_lastkey = 0;
  WaitFor(c, w, "keyboard_wait", [&] { return w.input.keyboard_lastkey != 0; });
}

void MouseCheckButton(RFunctionCall& c, CWorld& w) { c.result = CheckButtons(w.input.button_down, c.Int(0)); }
void MouseCheckButtonPressed(RFunctionCall& c, CWorld& w) {
  c.result = CheckButtons(w.input.button_pressed, c.Int(0));
}
void MouseCheckButtonReleased(RFunctionCall& c, CWorld& w) {
  c.result = CheckButtons(w.input.button_released, c.Int(0));
}
void MouseWheelUp(RFunctionCall& c, CWorld& w) { c.result = w.input.wheel_up ? 1 : 0; }
void MouseWheelDown(RFunctionCall& c, CWorld& w) { c.result = w.input.wheel_down ? 1 : 0; }

void MouseClear(RFunctionCall& c, CWorld& w) {
  HandleMessages(w);
  const int32_t button = c.Int(0);
  if (button < 1 || button >= kMouseButtons) return;
  const auto at = static_cast<size_t>(button);
  w.input.button_down[at] = w.input.button_pressed[at] = w.input.button_released[at] = false;
}

void MouseWait(RFunctionCall& c, CWorld& w) {
  w.input.mouse_lastbutton = 0;
  WaitFor(c, w, "mouse_wait", [&] { return w.input.mouse_lastbutton != 0; });
}

void IoClear(RFunctionCall&, CWorld& w) {
  HandleMessages(w);
  w.input.ClearAll();
}

// A loop of io_handle never waits: the host gets what keeps it alive (a
// browser its frame, once a frame's time has passed).
void IoHandle(RFunctionCall& c, CWorld& w) {
  c.runtime.FrameHost().Wait(0);
  HandleMessages(w);
}

// --- Joysticks: the argument 2 is the second joystick, anything else the first.

std::optional<platform::JoystickState> Stick(RFunctionCall& c, CWorld& w) {
  if (!w.input_feed) return std::nullopt;
  return w.input_feed->Devices().Joystick(c.Int(0) == 2 ? 2 : 1);
}

void JoystickExists(RFunctionCall& c, CWorld& w) { c.result = Stick(c, w) ? 1 : 0; }

void JoystickName(RFunctionCall& c, CWorld& w) {
  const auto stick = Stick(c, w);
  c.result = code::RValue(std::string_view(stick ? stick->name : std::string()));
}

void JoystickAxes(RFunctionCall& c, CWorld& w) {
  const auto stick = Stick(c, w);
  c.result = stick ? stick->axis_count : 0;
}

void JoystickButtons(RFunctionCall& c, CWorld& w) {
  const auto stick = Stick(c, w);
  c.result = stick ? stick->button_count : 0;
}

void JoystickHasPov(RFunctionCall& c, CWorld& w) {
  const auto stick = Stick(c, w);
  c.result = stick && stick->has_pov ? 1 : 0;
}

void JoystickCheckButton(RFunctionCall& c, CWorld& w) {
  const int32_t button = c.Int(1);
  if (button < 1 || button > 32) return;
  const auto stick = Stick(c, w);
  c.result = stick && (stick->buttons & (1u << (button - 1))) ? 1 : 0;
}

// Axis positions from the 0-65535 scale to -1..1.
template <int kAxis>
void JoystickPos(RFunctionCall& c, CWorld& w) {
  const auto stick = Stick(c, w);
  if (stick) c.result = stick->axes[kAxis] / 32767.0 - 1;
}

void JoystickPov(RFunctionCall& c, CWorld& w) {
  const auto stick = Stick(c, w);
  const double degrees = stick ? stick->pov / 100.0 : -1;
  c.result = degrees > 360 ? -1 : degrees;
}

// The numeric-keypad code of the stick's direction: 97-105 in keypad layout
// (104 up, 98 down, 100 left, 102 right), 101 when centred or absent.
void JoystickDirection(RFunctionCall& c, CWorld& w) {
  const auto stick = Stick(c, w);
  if (!stick) {
    c.result = 101;
    return;
  }
  const int32_t x = stick->axes[0], y = stick->axes[1];
  const int32_t row = y < 20000 ? 6 : y <= 44000 ? 3 : 0;
  const int32_t column = x < 20000 ? 1 : x <= 44000 ? 2 : 3;
  c.result = 96 + row + column;
}

constexpr code::RFunctionHandler kInput[] = {
    {"keyboard_check", WithWorld<KeyboardCheck>},
    {"keyboard_check_pressed", WithWorld<KeyboardCheckPressed>},
    {"keyboard_check_released", WithWorld<KeyboardCheckReleased>},
    {"keyboard_check_direct", WithWorld<KeyboardCheckDirect>},
    {"keyboard_get_numlock", WithWorld<KeyboardGetNumlock>},
    {"keyboard_set_numlock", WithWorld<KeyboardSetNumlock>},
    {"keyboard_key_press", WithWorld<KeyboardKeySend<platform::InputEventKind::kKeyDown>>},
    {"keyboard_key_release", WithWorld<KeyboardKeySend<platform::InputEventKind::kKeyUp>>},
    {"keyboard_set_map", WithWorld<KeyboardSetMap>},
    {"keyboard_get_map", WithWorld<KeyboardGetMap>},
    {"keyboard_unset_map", WithWorld<KeyboardUnsetMap>},
    {"keyboard_clear", WithWorld<KeyboardClear>},
    {"keyboard_wait", WithWorld<KeyboardWait>},
    {"mouse_check_button", WithWorld<MouseCheckButton>},
    {"mouse_check_button_pressed", WithWorld<MouseCheckButtonPressed>},
    {"mouse_check_button_released", WithWorld<MouseCheckButtonReleased>},
    {"mouse_wheel_up", WithWorld<MouseWheelUp>},
    {"mouse_wheel_down", WithWorld<MouseWheelDown>},
    {"mouse_clear", WithWorld<MouseClear>},
    {"mouse_wait", WithWorld<MouseWait>},
    {"io_clear", WithWorld<IoClear>},
    {"io_handle", WithWorld<IoHandle>},
    {"joystick_exists", WithWorld<JoystickExists>},
    {"joystick_name", WithWorld<JoystickName>},
    {"joystick_axes", WithWorld<JoystickAxes>},
    {"joystick_buttons", WithWorld<JoystickButtons>},
    {"joystick_has_pov", WithWorld<JoystickHasPov>},
    {"joystick_check_button", WithWorld<JoystickCheckButton>},
    {"joystick_xpos", WithWorld<JoystickPos<0>>},
    {"joystick_ypos", WithWorld<JoystickPos<1>>},
    {"joystick_zpos", WithWorld<JoystickPos<2>>},
    {"joystick_rpos", WithWorld<JoystickPos<3>>},
    {"joystick_upos", WithWorld<JoystickPos<4>>},
    {"joystick_vpos", WithWorld<JoystickPos<5>>},
    {"joystick_pov", WithWorld<JoystickPov>},
    {"joystick_direction", WithWorld<JoystickDirection>},
};

}  // namespace

}  // namespace brixel::world

namespace brixel::code {

std::span<const RFunctionHandler> InputHandlers() { return world::kInput; }

}  // namespace brixel::code

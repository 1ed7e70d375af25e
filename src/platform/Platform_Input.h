// The input devices: keyboard, mouse and the game window's close button as a
// stream of plain events, and joysticks as queries answered on each call.
//
// Events carry the codes games use: keys as Windows virtual-key codes (65 for
// A, 37 for the left arrow, 16 for either Shift and 160/161 for the left and
// right one), buttons as 1 left, 2 right, 3 middle, characters as Unicode
// code points, mouse positions in the window's pixels (on a HiDPI screen
// those the picture is drawn in, not the desktop's points). Three backends:
// SDL2 (real keyboard, mouse, joysticks and game controllers), the browser
// page's, and a null one for headless runs that never reports anything.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brixel::platform {

enum class InputEventKind {
  kKeyDown,     // code: virtual key; sent again while auto-repeat holds it
  kKeyUp,       // code: virtual key
  kCharacter,   // code: the character typed (8 backspace, 13 enter, ...)
  kButtonDown,  // code: button 1-3
  kButtonUp,    // code: button 1-3
  kWheelUp,
  kWheelDown,
  kMouseMove,  // x, y: the new position in the window
  kCloseRequest,
  kFocusLost,    // the game window is no longer the one the keyboard types into
  kFocusGained,
};

struct InputEvent {
  InputEventKind kind = InputEventKind::kKeyDown;
  int32_t code = 0;
  int32_t x = 0, y = 0;
  bool operator==(const InputEvent&) const = default;
};

constexpr int32_t kJoystickAxes = 6;  // X, Y, Z, R, U, V
// Joysticks answer to the numbers 1 to kMaxJoysticks: the game reads 1 and
// 2, the player's gamepad mappings read them all.
constexpr int32_t kMaxJoysticks = 8;
constexpr int32_t kJoystickCentre = 32767;
constexpr int32_t kJoystickPovCentred = 65535;

// One joystick as it answers a query. Axes are on the 0-65535 scale with
// 32767 the centre; the point-of-view angle is in hundredths of a degree
// (0 up, clockwise), kJoystickPovCentred when released.
struct JoystickState {
  std::string name;
  int32_t axis_count = 0;
  int32_t button_count = 0;
  bool has_pov = false;
  std::array<int32_t, kJoystickAxes> axes{kJoystickCentre, kJoystickCentre, kJoystickCentre,
                                          kJoystickCentre, kJoystickCentre, kJoystickCentre};
  uint32_t buttons = 0;  // bit n-1 for button n
  int32_t pov = kJoystickPovCentred;
};

class InputDevices {
 public:
  virtual ~InputDevices() = default;
  // Appends the events that arrived since the last call.
  virtual void Poll(std::vector<InputEvent>& events) = 0;
  // The physical key's state now, past any event not yet polled.
  virtual bool KeyHeld(int32_t key) = 0;
  virtual bool NumLock() = 0;
  virtual void SetNumLock(bool on) = 0;
  // Joystick `number` (1 to kMaxJoysticks); nothing when none answers
  // there. A device keeps its number while attached; one attached takes the
  // lowest free number, so a second device is 2, and one attached again
  // may come back under another number.
  virtual std::optional<JoystickState> Joystick(int32_t number) = 0;
  // Whether a person can still press anything (false for the null devices),
  // so that waiting for a key can end.
  virtual bool Interactive() const = 0;
};

// The null devices: no events, no keys held, no joysticks.
std::unique_ptr<InputDevices> CreateNullInput();

// The game window's keyboard, mouse and joysticks: SDL2's (game controllers
// through SDL's mappings, plus the file named by SDL_GAMECONTROLLERCONFIG_FILE),
// or in a browser the page's (keys, mouse and touch on the canvas, gamepads
// through the Gamepad API). Null when SDL's event subsystem cannot start;
// `error` then says why. A mapping file that cannot be read leaves the
// devices working; `warning` says why. Game controller mappings are read
// from $SDL_GAMECONTROLLERCONFIG_FILE and from `mapping_file` (the
// community's gamecontrollerdb.txt) when given, within the bounds of
// Platform_ControllerMappings.h; SDL is handed only those of the devices
// attached. The browser maps gamepads itself.
std::unique_ptr<InputDevices> CreateWindowInput(std::string* error = nullptr, std::string* warning = nullptr,
                                             const std::string& mapping_file = {});

// The virtual-key code of a key as SDL names it ("Left", "Keypad 7", "A",
// "Left Shift"); 0 when games have no code for it. It lets the key table be
// checked without SDL.
int32_t VirtualKeyOfSdlName(const std::string& name);

}  // namespace brixel::platform

// The input handlers: they turn key, character, button, wheel, mouse-move and
// close events (from the window or from scripted input) into CInputState, the
// same way whichever source they came from. And the feed through which the
// world asks for the events that have arrived.
#pragma once

#include <cstdint>

#include "platform/Platform_Input.h"
#include "world/Input_State.h"

namespace brixel::world {

class CWorld;

// Key down: the key map turns k into the key the game sees; that key becomes
// the current and last key, and pressed unless it was already held (so
// auto-repeat presses it once per hold). Keys outside 0-255 do nothing.
void KeyDown(CInputState& input, int32_t key);
void KeyUp(CInputState& input, int32_t key);
// The last character; printable characters (32 and above) are appended to the
// typed string, backspace (8) takes its last one off. Before that the string
// is cut to its last 1024 characters. Characters are Unicode code points,
// kept as UTF-8.
void CharacterTyped(CInputState& input, char32_t character);
// Buttons 1 left, 2 right, 3 middle; others do nothing. Pressed is set on
// every down, also when the button was already held.
void ButtonDown(CInputState& input, int32_t button);
void ButtonUp(CInputState& input, int32_t button);
// The close button: Escape held when the game treats it so, else the
// "Close Button" event for every instance.
void CloseRequest(CWorld& world);

// Hands one event to its handler.
void ApplyInputEvent(CWorld& world, const platform::InputEvent& event);

// Where the world's input comes from. The game loop feeds it at the start of
// every step; io_handle and the waiting functions feed it in between.
class IInputFeed {
 public:
  enum class Moment {
    kStepStart,  // before a step runs: also the scripted input of that step
    kMessages,   // inside a step: only what the devices have
    kWaiting,    // a wait for a key or button: may pause, or take scripted input early
  };
  virtual ~IInputFeed() = default;
  virtual void Feed(CWorld& world, Moment moment) = 0;
  // False once no further input can come (headless, script used up, or the
  // player asked to stop): a wait for a key then gives up.
  virtual bool MoreInputPossible() = 0;
  // A key event sent as if by the system (keyboard_key_press): it arrives
  // with the next feed.
  virtual void Send(const platform::InputEvent& event) = 0;
  virtual platform::InputDevices& Devices() = 0;
};

}  // namespace brixel::world

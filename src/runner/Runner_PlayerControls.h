// The player's controls between the devices and the game: keys remapped
// (a physical key acts as the key the game reads) and the buttons, pad and
// sticks of every attached gamepad pressing keys, as the player's settings
// say. All gamepads map alike: an input counts as held while it is held on
// any of them, so a second pad, or one attached again under another
// number, plays as the first does.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "platform/Platform_Input.h"
#include "runner/Runner_PlayerSettings.h"

namespace brixel::runner {

// Which of the gamepad's inputs (kPadInputNames) a joystick state holds down.
std::array<bool, kPadInputCount> PadInputsHeld(const platform::JoystickState& state);
// The same over every joystick the devices have (1 to kMaxJoysticks).
std::array<bool, kPadInputCount> PadInputsHeld(platform::InputDevices& devices);
// True when a gamepad input that `pad_map` maps to `key` is held now.
bool PadHoldsKey(const std::map<int32_t, int32_t>& pad_map, int32_t key, platform::InputDevices& devices);

class CPlayerControls {
 public:
  explicit CPlayerControls(const RPlayerSettings& settings) : settings_(settings) {}

  // Remaps the key events among `events`, then adds a key event for every
  // mapped gamepad input that went down or up since the last call.
  void Apply(std::vector<platform::InputEvent>& events, platform::InputDevices& devices);
  // True while the game should wait: its window lost the focus and the
  // player asked to pause then.
  bool Paused() const { return unfocused_ && settings_.pause_on_focus_loss; }

 private:
  const RPlayerSettings& settings_;  // read afresh each time: the menu changes it
  std::array<bool, kPadInputCount> held_{};
  bool unfocused_ = false;
};

}  // namespace brixel::runner

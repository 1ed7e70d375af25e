// Every attached gamepad plays through the player's mappings alike, and
// keyboard_check_direct sees the keys they hold, whatever number a pad
// answers to.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runner/Runner_Input.h"
#include "runner/Runner_PlayerControls.h"

namespace brixel::runner {
namespace {

using platform::InputEvent;
using platform::InputEventKind;

// Gamepads by number, nothing else.
class CPads final : public platform::InputDevices {
 public:
  std::map<int32_t, platform::JoystickState> pads;
  void Press(int32_t number, uint32_t buttons) { pads[number].buttons = buttons; }

  void Poll(std::vector<InputEvent>&) override {}
  bool KeyHeld(int32_t) override { return false; }
  bool NumLock() override { return false; }
  void SetNumLock(bool) override {}
  std::optional<platform::JoystickState> Joystick(int32_t number) override {
    const auto found = pads.find(number);
    return found == pads.end() ? std::nullopt : std::optional(found->second);
  }
  bool Interactive() const override { return false; }
};

// An input held on two pads at once is one key press, released when the
// last of them lets go; the game's joystick numbers play no part.
TEST(PlayerPads, EveryGamepadMapsAlike) {
  RPlayerSettings settings;
  settings.pad_map = {{0, 32}, {1, 13}};  // a, b
  CPlayerControls controls(settings);
  CPads devices;
  std::vector<InputEvent> events;
  const auto apply = [&] {
    events.clear();
    controls.Apply(events, devices);
    return events;
  };
  devices.Press(2, 1);
  EXPECT_EQ(apply(), (std::vector<InputEvent>{{InputEventKind::kKeyDown, 32}}));
  devices.Press(platform::kMaxJoysticks, 1 | 2);
  EXPECT_EQ(apply(), (std::vector<InputEvent>{{InputEventKind::kKeyDown, 13}}));
  devices.Press(2, 0);
  EXPECT_TRUE(apply().empty()) << "A is still held on the other pad";
  devices.pads.erase(platform::kMaxJoysticks);  // unplugged
  EXPECT_EQ(apply(), (std::vector<InputEvent>{{InputEventKind::kKeyUp, 32}, {InputEventKind::kKeyUp, 13}}));
  devices.Press(5, 2);  // back under another number
  EXPECT_EQ(apply(), (std::vector<InputEvent>{{InputEventKind::kKeyDown, 13}}));
}

// keyboard_check_direct asks the scripted devices: a key is held while a pad
// input mapped to it is, on a device's pad or a scripted one.
TEST(PlayerPads, DirectKeysFollowThePadMappings) {
  RPlayerSettings settings;
  settings.pad_map = {{0, 37}, {12, 37}};  // a and dpdown press Left
  CPads pads;
  CScriptedDevices devices(pads);
  devices.SetControls(&settings);
  EXPECT_FALSE(devices.KeyHeld(37));
  pads.Press(3, 1);
  EXPECT_TRUE(devices.KeyHeld(37));
  EXPECT_FALSE(devices.KeyHeld(32));
  pads.Press(3, 2);  // b: not mapped
  EXPECT_FALSE(devices.KeyHeld(37));
  RScriptedJoystick scripted;
  scripted.number = 7;
  scripted.state.pov = 18000;
  devices.Set(scripted);
  EXPECT_TRUE(devices.KeyHeld(37));
  devices.SetControls(nullptr);
  EXPECT_FALSE(devices.KeyHeld(37)) << "without the player's controls the pad presses no key";
}

}  // namespace
}  // namespace brixel::runner

// Where a run's input comes from: the input devices of the platform (SDL2,
// or none when headless) and, with --input FILE, a script of events by step.
// Both go through the same handlers (world/Input_Main), so a scripted run
// takes the path real input takes.
//
// The script is text, one event a line; blank lines and lines starting
// with # are skipped:
//
//   STEP key down KEY      STEP key up KEY
//   STEP char CODE         STEP type TEXT
//   STEP mouse move X Y    STEP mouse down BUTTON    STEP mouse up BUTTON
//   STEP wheel up          STEP wheel down           STEP close
//   STEP focus lost        STEP focus gained
//   STEP joystick N X Y [BUTTON ...]
//   STEP form BUTTON [TEXT]
//
// STEP counts the steps of the run from 1; the events of step N are in the
// input state when step N runs, in the order of the file. KEY is a
// virtual-key code (0-255), a letter (A-Z) or a key constant of the game
// language (vk_left, vk_space, vk_f1, vk_numpad0, ...). CODE is a character
// code (8 backspace, 13 enter); TEXT, the rest of the line, is typed
// character by character. X and Y are window pixels; BUTTON is left, right,
// middle or 1-3. A scripted joystick (N 1 to 8; the game reads 1 and 2, the
// player's gamepad mappings all) stands in for the device: from its step on
// it answers with X and Y on the 0-65535 scale and the buttons (1-32)
// listed as held. A scripted key down holds the key on the
// device (keyboard_check_direct) until its key up. A form line answers the
// first form (a message, question, menu, chooser or the highscore table)
// opened at or after its step; see system/Support_Forms.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Constant_Builtins.h"
#include "platform/Platform_Frame.h"
#include "platform/Platform_Input.h"
#include "runner/Runner_PlayerSettings.h"
#include "system/Support_Forms.h"
#include "world/Input_Main.h"

namespace brixel::runner {

struct RScriptedJoystick {
  int32_t number = 1;
  platform::JoystickState state;
  bool operator==(const RScriptedJoystick&) const;
};

// An input event; or with `joystick` the new state of a scripted joystick;
// or with `typed` a text typed character by character (kept as the UTF-8 of
// the line, so that a long line costs about its length).
struct RScriptedEvent {
  int64_t step = 0;
  platform::InputEvent event;
  std::optional<RScriptedJoystick> joystick = std::nullopt;
  std::optional<system::RFormAnswer> form = std::nullopt;
  std::string typed = std::string();
  bool operator==(const RScriptedEvent&) const = default;
};

// The devices with scripted joysticks and keys in front of theirs, as the
// game asks them. With the player's controls, a key is held when a physical
// key acting as it is (the key itself only when not remapped), or a gamepad
// input mapped to it is held on any gamepad.
class CScriptedDevices final : public platform::InputDevices {
 public:
  explicit CScriptedDevices(platform::InputDevices& devices) : devices_(devices) {}
  // `joystick.number` is 1 to kMaxJoysticks.
  void Set(const RScriptedJoystick& joystick) { sticks_[static_cast<size_t>(joystick.number - 1)] = joystick.state; }
  // A scripted key going down or up.
  void Press(const platform::InputEvent& event);
  // The player's remaps and gamepad mappings (read afresh each time: the
  // menu changes them); none: keys as they are.
  void SetControls(const RPlayerSettings* controls) { controls_ = controls; }
  void Poll(std::vector<platform::InputEvent>& events) override { devices_.Poll(events); }
  bool KeyHeld(int32_t key) override;
  bool NumLock() override { return devices_.NumLock(); }
  void SetNumLock(bool on) override { devices_.SetNumLock(on); }
  std::optional<platform::JoystickState> Joystick(int32_t number) override;
  bool Interactive() const override { return devices_.Interactive(); }

 private:
  bool PhysicalKeyHeld(int32_t key);

  platform::InputDevices& devices_;
  std::array<std::optional<platform::JoystickState>, platform::kMaxJoysticks> sticks_;
  std::array<bool, 256> keys_{};  // the scripted keys held
  const RPlayerSettings* controls_ = nullptr;
};

using code::KeyCodeByName;

// The events of a script, ordered by step (file order within a step). On a
// fault returns nothing and sets `error` to "FILE:LINE: what is wrong".
std::optional<std::vector<RScriptedEvent>> ParseInputScript(std::string_view text, const std::string& file,
                                                            std::string& error);
// The same from a file.
std::optional<std::vector<RScriptedEvent>> ReadInputScript(const std::string& path, std::string& error);

// Takes the form answers out of a script, in order.
std::vector<system::RFormAnswer> TakeFormAnswers(std::vector<RScriptedEvent>& script);

// The SDL2 devices, or the null ones when headless or when SDL cannot start
// (then `report` hears why).
// `mapping_file`: game controller mappings to add, or empty.
std::unique_ptr<platform::InputDevices> OpenInputDevices(bool headless,
                                                         const std::function<void(const std::string&)>& report,
                                                         const std::string& mapping_file = {});

class CRunnerInputFeed final : public world::IInputFeed {
 public:
  // How long a wait for a key hands over at a time, with a player.
  static constexpr int64_t kWaitMicroseconds = 50000;

  // While waiting for a key the feed hands control to `host` for
  // `wait_microseconds` at a time (0 under --fast: only what keeps the host
  // alive).
  CRunnerInputFeed(platform::InputDevices& devices, platform::IFrameHost& host, int64_t wait_microseconds,
                   std::vector<RScriptedEvent> script, std::function<bool()> interrupted)
      : devices_(devices), host_(host), wait_microseconds_(wait_microseconds), script_(std::move(script)),
        interrupted_(std::move(interrupted)) {}

  // At a step's start: what the devices have, then the script's events of
  // that step. While waiting for a key: a hand-over to the frame host for
  // the devices, or at once the events of the next scripted step.
  void Feed(world::CWorld& world, Moment moment) override;
  bool MoreInputPossible() override;
  void Send(const platform::InputEvent& event) override { sent_.push_back(event); }
  // The steps begun so far.
  int64_t Step() const { return step_; }
  platform::InputDevices& Devices() override { return devices_; }
  // The player's key remaps and gamepad mappings, which
  // keyboard_check_direct follows.
  void SetControls(const RPlayerSettings* controls) { devices_.SetControls(controls); }
  // Sees every event (the devices' and the script's) before the game does
  // and removes those it takes (the forms open over the game); none: the
  // game has them all.
  std::function<void(std::vector<platform::InputEvent>&)> filter;

 private:
  void DeliverScriptUpTo(world::CWorld& world, int64_t step);
  // One event through the filter to the game.
  void Deliver(world::CWorld& world, const platform::InputEvent& event);

  CScriptedDevices devices_;
  platform::IFrameHost& host_;
  int64_t wait_microseconds_;
  std::vector<RScriptedEvent> script_;
  std::function<bool()> interrupted_;
  std::vector<platform::InputEvent> sent_;
  size_t next_ = 0;   // the first script event not yet delivered
  int64_t step_ = 0;  // the steps begun so far
};

}  // namespace brixel::runner

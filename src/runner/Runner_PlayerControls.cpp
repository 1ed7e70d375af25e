// Key remaps and gamepad mappings; see Runner_PlayerControls.h.
#include "runner/Runner_PlayerControls.h"

#include <algorithm>

namespace brixel::runner {

namespace {

using platform::InputEvent;
using platform::InputEventKind;

// A stick counts as pushed past half way.
constexpr int32_t kStickLow = 16384, kStickHigh = 49151;

// Index of the first pad input and of the first stick direction.
constexpr int32_t kPadUp = 11, kLeftXMinus = 15;

}  // namespace

// Buttons 0 to 10 come straight from the bits of state.buttons. The pad's angle selects directions
// with inclusive bounds, so a diagonal counts as both: 4500 holds up and right, 9000 holds only
// right, and 22500 holds down and left.
std::array<bool, kPadInputCount> PadInputsHeld(const platform::JoystickState& state) {
  std::array<bool, kPadInputCount> held{};
  for (int32_t b = 0; b < kPadUp; ++b) held[static_cast<size_t>(b)] = (state.buttons >> b) & 1u;
  if (state.pov != platform::kJoystickPovCentred) {
    const int32_t a = state.pov;
    held[kPadUp] = a <= 4500 || a >= 31500;
    held[kPadUp + 1] = a >= 13500 && a <= 22500;
    held[kPadUp + 2] = a >= 22500 && a <= 31500;
    held[kPadUp + 3] = a >= 4500 && a <= 13500;
  }
  // Left stick X and Y, right stick X (U) and Y (R): each minus, then plus.
  constexpr size_t kAxes[] = {0, 1, 4, 3};
  // Each listed axis fills two inputs from index 15, minus then plus. A value below kStickLow
  // holds minus, one above kStickHigh holds plus, and one in between holds neither. Axis 0 fills
  // 15 and 16, axis 1 fills 17 and 18, axis 4 fills 19 and 20, and axis 3 fills 21 and 22.
  for (size_t i = 0; i < std::size(kAxes); ++i) {
    const int32_t value = state.axes[kAxes[i]];
    held[kLeftXMinus + 2 * i] = value < kStickLow;
    held[kLeftXMinus + 2 * i + 1] = value > kStickHigh;
  }
  return held;
}

std::array<bool, kPadInputCount> PadInputsHeld(platform::InputDevices& devices) {
  std::array<bool, kPadInputCount> held{};
  // Numbers with no joystick are skipped; the result ORs the rest, so an input held on any pad
  // counts as held.
  for (int32_t number = 1; number <= platform::kMaxJoysticks; ++number) {
    const std::optional<platform::JoystickState> pad = devices.Joystick(number);
    if (!pad) continue;
    const std::array<bool, kPadInputCount> on_pad = PadInputsHeld(*pad);
    for (size_t i = 0; i < held.size(); ++i) held[i] = held[i] || on_pad[i];
  }
  return held;
}

bool PadHoldsKey(const std::map<int32_t, int32_t>& pad_map, int32_t key, platform::InputDevices& devices) {
  // The devices are asked only when some input presses this key.
  const auto maps_to_key = [key](const auto& mapping) { return mapping.second == key; };
  if (std::none_of(pad_map.begin(), pad_map.end(), maps_to_key)) return false;
  const std::array<bool, kPadInputCount> held = PadInputsHeld(devices);
  for (const auto& [input, mapped] : pad_map)
    if (mapped == key && input >= 0 && input < kPadInputCount && held[static_cast<size_t>(input)]) return true;
  return false;
}

// Focus is read over the whole batch first, so the last focus event in the batch wins.
void CPlayerControls::Apply(std::vector<InputEvent>& events, platform::InputDevices& devices) {
  for (const InputEvent& event : events) {
    if (event.kind == InputEventKind::kFocusLost) unfocused_ = true;
    if (event.kind == InputEventKind::kFocusGained) unfocused_ = false;
  }
  if (!settings_.key_map.empty()) {
    for (InputEvent& event : events) {
      if (event.kind != InputEventKind::kKeyDown && event.kind != InputEventKind::kKeyUp) continue;
      // One lookup with no chaining: with A mapped to B and B mapped to C, pressing A gives B.
      if (const auto found = settings_.key_map.find(event.code); found != settings_.key_map.end())
        event.code = found->second;
    }
  }
  if (settings_.pad_map.empty()) return;
  // Gamepad key events are appended after the remap, so key_map never changes them. Only a change
  // against held_ makes an event: with dpup mapped, the first call that finds it held adds a
  // key-down, later calls while it stays held add nothing, and the release adds a key-up.
  const std::array<bool, kPadInputCount> held = PadInputsHeld(devices);
  for (const auto& [input, key] : settings_.pad_map) {
    const auto i = static_cast<size_t>(input);
    if (held[i] == held_[i]) continue;
    events.push_back({held[i] ? InputEventKind::kKeyDown : InputEventKind::kKeyUp, key});
  }
  held_ = held;
}

}  // namespace brixel::runner

// The state of the keyboard and mouse as the game sees it: what is held,
// and what was pressed or released since the last step. The input handlers
// (Input_Main) write it from window events or scripted input; the step reads
// it and clears the per-step flags at its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace brixel::world {

constexpr int32_t kKeyCount = 256;
constexpr int32_t kMouseButtons = 4;  // 1 left, 2 right, 3 middle
constexpr int32_t kTypedStringBound = 1024;

struct CInputState {
  std::array<bool, kKeyCount> key_down{};
  std::array<bool, kKeyCount> key_pressed{};
  std::array<bool, kKeyCount> key_released{};
  std::array<bool, kMouseButtons> button_down{};
  std::array<bool, kMouseButtons> button_pressed{};
  std::array<bool, kMouseButtons> button_released{};
  bool wheel_up = false, wheel_down = false;
  // Entry k is the key code a physical key k is reported as.
  std::array<int32_t, kKeyCount> key_map = IdentityKeyMap();

  // The room position the step took (mouse_x, mouse_y), the one before, and
  // where the pointer is in the window now.
  double mouse_x = 0, mouse_y = 0;
  double previous_mouse_x = 0, previous_mouse_y = 0;
  int32_t window_mouse_x = 0, window_mouse_y = 0;
  int32_t mouse_button = 0, mouse_lastbutton = 0;
  int32_t keyboard_key = 0, keyboard_lastkey = 0;
  std::string keyboard_lastchar, keyboard_string;

  static std::array<int32_t, kKeyCount> IdentityKeyMap() {
    std::array<int32_t, kKeyCount> map{};
    for (int32_t k = 0; k < kKeyCount; ++k) map[static_cast<size_t>(k)] = k;
    return map;
  }

  // The end of a step: pressed, released and the wheel are forgotten.
  void ClearStepFlags() {
    key_pressed.fill(false);
    key_released.fill(false);
    button_pressed.fill(false);
    button_released.fill(false);
    wheel_up = wheel_down = false;
  }
  // Everything let go and the typed string emptied, as at room start and
  // after a dialog, so that input meant for a dialog never reaches the game.
  void ClearAll() {
    ClearStepFlags();
    key_down.fill(false);
    button_down.fill(false);
    mouse_button = 0;
    keyboard_key = 0;
    keyboard_string.clear();
  }
};

}  // namespace brixel::world

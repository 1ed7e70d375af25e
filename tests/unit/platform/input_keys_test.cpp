// The keys of the SDL2 input devices become the virtual-key codes games use.
#include <gtest/gtest.h>

#include "platform/Platform_Input.h"

using namespace brixel;

namespace {

// Each case pairs an SDL key name with the virtual-key code VirtualKeyOfSdlName must return.
// Letters and digits map to their ASCII codes (A is 65, 0 is 48), and Keypad Enter shares Return's
// 13. A key with no virtual key, such as Volume Up, gives 0.
TEST(PlatformInputKeys, SdlKeysBecomeVirtualKeys) {
  struct Case {
    const char* sdl_name;
    int32_t vk;
  };
  const Case cases[] = {
      {"A", 65},           {"Z", 90},          {"0", 48},          {"9", 57},           {"F1", 112},
      {"F12", 123},        {"Left", 37},       {"Up", 38},         {"Right", 39},       {"Down", 40},
      {"Keypad 0", 96},    {"Keypad 9", 105},  {"Keypad *", 106},  {"Keypad +", 107},   {"Keypad -", 109},
      {"Keypad .", 110},   {"Keypad /", 111},  {"Keypad Enter", 13}, {"Return", 13},    {"Escape", 27},
      {"Backspace", 8},    {"Tab", 9},         {"Space", 32},      {"PageUp", 33},      {"PageDown", 34},
      {"End", 35},         {"Home", 36},       {"Insert", 45},     {"Delete", 46},      {"Left Shift", 160},
      {"Right Shift", 161}, {"Left Ctrl", 162}, {"Right Ctrl", 163}, {"Left Alt", 164}, {"Right Alt", 165},
      {"Numlock", 144},    {"Volume Up", 0},
  };
  // Streaming the name after the comparison makes a failing case report which key had the wrong
  // code.
  for (const Case& c : cases) EXPECT_EQ(platform::VirtualKeyOfSdlName(c.sdl_name), c.vk) << c.sdl_name;
}

}  // namespace

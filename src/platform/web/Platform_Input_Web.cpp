// The page's input devices; see Platform_Input.h. The page's driver turns
// DOM events into the runner's events (Platform_Web_Library.js); gamepads
// answer through the Gamepad API when asked.
#include <array>
#include <cstring>

#include "platform/Platform_Input.h"

extern "C" {
int brixel_web_take_events(int32_t* out, int room);
int brixel_web_key_held(int key);
int brixel_web_num_lock();
int brixel_web_gamepad(int index, int32_t* out);
}

namespace brixel::platform {

namespace {

class CWebInput : public InputDevices {
 public:
  void Poll(std::vector<InputEvent>& events) override {
    std::array<int32_t, 4 * 64> buffer;
    for (;;) {
      const int count = brixel_web_take_events(buffer.data(), static_cast<int>(buffer.size() / 4));
      for (int i = 0; i < count; ++i) {
        const int32_t* e = &buffer[static_cast<size_t>(i) * 4];
        events.push_back({static_cast<InputEventKind>(e[0]), e[1], e[2], e[3]});
      }
      if (count < static_cast<int>(buffer.size() / 4)) break;
    }
  }
  bool KeyHeld(int32_t key) override { return brixel_web_key_held(key) != 0; }
  bool NumLock() override { return brixel_web_num_lock() != 0; }
  // A page cannot change the keyboard's lights.
  void SetNumLock(bool) override {}
  std::optional<JoystickState> Joystick(int32_t number) override {
    if (number < 1 || number > kMaxJoysticks) return std::nullopt;
    // axes, buttons, pov flag, six axes, buttons' bits, pov, then the name
    std::array<int32_t, 11 + 32> out{};
    if (!brixel_web_gamepad(number - 1, out.data())) return std::nullopt;
    JoystickState state;
    state.axis_count = out[0];
    state.button_count = out[1];
    state.has_pov = out[2] != 0;
    for (int a = 0; a < kJoystickAxes; ++a) state.axes[static_cast<size_t>(a)] = out[3 + static_cast<size_t>(a)];
    state.buttons = static_cast<uint32_t>(out[9]);
    state.pov = out[10];
    const char* name = reinterpret_cast<const char*>(&out[11]);
    state.name.assign(name, strnlen(name, 127));
    return state;
  }
  bool Interactive() const override { return true; }
};

}  // namespace

std::unique_ptr<InputDevices> CreateWindowInput(std::string*, std::string*, const std::string&) {
  return std::make_unique<CWebInput>();
}

}  // namespace brixel::platform

// The null input devices of headless runs; see Platform_Input.h.
#include "platform/Platform_Input.h"

namespace brixel::platform {
namespace {

// Reports no events, no held keys and no joysticks, and is never interactive; only the Num Lock
// state set through SetNumLock is kept and read back.
class NullInput final : public InputDevices {
 public:
  void Poll(std::vector<InputEvent>&) override {}
  bool KeyHeld(int32_t) override { return false; }
  bool NumLock() override { return num_lock_; }
  void SetNumLock(bool on) override { num_lock_ = on; }
  std::optional<JoystickState> Joystick(int32_t) override { return std::nullopt; }
  bool Interactive() const override { return false; }

 private:
  bool num_lock_ = false;
};

}  // namespace

std::unique_ptr<InputDevices> CreateNullInput() { return std::make_unique<NullInput>(); }

}  // namespace brixel::platform

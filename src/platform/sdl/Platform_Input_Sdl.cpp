// The SDL2 input devices; see Platform_Input.h. SDL key codes become
// Windows virtual-key codes here, and SDL joysticks and game controllers
// answer on the 0-65535 axis scale.
#include <SDL2/SDL.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "platform/Platform_ControllerMappings.h"
#include "platform/Platform_Input.h"
#include "platform/sdl/Platform_Sdl.h"

namespace brixel::platform {
namespace {

struct KeyPair {
  SDL_Keycode sdl;
  int32_t vk;
};

// Keys whose virtual-key code is not a letter, a digit or a function key.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, 8},     {SDLK_TAB, 9},          {SDLK_RETURN, 13},       {SDLK_KP_ENTER, 13},
    {SDLK_PAUSE, 19},        {SDLK_CAPSLOCK, 20},    {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},       {SDLK_PAGEDOWN, 34},    {SDLK_END, 35},          {SDLK_HOME, 36},
    {SDLK_LEFT, 37},         {SDLK_UP, 38},          {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44},  {SDLK_INSERT, 45},      {SDLK_DELETE, 46},       {SDLK_LGUI, 91},
    {SDLK_RGUI, 92},         {SDLK_APPLICATION, 93}, {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},  {SDLK_KP_DIVIDE, 111},   {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145},  {SDLK_LSHIFT, 160},     {SDLK_RSHIFT, 161},      {SDLK_LCTRL, 162},
    {SDLK_RCTRL, 163},       {SDLK_LALT, 164},       {SDLK_RALT, 165},        {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},      {SDLK_COMMA, 188},      {SDLK_MINUS, 189},       {SDLK_PERIOD, 190},
    {SDLK_SLASH, 191},       {SDLK_BACKQUOTE, 192},  {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

// The virtual-key code of an SDL key, 0 when games have none for it.
int32_t VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  if (key >= SDLK_F13 && key <= SDLK_F24) return 124 + (key - SDLK_F13);
  for (int32_t d = 0; d < 10; ++d)
    if (key == kKeypadDigits[d]) return 96 + d;
  for (const KeyPair& pair : kKeys)
    if (pair.sdl == key) return pair.vk;
  return 0;
}

// The Shift, Ctrl or Alt code (16, 17, 18) that a left or right one also
// reports, or 0.
int32_t SideNeutral(int32_t vk) { return vk >= 160 && vk <= 165 ? 16 + (vk - 160) / 2 : 0; }

// The characters a key types that SDL's text events leave out.
int32_t ControlCharacter(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: return 0;
  }
}

// SDL reports the mouse in the desktop's units (points); the picture lies
// in the window's pixels, of which a HiDPI window has several per point.
std::pair<int32_t, int32_t> WindowPixel(Uint32 window_id, int32_t x, int32_t y) {
  SDL_Window* window = Sdl().SDL_GetWindowFromID(window_id);
  if (!window) return {x, y};
  int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
  Sdl().SDL_GetWindowSize(window, &points_w, &points_h);
  Sdl().SDL_GL_GetDrawableSize(window, &pixels_w, &pixels_h);
  if (points_w <= 0 || points_h <= 0 || pixels_w <= 0 || pixels_h <= 0) return {x, y};
  return {static_cast<int32_t>(static_cast<int64_t>(x) * pixels_w / points_w),
          static_cast<int32_t>(static_cast<int64_t>(y) * pixels_h / points_h)};
}

int32_t Scale(Sint16 axis) { return static_cast<int32_t>(axis) + 32768; }

// Hundredths of a degree, clockwise from up, as the hat points.
int32_t PovAngle(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kJoystickPovCentred;
  }
}

class SdlInput final : public InputDevices {
 public:
  explicit SdlInput(RControllerMappings mappings) : mappings_(std::move(mappings)) {}
  ~SdlInput() override {
    for (SDL_GameController* pad : controllers_)
      if (pad) Sdl().SDL_GameControllerClose(pad);
    for (SDL_Joystick* stick : joysticks_)
      if (stick) Sdl().SDL_JoystickClose(stick);
    Sdl().SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
  }

  void Poll(std::vector<InputEvent>& events) override {
    SDL_Event e;
    while (Sdl().SDL_PollEvent(&e)) Translate(e, events);
  }

  bool KeyHeld(int32_t key) override {
    int count = 0;
    const Uint8* held = Sdl().SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
      if (!held[scancode]) continue;
      const int32_t vk = VirtualKey(Sdl().SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
      if (vk == key || SideNeutral(vk) == key) return true;
    }
    return false;
  }
  bool NumLock() override { return (Sdl().SDL_GetModState() & KMOD_NUM) != 0; }
  void SetNumLock(bool on) override {
    const int mods = Sdl().SDL_GetModState();
    Sdl().SDL_SetModState(static_cast<SDL_Keymod>(on ? mods | KMOD_NUM : mods & ~KMOD_NUM));
  }
  std::optional<JoystickState> Joystick(int32_t number) override;
  bool Interactive() const override { return true; }

 private:
  void Translate(const SDL_Event& e, std::vector<InputEvent>& events);
  void Key(const SDL_KeyboardEvent& key, std::vector<InputEvent>& events);
  void OpenDevice(int device_index);
  void AddMappingOf(int device_index);

  // The player's controller mappings; SDL is given those of the devices
  // that come, once each (it takes each one in time that grows with those
  // it has, so a database of thousands would hold the start).
  RControllerMappings mappings_;
  std::set<std::string> mapped_;
  // Slot n is joystick n + 1; a game controller fills the controller slot
  // as well as the joystick one.
  std::array<SDL_Joystick*, kMaxJoysticks> joysticks_{};
  std::array<SDL_GameController*, kMaxJoysticks> controllers_{};
};

void SdlInput::Key(const SDL_KeyboardEvent& key, std::vector<InputEvent>& events) {
  const bool down = key.type == SDL_KEYDOWN;
  const int32_t vk = VirtualKey(key.keysym.sym);
  if (vk != 0) {
    const InputEventKind kind = down ? InputEventKind::kKeyDown : InputEventKind::kKeyUp;
    events.push_back({kind, vk});
    // The plain Shift, Ctrl or Alt code is held while either side is.
    const int32_t neutral = SideNeutral(vk);
    if (neutral != 0 && (down || !KeyHeld(neutral))) events.push_back({kind, neutral});
  }
  if (down && ControlCharacter(key.keysym.sym) != 0)
    events.push_back({InputEventKind::kCharacter, ControlCharacter(key.keysym.sym)});
}

void SdlInput::Translate(const SDL_Event& e, std::vector<InputEvent>& events) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: Key(e.key, events); break;
    case SDL_TEXTINPUT: {
      // UTF-8 to code points; SDL hands over valid UTF-8.
      const auto* s = reinterpret_cast<const unsigned char*>(e.text.text);
      while (*s) {
        const int extra = *s < 0x80 ? 0 : *s < 0xE0 ? 1 : *s < 0xF0 ? 2 : 3;
        int32_t c = extra == 0 ? *s : *s & (0x3F >> extra);
        ++s;
        for (int k = 0; k < extra && *s; ++k, ++s) c = (c << 6) | (*s & 0x3F);
        events.push_back({InputEventKind::kCharacter, c});
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      const auto [x, y] = WindowPixel(e.motion.windowID, e.motion.x, e.motion.y);
      events.push_back({InputEventKind::kMouseMove, 0, x, y});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int32_t button = e.button.button == SDL_BUTTON_LEFT     ? 1
                             : e.button.button == SDL_BUTTON_RIGHT  ? 2
                             : e.button.button == SDL_BUTTON_MIDDLE ? 3
                                                                    : 0;
      if (button == 0) break;
      events.push_back(
          {e.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::kButtonDown : InputEventKind::kButtonUp, button});
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.y != 0) events.push_back({e.wheel.y > 0 ? InputEventKind::kWheelUp : InputEventKind::kWheelDown});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) events.push_back({InputEventKind::kCloseRequest});
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) events.push_back({InputEventKind::kFocusLost});
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.push_back({InputEventKind::kFocusGained});
      break;
    case SDL_JOYDEVICEADDED: OpenDevice(e.jdevice.which); break;
    default: break;
  }
}

void SdlInput::AddMappingOf(int device_index) {
  if (mappings_.by_guid.empty()) return;
  char text[33] = {};
  Sdl().SDL_JoystickGetGUIDString(Sdl().SDL_JoystickGetDeviceGUID(device_index), text, sizeof text);
  std::string guid(text);
  for (char& c : guid) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (guid.size() != 32) return;
  // The device's own GUID, then without its name's checksum and its
  // version, as SDL matches the mappings it has.
  std::string without_crc = guid, without_version = guid;
  without_crc.replace(4, 4, "0000");
  without_version.replace(4, 4, "0000").replace(24, 4, "0000");
  for (const std::string& key : {guid, without_crc, without_version}) {
    const auto found = mappings_.by_guid.find(key);
    if (found == mappings_.by_guid.end()) continue;
    if (mapped_.insert(key).second) Sdl().SDL_GameControllerAddMapping(found->second.c_str());
    return;
  }
}

// A newly attached device takes the first free slot.
void SdlInput::OpenDevice(int device_index) {
  AddMappingOf(device_index);
  for (size_t slot = 0; slot < joysticks_.size(); ++slot) {
    if (joysticks_[slot] && Sdl().SDL_JoystickGetAttached(joysticks_[slot])) continue;
    if (controllers_[slot]) Sdl().SDL_GameControllerClose(controllers_[slot]);
    if (joysticks_[slot] && !controllers_[slot]) Sdl().SDL_JoystickClose(joysticks_[slot]);
    controllers_[slot] = nullptr;
    joysticks_[slot] = nullptr;
    if (Sdl().SDL_IsGameController(device_index)) {
      controllers_[slot] = Sdl().SDL_GameControllerOpen(device_index);
      if (controllers_[slot]) joysticks_[slot] = Sdl().SDL_GameControllerGetJoystick(controllers_[slot]);
    } else {
      joysticks_[slot] = Sdl().SDL_JoystickOpen(device_index);
    }
    return;
  }
}

// A game controller answers in a fixed layout: X and Y the left stick, Z the
// triggers (left lowers it, right raises it), R and U the right stick's
// vertical and horizontal axes; buttons A, B, X, Y, the shoulders, Back and
// Start are 1-8; the pad is the point of view.
JoystickState ControllerState(SDL_GameController* pad) {
  JoystickState state;
  const char* name = Sdl().SDL_GameControllerName(pad);
  state.name = std::string(name ? name : "").substr(0, 32);
  state.axis_count = 5;
  state.has_pov = true;
  using A = SDL_GameControllerAxis;
  const auto axis = [&](A a) { return Scale(Sdl().SDL_GameControllerGetAxis(pad, a)); };
  const int32_t triggers = Sdl().SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) -
                           Sdl().SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  state.axes = {axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY), 32767 + triggers / 2,
                axis(SDL_CONTROLLER_AXIS_RIGHTY), axis(SDL_CONTROLLER_AXIS_RIGHTX), kJoystickCentre};
  using B = SDL_GameControllerButton;
  constexpr B kButtons[] = {SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,
                            SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,
                            SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                            SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,
                            SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                            SDL_CONTROLLER_BUTTON_GUIDE};
  state.button_count = static_cast<int32_t>(std::size(kButtons));
  for (size_t b = 0; b < std::size(kButtons); ++b)
    if (Sdl().SDL_GameControllerGetButton(pad, kButtons[b])) state.buttons |= 1u << b;
  Uint8 hat = SDL_HAT_CENTERED;
  if (Sdl().SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
  if (Sdl().SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
  if (Sdl().SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
  if (Sdl().SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
  state.pov = PovAngle(hat);
  return state;
}

JoystickState StickState(SDL_Joystick* stick) {
  JoystickState state;
  const char* name = Sdl().SDL_JoystickName(stick);
  state.name = std::string(name ? name : "").substr(0, 32);
  state.axis_count = std::min(Sdl().SDL_JoystickNumAxes(stick), kJoystickAxes);
  state.button_count = std::min(Sdl().SDL_JoystickNumButtons(stick), 32);
  state.has_pov = Sdl().SDL_JoystickNumHats(stick) > 0;
  for (int32_t a = 0; a < state.axis_count; ++a)
    state.axes[static_cast<size_t>(a)] = Scale(Sdl().SDL_JoystickGetAxis(stick, a));
  for (int32_t b = 0; b < state.button_count; ++b)
    if (Sdl().SDL_JoystickGetButton(stick, b)) state.buttons |= 1u << b;
  if (state.has_pov) state.pov = PovAngle(Sdl().SDL_JoystickGetHat(stick, 0));
  return state;
}

std::optional<JoystickState> SdlInput::Joystick(int32_t number) {
  if (number < 1 || number > kMaxJoysticks) return std::nullopt;
  Sdl().SDL_JoystickUpdate();
  const auto slot = static_cast<size_t>(number - 1);
  if (!joysticks_[slot] || !Sdl().SDL_JoystickGetAttached(joysticks_[slot])) return std::nullopt;
  if (controllers_[slot]) return ControllerState(controllers_[slot]);
  return StickState(joysticks_[slot]);
}

}  // namespace

int32_t VirtualKeyOfSdlName(const std::string& name) {
  std::string error;
  return LoadSdl(error) ? VirtualKey(Sdl().SDL_GetKeyFromName(name.c_str())) : 0;
}

std::unique_ptr<InputDevices> CreateWindowInput(std::string* error, std::string* warning,
                                             const std::string& mapping_file) {
  std::string why;
  if (!LoadSdl(why)) {
    if (error) *error = why;
    return nullptr;
  }
  // The runner handles interruptions itself; SDL would turn them into quits.
  Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The player's mapping file is read here, within bounds, not by SDL.
  const char* variable = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE");
  const std::string variable_file = variable ? variable : "";
  Sdl().SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
  if (Sdl().SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = std::string("cannot start SDL input: ") + Sdl().SDL_GetError();
    return nullptr;
  }
  // A player's own controller mappings, as SDL documents the variable, and
  // the community's.
  RControllerMappings mappings;
  for (const std::string& file : {variable_file, mapping_file}) {
    std::string notice;
    if (file.empty() || ReadControllerMappings(file, mappings, notice) == MappingsRead::kStopped) continue;
    if (!notice.empty() && warning) *warning = notice;
  }
  auto devices = std::make_unique<SdlInput>(std::move(mappings));
  // Devices present at start arrive as "added" events with the first poll.
  return devices;
}

}  // namespace brixel::platform

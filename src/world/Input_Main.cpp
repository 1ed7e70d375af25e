// The input handlers; see Input_Main.h.
#include "world/Input_Main.h"

#include "data/Text_Utf8.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

constexpr int32_t kEscape = 27;
constexpr int32_t kCloseButton = 30;

// Valid keys are 0 to kKeyCount-1. Valid buttons start at 1 because ButtonUp writes 0 into
// mouse_button to mean that no button is held.
bool KeyInRange(int32_t key) { return key >= 0 && key < kKeyCount; }
bool ButtonInRange(int32_t button) { return button >= 1 && button < kMouseButtons; }

// The key the game sees for physical key k, or -1.
int32_t Mapped(const CInputState& input, int32_t key) {
  // A physical key outside the range, or a key-map entry outside it (such as -1), makes the event
  // vanish, so the map can switch a key off.
  if (!KeyInRange(key)) return -1;
  const int32_t mapped = input.key_map[static_cast<size_t>(key)];
  return KeyInRange(mapped) ? mapped : -1;
}

// UTF-8 continuation bytes have the form 10xxxxxx. Counting only the other bytes gives the number
// of code points: "é" is two bytes and counts 1.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePointCount(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += IsContinuation(c) ? 0 : 1;
  return count;
}

// Removes the first n code points.
void DropFront(std::string& text, size_t n) {
  size_t at = 0;
  // Each round steps over one lead byte and then its continuation bytes. An n larger than the
  // count empties the string.
  while (n > 0 && at < text.size()) {
    ++at;
    while (at < text.size() && IsContinuation(text[at])) ++at;
    --n;
  }
  text.erase(0, at);
}

// Trailing continuation bytes go first, then their lead byte, so one whole code point is removed.
// An empty string stays empty.
void DropBack(std::string& text) {
  while (!text.empty() && IsContinuation(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
}

std::string Utf8(char32_t c) {
  std::string out;
  data::AppendUtf8(out, c);
  return out;
}

}  // namespace

void KeyDown(CInputState& input, int32_t key) {
  const int32_t m = Mapped(input, key);
  if (m < 0) return;
  const auto at = static_cast<size_t>(m);
  // Auto-repeat calls this again while the key is held; key_down, already true, keeps key_pressed
  // from being set twice.
  input.keyboard_lastkey = input.keyboard_key = m;
  if (!input.key_down[at]) input.key_pressed[at] = true;
  input.key_down[at] = true;
}

void KeyUp(CInputState& input, int32_t key) {
  const int32_t m = Mapped(input, key);
  if (m < 0) return;
  const auto at = static_cast<size_t>(m);
  // Releasing a key other than the current one leaves keyboard_key alone, so a key still held
  // stays current.
  if (input.keyboard_key == m) input.keyboard_key = 0;
  input.key_down[at] = false;
  input.key_released[at] = true;
}

void CharacterTyped(CInputState& input, char32_t character) {
  // Code points past Unicode's end, and surrogates, are no characters.
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return;
  input.keyboard_lastchar = Utf8(character);
  std::string& typed = input.keyboard_string;
  // The cut comes before the append, so the string can hold one code point over the bound. At 1024
  // nothing is cut and the append makes 1025; the next call cuts 1 and appends, giving 1025 again.
  const size_t length = CodePointCount(typed);
  if (length > kTypedStringBound) DropFront(typed, length - kTypedStringBound);
  // Control characters other than 8 change only keyboard_lastchar.
  if (character == 8) {
    DropBack(typed);
  } else if (character >= 32) {
    typed += input.keyboard_lastchar;
  }
}

void ButtonDown(CInputState& input, int32_t button) {
  if (!ButtonInRange(button)) return;
  const auto at = static_cast<size_t>(button);
  input.mouse_lastbutton = input.mouse_button = button;
  input.button_down[at] = true;
  input.button_pressed[at] = true;
}

void ButtonUp(CInputState& input, int32_t button) {
  if (!ButtonInRange(button)) return;
  const auto at = static_cast<size_t>(button);
  // Any release clears mouse_button, even while another button is still down.
  input.mouse_button = 0;
  input.button_down[at] = false;
  input.button_released[at] = true;
}

void CloseRequest(CWorld& world) {
  if (!world.game.settings.close_as_escape) {
    world.PerformEventForAll(kOtherEvent, kCloseButton);
    return;
  }
  CInputState& input = world.input;
  // Escape is written straight at index 27. It bypasses the key map and sets no pressed flag.
  input.key_down[kEscape] = true;
  input.keyboard_key = input.keyboard_lastkey = kEscape;
}

void ApplyInputEvent(CWorld& world, const platform::InputEvent& event) {
  using Kind = platform::InputEventKind;
  CInputState& input = world.input;
  switch (event.kind) {
    case Kind::kKeyDown: KeyDown(input, event.code); break;
    case Kind::kKeyUp: KeyUp(input, event.code); break;
    case Kind::kCharacter: CharacterTyped(input, static_cast<char32_t>(event.code)); break;
    case Kind::kButtonDown: ButtonDown(input, event.code); break;
    case Kind::kButtonUp: ButtonUp(input, event.code); break;
    // The wheel flags last one step; ClearStepFlags resets them.
    case Kind::kWheelUp: input.wheel_up = true; break;
    case Kind::kWheelDown: input.wheel_down = true; break;
    case Kind::kMouseMove:
      input.window_mouse_x = event.x;
      input.window_mouse_y = event.y;
      break;
    case Kind::kCloseRequest: CloseRequest(world); break;
    case Kind::kFocusLost:
    case Kind::kFocusGained: break;  // the runner's (pausing on focus loss)
  }
}

}  // namespace brixel::world

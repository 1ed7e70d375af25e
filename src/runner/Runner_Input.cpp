// The scripted input reader and the run's input feed; see Runner_Input.h.
#include "runner/Runner_Input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "code/Code_Constant_Builtins.h"
#include "data/Text_Comment.h"
#include "data/Text_Suggest.h"
#include "data/Text_Utf8.h"
#include "platform/Platform_ReadFile.h"
#include "runner/Runner_PlayerControls.h"
#include "world/World_Main.h"

namespace brixel::runner {

namespace {

using platform::InputEvent;
using Kind = platform::InputEventKind;

// Splits on spaces, tabs and carriage returns, so runs of separators give no empty words: "  key
// down vk_left" gives "key", "down", "vk_left". The words are views into `line`, which must
// outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// The whole word must be a number. `from_chars` skips no blanks and takes no leading plus, so
// "12x", " 12" and "+5" give none. A value out of the type's range gives none too, through its
// error code.
template <typename T>
std::optional<T> Number(std::string_view word) {
  T value{};
  const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (fault != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace

namespace {

// A mouse button by name or by its number 1 to 3; "4" or "wheel" gives none.
std::optional<int32_t> Button(std::string_view word) {
  if (word == "left") return 1;
  if (word == "right") return 2;
  if (word == "middle") return 3;
  const auto number = Number<int32_t>(word);
  if (number && *number >= 1 && *number <= 3) return number;
  return std::nullopt;
}

// Whether the text is well-formed UTF-8.
bool IsUtf8(std::string_view text) {
  // Steps through the text one sequence at a time by the length `Utf8Length` reports; a length of
  // zero marks a malformed sequence. Empty text counts as well-formed.
  for (size_t i = 0, length = 0; i < text.size(); i += length)
    if ((length = data::Utf8Length(text.substr(i))) == 0) return false;
  return true;
}

// `w[0]` is "joystick". Example: "joystick 1 32768 0 3" gives joystick 1, axes 32768 and 0, and
// button 3 held, which is bit value 4. On failure `why` is set and none is returned, through the
// comma operator.
std::optional<RScriptedJoystick> ParseJoystick(const std::vector<std::string_view>& w, std::string& why) {
  RScriptedJoystick stick;
  const auto number = w.size() >= 4 ? Number<int32_t>(w[1]) : std::nullopt;
  const auto x = w.size() >= 4 ? Number<int32_t>(w[2]) : std::nullopt;
  const auto y = w.size() >= 4 ? Number<int32_t>(w[3]) : std::nullopt;
  const auto on_scale = [](std::optional<int32_t> v) { return v && *v >= 0 && *v <= 65535; };
  if (!number || *number < 1 || *number > platform::kMaxJoysticks || !on_scale(x) || !on_scale(y))
    return why = "joystick needs N (1 to " + std::to_string(platform::kMaxJoysticks) +
                 "), then X and Y from 0 to 65535",
           std::nullopt;
  stick.number = *number;
  stick.state.name = "Scripted joystick";
  stick.state.axis_count = 2;
  stick.state.button_count = 8;
  stick.state.axes[0] = *x;
  stick.state.axes[1] = *y;
  for (size_t i = 4; i < w.size(); ++i) {
    const auto button = Number<int32_t>(w[i]);
    if (!button || *button < 1 || *button > 32)
      return why = "joystick buttons are 1 to 32, not '" + std::string(w[i]) + "'", std::nullopt;
    // Buttons 1 to 32 map to bits 0 to 31, so the shift stays within the unsigned word.
    stick.state.buttons |= 1u << (*button - 1);
  }
  return stick;
}

// The keys' names, for the nearest one to an unknown key.
std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (const code::BuiltinConstant& constant : code::BuiltinConstants())
    if (std::string_view(constant.name).starts_with("vk_")) names.push_back(constant.name);
  return names;
}

// One line's events (several for `type`); the reason when it is not one.
std::optional<std::vector<RScriptedEvent>> ParseEvent(std::string_view rest, std::string& why) {
  // When the text is all blanks, `find_first_not_of` gives npos, and the `min` clamps it to the
  // size, which empties `rest`.
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t\r")));
  // "type TEXT" first: TEXT, the rest of the line, may be long, and is not
  // split into words.
  if (rest == "type" || rest.starts_with("type ") || rest.starts_with("type\t")) {
    // Drops "type" and exactly one separator, so "type  hi" types " hi" with its leading space.
    // Bare "type" leaves nothing and fails. Trailing blanks were already trimmed from the line.
    const std::string_view text = rest.substr(std::min<size_t>(5, rest.size()));
    if (text.empty() || !IsUtf8(text)) return why = "type needs UTF-8 text", std::nullopt;
    RScriptedEvent typed;
    typed.typed = std::string(text);
    return std::vector<RScriptedEvent>{std::move(typed)};
  }
  const std::vector<std::string_view> w = Words(rest);
  // Step 0 here is a placeholder; ParseInputScript sets the real step.
  const auto one = [](Kind kind, int32_t code = 0, int32_t x = 0, int32_t y = 0) {
    return std::vector<RScriptedEvent>{{0, InputEvent{kind, code, x, y}}};
  };
  if (w.empty()) return why = "an event is missing after the step", std::nullopt;
  if (w[0] == "key" && w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
    const auto key = KeyCodeByName(w[2]);
    if (!key) return why = "unknown key '" + std::string(w[2]) + "'" + data::DidYouMean(w[2], KeyNames()), std::nullopt;
    return one(w[1] == "down" ? Kind::kKeyDown : Kind::kKeyUp, *key);
  }
  if (w[0] == "char" && w.size() == 2) {
    const auto code = Number<int32_t>(w[1]);
    if (!code || *code < 0 || *code > 0x10FFFF) return why = "bad character code '" + std::string(w[1]) + "'", std::nullopt;
    return one(Kind::kCharacter, *code);
  }
  if (w[0] == "mouse" && w.size() == 4 && w[1] == "move") {
    const auto x = Number<int32_t>(w[2]), y = Number<int32_t>(w[3]);
    if (!x || !y) return why = "mouse move needs whole numbers X Y", std::nullopt;
    return one(Kind::kMouseMove, 0, *x, *y);
  }
  if (w[0] == "mouse" && w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
    const auto button = Button(w[2]);
    if (!button) return why = "unknown button '" + std::string(w[2]) + "'", std::nullopt;
    return one(w[1] == "down" ? Kind::kButtonDown : Kind::kButtonUp, *button);
  }
  if (w[0] == "wheel" && w.size() == 2 && (w[1] == "up" || w[1] == "down"))
    return one(w[1] == "up" ? Kind::kWheelUp : Kind::kWheelDown);
  if (w[0] == "close" && w.size() == 1) return one(Kind::kCloseRequest);
  if (w[0] == "focus" && w.size() == 2 && (w[1] == "lost" || w[1] == "gained"))
    return one(w[1] == "lost" ? Kind::kFocusLost : Kind::kFocusGained);
  // The answer text is the rest of the line from the third word, with its inner spacing kept:
  // "form 2 hello  world" answers button 2 with "hello  world". The offset comes from pointers,
  // since every word is a view into `rest`.
  if (w[0] == "form" && w.size() >= 2) {
    const auto button = Number<int32_t>(w[1]);
    if (!button) return why = "form needs a button number, not '" + std::string(w[1]) + "'", std::nullopt;
    system::RFormAnswer answer{0, *button, std::nullopt, {}};
    if (w.size() > 2) {
      const size_t start = static_cast<size_t>(w[2].data() - rest.data());
      answer.text = std::string(rest.substr(start));
    }
    return std::vector<RScriptedEvent>{{0, {}, std::nullopt, answer}};
  }
  if (w[0] == "joystick") {
    const auto stick = ParseJoystick(w, why);
    if (!stick) return std::nullopt;
    return std::vector<RScriptedEvent>{{0, {}, *stick}};
  }
  // The message quotes the whole line after the step, not only its first word.
  return why = "unknown event '" + std::string(rest) + "'", std::nullopt;
}

// All blanks give an empty string.
std::string Trimmed(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const size_t end = line.find_last_not_of(" \t\r");
  return std::string(line.substr(start, end - start + 1));
}

}  // namespace

// Comments and blank lines are skipped. Every other line is a step number of at least 1, then its
// event. The first bad line ends the parse with "file:line: why". The stable sort orders by step
// but keeps the file's order within a step: lines "5 key down vk_left", "2 close", "5 key up
// vk_left" give close at 2, then down and up at 5.
std::optional<std::vector<RScriptedEvent>> ParseInputScript(std::string_view text, const std::string& file,
                                                            std::string& error) {
  std::vector<RScriptedEvent> events;
  std::istringstream lines{std::string(text)};
  std::string raw;
  for (int line = 1; std::getline(lines, raw); ++line) {
    const std::string trimmed = Trimmed(data::WithoutTrailingComment(raw));
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t space = trimmed.find_first_of(" \t");
    const std::string_view first = std::string_view(trimmed).substr(0, space);
    const auto step = Number<int64_t>(first);
    std::string why;
    if (!step || *step < 1) {
      why = "a step number (1 or more) must start the line, not '" + std::string(first) + "'";
    } else if (auto parsed = ParseEvent(space == std::string::npos ? "" : trimmed.substr(space + 1), why)) {
      for (RScriptedEvent& event : *parsed) {
        event.step = *step;
        // A form answer carries its own step and its "file:line", which later messages about it
        // can name.
        if (event.form) {
          event.form->step = *step;
          event.form->source = file + ":" + std::to_string(line);
        }
        events.push_back(std::move(event));
      }
      continue;
    }
    error = file + ":" + std::to_string(line) + ": " + why;
    return std::nullopt;
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const RScriptedEvent& a, const RScriptedEvent& b) { return a.step < b.step; });
  return events;
}

// The bytes are read as they are and viewed as characters; the path doubles as the file name in
// parse errors.
std::optional<std::vector<RScriptedEvent>> ReadInputScript(const std::string& path, std::string& error) {
  std::string reason;
  const auto bytes = platform::ReadRegularFile(path, reason);
  if (!bytes) {
    error = path + ": cannot read the input file: " + reason;
    return std::nullopt;
  }
  return ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path, error);
}

// When headless, the null devices are opened and nothing is reported. A warning from the window
// input is reported even when it opens. If it fails to open, the failure is reported and the null
// devices take its place.
std::unique_ptr<platform::InputDevices> OpenInputDevices(bool headless,
                                                         const std::function<void(const std::string&)>& report,
                                                         const std::string& mapping_file) {
  if (headless) return platform::CreateNullInput();
  std::string error, warning;
  auto devices = platform::CreateWindowInput(&error, &warning, mapping_file);
  if (!warning.empty() && report) report(warning);
  if (devices) return devices;
  if (report) report("No keyboard, mouse or joystick input: " + error);
  return platform::CreateNullInput();
}

// Compares the number, name, axes and buttons; the axis and button counts are not compared.
bool RScriptedJoystick::operator==(const RScriptedJoystick& other) const {
  const platform::JoystickState &a = state, &b = other.state;
  return number == other.number && a.name == b.name && a.axes == b.axes && a.buttons == b.buttons;
}

// Moves every form answer out of the script, in script order, so the feed is left with only device
// events.
std::vector<system::RFormAnswer> TakeFormAnswers(std::vector<RScriptedEvent>& script) {
  std::vector<system::RFormAnswer> answers;
  std::erase_if(script, [&answers](const RScriptedEvent& scripted) {
    if (scripted.form) answers.push_back(*scripted.form);
    return scripted.form.has_value();
  });
  return answers;
}

// Records only key presses and releases whose code falls within `keys_`; every other event leaves
// the table unchanged.
void CScriptedDevices::Press(const InputEvent& event) {
  if (event.kind != Kind::kKeyDown && event.kind != Kind::kKeyUp) return;
  if (event.code >= 0 && event.code < static_cast<int32_t>(keys_.size()))
    keys_[static_cast<size_t>(event.code)] = event.kind == Kind::kKeyDown;
}

bool CScriptedDevices::PhysicalKeyHeld(int32_t key) {
  const bool scripted = key >= 0 && key < static_cast<int32_t>(keys_.size()) && keys_[static_cast<size_t>(key)];
  return scripted || devices_.KeyHeld(key);
}

// With controls, the pad map is checked first. A key that is not a source in `key_map` passes
// through as itself, and any physical key mapped to `key` counts. With map {65→37}, KeyHeld(37) is
// true when 65 or 37 is held, while KeyHeld(65) is false when only 65 is held.
bool CScriptedDevices::KeyHeld(int32_t key) {
  if (!controls_) return PhysicalKeyHeld(key);
  if (PadHoldsKey(controls_->pad_map, key, *this)) return true;
  const std::map<int32_t, int32_t>& key_map = controls_->key_map;
  if (!key_map.contains(key) && PhysicalKeyHeld(key)) return true;
  for (const auto& [physical, game] : key_map)
    if (game == key && PhysicalKeyHeld(physical)) return true;
  return false;
}

// Once a joystick number has a scripted state, that state replaces the real device's for good.
std::optional<platform::JoystickState> CScriptedDevices::Joystick(int32_t number) {
  if (number < 1 || number > platform::kMaxJoysticks) return std::nullopt;
  const auto& scripted = sticks_[static_cast<size_t>(number - 1)];
  return scripted ? scripted : devices_.Joystick(number);
}

// Delivers every script event due by `step`, advancing `next_`. Because the script is sorted, the
// loop stops at the first later event.
void CRunnerInputFeed::DeliverScriptUpTo(world::CWorld& world, int64_t step) {
  for (; next_ < script_.size() && script_[next_].step <= step; ++next_) {
    const RScriptedEvent& scripted = script_[next_];
    if (scripted.joystick) {
      devices_.Set(*scripted.joystick);
      // What the new state means to the filter (gamepad mappings) counts at once.
      std::vector<InputEvent> none;
      if (filter) filter(none);
      for (const InputEvent& event : none) world::ApplyInputEvent(world, event);
    } else if (!scripted.typed.empty()) {
      // Typed text becomes one character event per code point, with no key presses.
      data::ForEachCodePoint(scripted.typed, [&](char32_t c) {
        Deliver(world, {Kind::kCharacter, static_cast<int32_t>(c)});
      });
    } else {
      devices_.Press(scripted.event);
      Deliver(world, scripted.event);
    }
  }
}

// The filter may drop, change or add events before they reach the world.
void CRunnerInputFeed::Deliver(world::CWorld& world, const InputEvent& event) {
  std::vector<InputEvent> one{event};
  if (filter) filter(one);
  for (const InputEvent& kept : one) world::ApplyInputEvent(world, kept);
}

// While the game waits and script events remain, the next scripted step's events are delivered at
// once instead of waiting. Otherwise, with an interactive device, the host waits. Events sent
// earlier go first, then polled ones. At a step start, `step_` is advanced first, so the first
// step start delivers the events of step 1.
void CRunnerInputFeed::Feed(world::CWorld& world, Moment moment) {
  if (moment == Moment::kWaiting && next_ < script_.size()) {
    DeliverScriptUpTo(world, script_[next_].step);
  } else if (moment == Moment::kWaiting && devices_.Interactive()) {
    host_.Wait(wait_microseconds_);
  }
  std::vector<InputEvent> events;
  events.swap(sent_);
  devices_.Poll(events);
  if (filter) filter(events);
  for (const InputEvent& event : events) world::ApplyInputEvent(world, event);
  if (moment == Moment::kStepStart) DeliverScriptUpTo(world, ++step_);
}

// False on interruption. Otherwise input may still come while the script has events, a device is
// interactive, or sent events are pending.
bool CRunnerInputFeed::MoreInputPossible() {
  if (interrupted_ && interrupted_()) return false;
  return next_ < script_.size() || devices_.Interactive() || !sent_.empty();
}

}  // namespace brixel::runner

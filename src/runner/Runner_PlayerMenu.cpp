// The player menu; see Runner_PlayerMenu.h.
#include "runner/Runner_PlayerMenu.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "runner/Runner_PlayerControls.h"

namespace brixel::runner {

namespace {

using platform::InputEvent;
using platform::InputEventKind;

constexpr int32_t kVkEscape = 27;

// These are the form's answer button numbers, 1 to 12 in menu order. Answer indexes its kNames
// table with the same numbers, so both must keep this order.
enum Item : int32_t {
  kResume = 1, kFullScreen, kScale, kFilter, kMusic, kEffects, kMute, kMap, kPad, kPauseOnFocusLoss, kShowFps, kQuit
};

bool IsCtrl(int32_t code) { return code == 17 || code == 162 || code == 163; }
bool IsShift(int32_t code) { return code == 16 || code == 160 || code == 161; }
bool IsAlt(int32_t code) { return code == 18 || code == 164 || code == 165; }

// An ImGui text entry of a std::string, at most 63 bytes.
bool Entry(const char* label, std::string& text) {
  // The buffer keeps one byte for the terminating zero, so longer text is cut to 63 bytes. The
  // string is rewritten from the buffer on every call, and the function returns true only when
  // Enter is pressed, not on each edit.
  std::array<char, 64> buffer{};
  std::copy_n(text.begin(), std::min(text.size(), buffer.size() - 1), buffer.begin());
  const bool entered = ImGui::InputText(label, buffer.data(), buffer.size(), ImGuiInputTextFlags_EnterReturnsTrue);
  text = buffer.data();
  return entered;
}

}  // namespace

// Counts drawn frames and, once at least a second has passed, turns the count into a rate: 61
// frames over 1016000 microseconds gives 61000000 / 1016000 = 60. Until the first full second it
// shows "-- fps". A negative second_start_ means no frame has been counted yet.
void CFrameRate::Draw() {
  const int64_t now = clock_.Microseconds();
  if (second_start_ < 0) second_start_ = now;
  ++frames_;
  if (now - second_start_ >= 1000000) {
    rate_ = static_cast<int32_t>(frames_ * 1000000LL / (now - second_start_));
    frames_ = 0;
    second_start_ = now;
  }
  gui_.NewFrame(screen_.Area(), {}, 1.0f / 60);
  ImGui::SetNextWindowPos(ImVec2(2, 2));
  // The window takes no input and no focus, so it neither catches the mouse nor takes the focus
  // from the game.
  ImGui::Begin("##frame rate", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
  if (rate_) ImGui::Text("%d fps", *rate_);
  else ImGui::TextUnformatted("-- fps");
  ImGui::End();
  screen_.DrawOver(gui_.Render());
}

// Tracks Ctrl, Shift and Alt from every key event it sees, so it must be given each frame's key
// events. The combination's key-down is removed only when the held modifiers match exactly: with
// ctrl+shift+m as the combination, pressing it with Alt also down reaches the game. The key-up is
// removed only after such a taken press, through swallow_release_.
bool CPlayerMenu::TakeMenuKey(std::vector<InputEvent>& events) {
  bool pressed = false;
  const RKeyCombination& combination = settings_.menu_key;
  std::erase_if(events, [&](const InputEvent& e) {
    if (e.kind != InputEventKind::kKeyDown && e.kind != InputEventKind::kKeyUp) return false;
    const bool down = e.kind == InputEventKind::kKeyDown;
    if (IsCtrl(e.code)) ctrl_ = down;
    if (IsShift(e.code)) shift_ = down;
    if (IsAlt(e.code)) alt_ = down;
    if (e.code != combination.key) return false;
    if (!down) return std::exchange(swallow_release_, false);
    if (ctrl_ != combination.ctrl || shift_ != combination.shift || alt_ != combination.alt) return false;
    pressed = swallow_release_ = true;
    return true;
  });
  return pressed;
}

// Does nothing when the menu is already open, or when OpenCustom gives no form because another
// form is drawing. frames_ restarts at 0 so that Draw focuses the window and Resume again. The
// hold_sound(true) here is undone by Close.
void CPlayerMenu::Open() {
  if (form_) return;
  form_ = forms_.OpenCustom();
  if (!form_) return;  // another form is drawing
  frames_ = 0;
  item_taken_ = pad_cancel_held_ = false;
  if (hooks_.hold_sound) hooks_.hold_sound(true);
  if (!form_->Scripted()) return;
  const auto draw = [this](const std::vector<InputEvent>& events) { return Draw(events); };
  // In the scripted case, the form is drawn until it reports it is done. Then each scripted answer
  // is applied until one returns false (Resume, Quit or a wrong answer), and the menu closes
  // within this call.
  while (!form_->Frame(draw)) {
  }
  while (const std::optional<system::RFormAnswer> answer = scripted_.TakeAnswer())
    if (!Answer(*answer)) break;
  Close();
}

// Reads only the first gamepad through the hook; with no hook or no pad, every input counts as
// released. The d-pad and the left stick both steer. The result is true only in the frame B goes
// down, not while it stays held.
bool CPlayerMenu::ReadGamepad() {
  const std::optional<platform::JoystickState> pad = hooks_.first_gamepad ? hooks_.first_gamepad() : std::nullopt;
  const std::array<bool, kPadInputCount> held = pad ? PadInputsHeld(*pad) : std::array<bool, kPadInputCount>{};
  const auto on = [&held](const char* name) { return held[static_cast<size_t>(*PadInputByName(name))]; };
  const platform::Gui::RPadNavigation nav{.up = on("dpup") || on("lefty-"),
                                          .down = on("dpdown") || on("lefty+"),
                                          .left = on("dpleft") || on("leftx-"),
                                          .right = on("dpright") || on("leftx+"),
                                          .activate = on("a"),
                                          .cancel = on("b")};
  form_->SetPad(nav);
  const bool pressed = nav.cancel && !pad_cancel_held_;
  pad_cancel_held_ = nav.cancel;
  return pressed;
}

bool CPlayerMenu::Frame() {
  if (!form_) return false;
  // B closes the menu as Escape does: unless it lets go of a taken slider.
  const bool pad_cancel = ReadGamepad() && !item_taken_;
  const auto draw = [this](const std::vector<InputEvent>& events) { return Draw(events); };
  const bool closed = form_->Frame(draw);
  // Returns true while the menu stays open; a closed form or a fresh B press closes it here.
  if (!closed && !pad_cancel) return true;
  Close();
  return false;
}

void CPlayerMenu::Close() {
  if (!form_) return;
  forms_.CloseCustom(std::move(form_));
  if (hooks_.hold_sound) hooks_.hold_sound(false);
}

// Returns true to go on taking scripted answers and false to stop. The setting items pass
// kNames[button] and the text to ApplySetting, so button 5 with text "40" sets music to 40. The
// empty names belong to items that never reach ApplySetting.
bool CPlayerMenu::Answer(const system::RFormAnswer& answer) {
  static constexpr const char* kNames[] = {"",    "",          "",       "scale",
                                           "filter", "music", "effects", "mute",
                                           "map",  "pad",      "pause_on_focus_loss", "show_fps"};
  const std::string value = answer.text.value_or("");
  const auto wrong = [&](const std::string& why) {
    if (hooks_.wrong_answer)
      hooks_.wrong_answer(answer.source + (answer.source.empty() ? "" : ": ") + "form " +
                          std::to_string(answer.button) + ": " + why);
    return false;
  };
  switch (answer.button) {
    case kResume: return false;
    case kQuit:
      if (hooks_.quit) hooks_.quit();
      return false;
    case kFullScreen: {
      const bool now = hooks_.full_screen && hooks_.full_screen();
      // No text toggles full screen; "on" or "off" sets it, and anything else is refused.
      const bool wanted = value.empty() ? !now : value == "on";
      if (!value.empty() && value != "on" && value != "off") return wrong("full screen is on or off");
      if (hooks_.set_full_screen) hooks_.set_full_screen(wanted);
      return true;
    }
    case kMute:
      // No text toggles mute. With text, the case falls through and "mute" is applied like the
      // other settings.
      if (value.empty()) {
        settings_.mute = !settings_.mute;
        if (hooks_.settings_changed) hooks_.settings_changed();
        return true;
      }
      [[fallthrough]];
    case kScale: case kFilter: case kMusic: case kEffects: case kMap: case kPad: case kPauseOnFocusLoss:
    case kShowFps: {
      std::string error;
      if (!ApplySetting(settings_, kNames[answer.button], value, error)) return wrong(error);
      if (hooks_.settings_changed) hooks_.settings_changed();
      return true;
    }
    default: return wrong("the player menu has the items 1 to 12");
  }
}

bool CPlayerMenu::DrawControls() {
  bool changed = false;
  ImGui::TextUnformatted("Keys: the first acts as the second");
  // erase returns the next entry, so removing a row does not stop the walk.
  for (auto it = settings_.key_map.begin(); it != settings_.key_map.end();) {
    ImGui::PushID(it->first);
    ImGui::Text("%s = %s", KeyName(it->first).c_str(), KeyName(it->second).c_str());
    ImGui::SameLine();
    const bool remove = ImGui::SmallButton("Remove");
    ImGui::PopID();
    it = remove ? settings_.key_map.erase(it) : std::next(it);
    changed |= remove;
  }
  const auto add = [&](const char* label, const char* name, std::string& entry) {
    ImGui::PushID(label);
    const bool entered = Entry("##entry", entry);
    ImGui::SameLine();
    // Adds an entry through the button or Enter in the field. On success the field and any error
    // are cleared. On failure the entry stays for editing, and entry_error_, shared by both
    // fields, is shown below.
    if (ImGui::SmallButton(label) || entered) {
      if (ApplySetting(settings_, name, entry, entry_error_)) {
        entry.clear();
        entry_error_.clear();
        changed = true;
      }
    }
    ImGui::PopID();
  };
  add("Add key (KEY=KEY)", "map", map_entry_);
  ImGui::TextUnformatted("Gamepad: a button or stick acts as a key");
  for (auto it = settings_.pad_map.begin(); it != settings_.pad_map.end();) {
    ImGui::PushID(1000 + it->first);
    ImGui::Text("%s = %s", kPadInputNames[it->first], KeyName(it->second).c_str());
    ImGui::SameLine();
    const bool remove = ImGui::SmallButton("Remove");
    ImGui::PopID();
    it = remove ? settings_.pad_map.erase(it) : std::next(it);
    changed |= remove;
  }
  add("Add button (BUTTON=KEY)", "pad", pad_entry_);
  if (!entry_error_.empty()) ImGui::TextWrapped("%s", entry_error_.c_str());
  return changed;
}

// Returns true when the menu should close: on Resume, Quit, the menu key again, Escape or a close
// request.
bool CPlayerMenu::Draw(const std::vector<InputEvent>& events) {
  bool close = false, changed = false;
  const ImVec2 area = ImGui::GetIO().DisplaySize;
  // In a small game the menu keeps close together and goes without its
  // title bar, so that every item fits without scrolling.
  const bool small = area.x < 480 || area.y < 360;
  // Three style values are pushed here; the PopStyleVar(3) after End must match them.
  if (small) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 4));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 2));
  }
  ImGui::SetNextWindowPos(ImVec2(area.x / 2, area.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // Never beyond the area (a game smaller than 160 x 120 has no room for it at all).
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(std::max(area.x - 4, 160.0f), std::max(area.y - 4, 120.0f)));
  if (frames_ == 0) ImGui::SetNextWindowFocus();
  ImGui::Begin("Player menu", nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoMove | (small ? ImGuiWindowFlags_NoTitleBar : 0));
  // A large window shows it larger, by whole steps of the pixel font.
  const float magnify = std::clamp(std::floor(std::min(area.x / 640, area.y / 480)), 1.0f, 4.0f);
  ImGui::SetWindowFontScale(magnify);
  // Resume and Quit first: never clipped, never scrolled to.
  close |= ImGui::Button("Resume");
  if (frames_ < 2) {
    // The keys start on Resume, shown as chosen.
    ImGui::SetItemDefaultFocus();
    ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
    GImGui->NavDisableHighlight = false;
  }
  ImGui::SameLine();
  if (ImGui::Button("Quit")) {
    if (hooks_.quit) hooks_.quit();
    close = true;
  }
  bool full = hooks_.full_screen && hooks_.full_screen();
  if (ImGui::Checkbox("Full screen", &full) && hooks_.set_full_screen) hooks_.set_full_screen(full);
  ImGui::SameLine();
  changed |= ImGui::Checkbox("Mute", &settings_.mute);
  // The radio values are the enums' own values, so 0, 1 and 2 must follow the order of
  // PlayerScale, and below that of PlayerFilter.
  int scale = static_cast<int>(settings_.scale);
  ImGui::TextUnformatted("Scaling");
  for (const auto& [label, value] : {std::pair{"Fit", 0}, std::pair{"Integer", 1}, std::pair{"Stretch", 2}}) {
    ImGui::SameLine();
    changed |= ImGui::RadioButton(label, &scale, value);
  }
  settings_.scale = static_cast<PlayerScale>(scale);
  int filter = static_cast<int>(settings_.filter);
  ImGui::TextUnformatted("Filter ");
  for (const auto& [label, value] : {std::pair{"Nearest", 0}, std::pair{"Sharp", 1}, std::pair{"CRT", 2}}) {
    ImGui::SameLine();
    changed |= ImGui::RadioButton(label, &filter, value);
  }
  settings_.filter = static_cast<PlayerFilter>(filter);
  // The sliders leave room for their labels; no text field hides in them.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float label = ImGui::CalcTextSize("Effects volume").x + style.ItemInnerSpacing.x;
  const float room = area.x - 4 - 2 * style.WindowPadding.x - label;
  // Width is measured on the longer label. With room 150 at magnify 1 a slider is 150 wide, room
  // 500 is capped at 200, and a tiny area still gets 40.
  const float slider = std::clamp(room, 40.0f, 200.0f * magnify);
  for (const auto& [name, value] : {std::pair{"Music volume", &settings_.music_volume},
                                    std::pair{"Effects volume", &settings_.effects_volume}}) {
    ImGui::SetNextItemWidth(slider);
    changed |= ImGui::SliderInt(name, value, 0, 100, "%d", ImGuiSliderFlags_NoInput);
  }
  if (ImGui::CollapsingHeader("Controls")) changed |= DrawControls();
  changed |= ImGui::Checkbox("Pause when the window loses focus", &settings_.pause_on_focus_loss);
  changed |= ImGui::Checkbox("Show the frame rate", &settings_.show_fps);
  // Read before End: true while a slider is dragged or a text field is being typed into.
  const bool taken = ImGui::IsAnyItemActive() || ImGui::GetIO().WantTextInput;
  ImGui::End();
  if (small) ImGui::PopStyleVar(3);
  if (changed && hooks_.settings_changed) hooks_.settings_changed();
  // A copy, because TakeMenuKey erases from the list it is given; pressing the menu key again
  // closes the menu.
  std::vector<InputEvent> keys = events;
  close |= TakeMenuKey(keys);
  // Escape lets go of a taken slider or line first, then closes the menu.
  for (const InputEvent& e : events)
    close |= e.kind == InputEventKind::kCloseRequest ||
             (e.kind == InputEventKind::kKeyDown && e.code == kVkEscape && !item_taken_);
  // Saved only after the Escape check, so Escape and B both see the previous frame's state, and
  // the press that lets go of a slider does not also close the menu.
  item_taken_ = taken;
  ++frames_;
  return close;
}

}  // namespace brixel::runner

// The player menu; see Runner_PlayerMenu.h.
#include "runner/Runner_PlayerMenu.h"

#include <imgui.h>

#include <algorithm>
#include <array>

namespace brixel::runner {

namespace {

using platform::InputEvent;
using platform::InputEventKind;

constexpr int32_t kVkEscape = 27;

enum Item : int32_t {
  kResume = 1, kFullScreen, kScale, kFilter, kMusic, kEffects, kMute, kMap, kPad, kPauseOnFocusLoss, kShowFps, kQuit
};

bool IsCtrl(int32_t code) { return code == 17 || code == 162 || code == 163; }
bool IsShift(int32_t code) { return code == 16 || code == 160 || code == 161; }
bool IsAlt(int32_t code) { return code == 18 || code == 164 || code == 165; }

// An ImGui text entry of a std::string, at most 63 bytes.
bool Entry(const char* label, std::string& text) {
  std::array<char, 64> buffer{};
  std::copy_n(text.begin(), std::min(text.size(), buffer.size() - 1), buffer.begin());
  const bool entered = ImGui::InputText(label, buffer.data(), buffer.size(), ImGuiInputTextFlags_EnterReturnsTrue);
  text = buffer.data();
  return entered;
}

}  // namespace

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
  ImGui::Begin("##frame rate", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
  if (rate_) ImGui::Text("%d fps", *rate_);
  else ImGui::TextUnformatted("-- fps");
  ImGui::End();
  screen_.DrawOver(gui_.Render());
}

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

void CPlayerMenu::Open() {
  if (hooks_.hold_sound) hooks_.hold_sound(true);
  if (!forms_.Custom([this](const std::vector<InputEvent>& events) { return Draw(events); })) {
    while (const std::optional<system::RFormAnswer> answer = scripted_.TakeAnswer())
      if (!Answer(*answer)) break;
  }
  if (hooks_.hold_sound) hooks_.hold_sound(false);
}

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
      const bool wanted = value.empty() ? !now : value == "on";
      if (!value.empty() && value != "on" && value != "off") return wrong("full screen is on or off");
      if (hooks_.set_full_screen) hooks_.set_full_screen(wanted);
      return true;
    }
    case kMute:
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

bool CPlayerMenu::Draw(const std::vector<InputEvent>& events) {
  bool close = false, changed = false;
  const ImVec2 area = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(area.x / 2, area.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::Begin("Player menu", nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoMove);
  close |= ImGui::Button("Resume");
  bool full = hooks_.full_screen && hooks_.full_screen();
  if (ImGui::Checkbox("Full screen", &full) && hooks_.set_full_screen) hooks_.set_full_screen(full);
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
  changed |= ImGui::SliderInt("Music volume", &settings_.music_volume, 0, 100);
  changed |= ImGui::SliderInt("Effects volume", &settings_.effects_volume, 0, 100);
  changed |= ImGui::Checkbox("Mute", &settings_.mute);
  if (ImGui::CollapsingHeader("Controls")) changed |= DrawControls();
  changed |= ImGui::Checkbox("Pause when the window loses focus", &settings_.pause_on_focus_loss);
  changed |= ImGui::Checkbox("Show the frame rate", &settings_.show_fps);
  if (ImGui::Button("Quit")) {
    if (hooks_.quit) hooks_.quit();
    close = true;
  }
  ImGui::End();
  if (changed && hooks_.settings_changed) hooks_.settings_changed();
  std::vector<InputEvent> keys = events;
  close |= TakeMenuKey(keys);
  for (const InputEvent& e : events)
    close |= e.kind == InputEventKind::kCloseRequest ||
             (e.kind == InputEventKind::kKeyDown && e.code == kVkEscape && !ImGui::GetIO().WantTextInput);
  return close;
}

}  // namespace brixel::runner

// The player menu on a screen that draws nothing: the sounds are held for
// as long as it is open, whether a player or a script answers it; the
// keyboard and the first gamepad work every item; it fits a small game.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frame_host_double.h"
#include "runner/Runner_PlayerMenu.h"
#include "system/scripted_screen.h"

namespace brixel::runner {
namespace {

using platform::InputEvent;
using platform::InputEventKind;

// Notes whether the sound was held at each frame shown.
class CMenuScreen : public system::testing::CScriptedScreen {
 public:
  CMenuScreen(platform::Gui& gui, const bool& sound_held, bool player)
      : CScriptedScreen(gui), sound_held_(sound_held) {
    interactive = player;
  }
  std::vector<bool> held_at_frames;

  void Show(const std::vector<platform::GuiBatch>&) override { held_at_frames.push_back(sound_held_); }

 private:
  const bool& sound_held_;
};

TEST(PlayerMenu, HoldsTheSoundsWhileOpen) {
  for (const bool player : {true, false}) {
    SCOPED_TRACE(player ? "a player closes it with Escape" : "a script answers it");
    platform::Gui gui;
    bool held = false;
    std::vector<bool> holds;
    std::vector<bool> held_at_change;
    CMenuScreen screen(gui, held, player);
    std::ostringstream out;
    system::CScriptedFormPresenter scripted(out, player ? std::vector<system::RFormAnswer>{}
                                                        : std::vector<system::RFormAnswer>{{0, 5, "40", ""}},
                                            [] { return int64_t{0}; });
    platform::testing::CFrameHostDouble host;
    system::CGuiFormPresenter forms(screen, gui, scripted, host);
    RPlayerSettings settings;
    RPlayerMenuHooks hooks;
    hooks.hold_sound = [&](bool on) {
      holds.push_back(on);
      held = on;
    };
    hooks.settings_changed = [&] { held_at_change.push_back(held); };
    CPlayerMenu menu(settings, forms, scripted, hooks);
    screen.frames = {{}, {}, {{InputEventKind::kKeyDown, 27}}};
    menu.Open();
    EXPECT_EQ(menu.IsOpen(), player) << "a player's menu is a frame state of the runner";
    while (menu.Frame()) {
    }
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_TRUE(host.waits.empty()) << "the runner's frames never wait inside";
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));
    EXPECT_FALSE(held);
    EXPECT_FALSE(screen.held_at_frames.empty());
    for (const bool at_frame : screen.held_at_frames) EXPECT_TRUE(at_frame);
    if (!player) {
      EXPECT_EQ(settings.music_volume, 40);
      EXPECT_EQ(held_at_change, std::vector<bool>{true});
    }
  }
}

// A player at a screen of `area` pixels, and what the menu's hooks heard.
class PlayerMenuKeys : public ::testing::Test {
 public:
  struct CAreaScreen : system::testing::CScriptedScreen {
    using CScriptedScreen::CScriptedScreen;
    platform::Size area{640, 480};
    platform::Size Area() override { return area; }
  };

  PlayerMenuKeys() {
    hooks.full_screen = [this] { return full_screen; };
    hooks.set_full_screen = [this](bool on) { full_screen = on; };
    hooks.quit = [this] { quit = true; };
    hooks.first_gamepad = [this]() -> std::optional<platform::JoystickState> {
      if (pads.empty()) return std::nullopt;
      const platform::JoystickState state = pads.front();
      pads.pop_front();
      return state;
    };
  }

  // Opens the menu and plays `frames` of input, after the two frames in
  // which ImGui lays it out; false when it closed by then.
  bool Play(std::deque<std::vector<InputEvent>> frames) {
    CPlayerMenu menu(settings, forms, scripted, hooks);
    menu.Open();
    screen.frames = {{}, {}};
    screen.frames.insert(screen.frames.end(), frames.begin(), frames.end());
    const size_t count = screen.frames.size();
    for (size_t i = 0; i < count; ++i)
      if (!menu.Frame()) return false;
    window_size = ImGui::FindWindowByName("Player menu")->Size;
    scroll_room = ImGui::FindWindowByName("Player menu")->ScrollMax.y;
    return true;
  }

  platform::Gui gui;
  CAreaScreen screen{gui};
  std::ostringstream out;
  system::CScriptedFormPresenter scripted{out, {}, [] { return int64_t{0}; }};
  platform::testing::CFrameHostDouble host;
  system::CGuiFormPresenter forms{screen, gui, scripted, host};
  RPlayerSettings settings;
  RPlayerMenuHooks hooks;
  bool full_screen = false, quit = false;
  std::deque<platform::JoystickState> pads;  // one a frame, from the first frame on
  ImVec2 window_size;
  float scroll_room = 0;
};

// A key pressed and let go.
std::vector<InputEvent> Tap(int32_t key) {
  return {{InputEventKind::kKeyDown, key}, {InputEventKind::kKeyUp, key}};
}
constexpr int32_t kEnter = 13, kEscape = 27, kLeft = 37, kRight = 39, kDown = 40, kTab = 9;

// From Resume, where the keys start: down the items, across a row; a frame
// without keys after each, as a player's presses come.
std::deque<std::vector<InputEvent>> Keys(std::initializer_list<int32_t> keys) {
  std::deque<std::vector<InputEvent>> frames;
  for (const int32_t key : keys) {
    frames.push_back(Tap(key));
    frames.emplace_back();
  }
  return frames;
}

TEST_F(PlayerMenuKeys, TheKeyboardWorksEveryItem) {
  const struct {
    const char* what;
    std::initializer_list<int32_t> keys;
    bool stays_open;
    std::function<bool(const PlayerMenuKeys&)> done;
  } cases[] = {
      {"Enter on Resume closes it", {kEnter}, false, [](const PlayerMenuKeys&) { return true; }},
      {"Quit", {kRight, kEnter}, false, [](const PlayerMenuKeys& t) { return t.quit; }},
      {"full screen", {kDown, kEnter}, true, [](const PlayerMenuKeys& t) { return t.full_screen; }},
      {"mute", {kDown, kRight, kEnter}, true, [](const PlayerMenuKeys& t) { return t.settings.mute; }},
      {"scaling", {kDown, kDown, kRight, kEnter}, true,
       [](const PlayerMenuKeys& t) { return t.settings.scale == PlayerScale::kInteger; }},
      {"filter", {kDown, kDown, kDown, kRight, kRight, kEnter}, true,
       [](const PlayerMenuKeys& t) { return t.settings.filter == PlayerFilter::kCrt; }},
      {"music volume: taken, turned down, let go", {kDown, kDown, kDown, kDown, kEnter, kLeft, kLeft, kEnter}, true,
       [](const PlayerMenuKeys& t) { return t.settings.music_volume == 98 && t.settings.effects_volume == 100; }},
      {"effects volume, let go with Escape", {kDown, kDown, kDown, kDown, kDown, kEnter, kLeft, kEscape}, true,
       [](const PlayerMenuKeys& t) { return t.settings.effects_volume == 99; }},
      {"pause when the focus goes", {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kEnter}, true,
       [](const PlayerMenuKeys& t) { return !t.settings.pause_on_focus_loss; }},
      {"frame rate", {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kEnter}, true,
       [](const PlayerMenuKeys& t) { return t.settings.show_fps; }},
      {"Escape closes it", {kEscape}, false, [](const PlayerMenuKeys&) { return true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings = RPlayerSettings();
    full_screen = quit = false;
    EXPECT_EQ(Play(Keys(c.keys)), c.stays_open);
    EXPECT_TRUE(c.done(*this));
  }
}

// Tab goes from item to item, never into a slider's line of text: typing
// there changes no volume.
TEST_F(PlayerMenuKeys, TabNeverTypesIntoASlider) {
  std::deque<std::vector<InputEvent>> frames;
  for (int i = 0; i < 10; ++i) {
    frames.push_back(Tap(kTab));
    frames.push_back({{InputEventKind::kCharacter, '7'}});
  }
  EXPECT_TRUE(Play(frames));
  EXPECT_EQ(settings.music_volume, 100);
  EXPECT_EQ(settings.effects_volume, 100);
}

// The first gamepad: its pad (or left stick) moves, A presses, B lets go of
// a slider and then closes the menu.
TEST_F(PlayerMenuKeys, TheFirstGamepadWorksTheMenu) {
  const auto pad = [](uint32_t buttons, int32_t pov = platform::kJoystickPovCentred, int32_t y = platform::kJoystickCentre) {
    platform::JoystickState state;
    state.buttons = buttons;
    state.pov = pov;
    state.axes[1] = y;
    return state;
  };
  const platform::JoystickState rest = pad(0), down = pad(0, 18000), stick_down = pad(0, platform::kJoystickPovCentred, 65535),
                                a = pad(1), b = pad(2);
  // Two frames of layout, then one input a frame with rest between.
  pads = {rest, rest, down, rest, a, rest};
  EXPECT_TRUE(Play(std::deque<std::vector<InputEvent>>(4)));
  EXPECT_TRUE(full_screen) << "down to Full screen, A";

  settings = RPlayerSettings();
  pads = {rest, rest, stick_down, rest, stick_down, rest, stick_down, rest, stick_down, rest, a, rest, pad(0, 27000), rest,
          b, rest};
  EXPECT_TRUE(Play(std::deque<std::vector<InputEvent>>(14)));
  EXPECT_EQ(settings.music_volume, 99) << "the slider taken with A, turned with the pad, let go with B";
  pads = {rest, rest, b, rest};
  EXPECT_FALSE(Play(std::deque<std::vector<InputEvent>>(2))) << "B closes it";
}

// In the small games of old the whole menu fits: nothing clipped, nothing
// to scroll to.
TEST_F(PlayerMenuKeys, ItFitsASmallGame) {
  for (const platform::Size area : {platform::Size{320, 240}, platform::Size{384, 288}}) {
    SCOPED_TRACE(std::to_string(area.width) + "x" + std::to_string(area.height));
    screen.area = area;
    ASSERT_TRUE(Play({}));
    EXPECT_LE(window_size.x, static_cast<float>(area.width));
    EXPECT_LE(window_size.y, static_cast<float>(area.height));
    EXPECT_EQ(scroll_room, 0.0f);
  }
}

}  // namespace
}  // namespace brixel::runner

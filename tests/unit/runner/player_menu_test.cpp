// The player menu on a screen that draws nothing: the sounds are held for
// as long as it is open, whether a player or a script answers it.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Runner_PlayerMenu.h"

namespace brixel::runner {
namespace {

using platform::InputEvent;
using platform::InputEventKind;

// Hands out one frame's events at a time; notes whether the sound was held
// at each frame shown.
class CMenuScreen : public system::IFormScreen {
 public:
  CMenuScreen(platform::Gui& gui, const bool& sound_held, bool interactive)
      : sound_held_(sound_held), interactive_(interactive) {
    RefreshFonts(gui);
  }
  std::deque<std::vector<InputEvent>> frames;
  std::vector<bool> held_at_frames;

  platform::Size Area() override { return {640, 480}; }
  void Open() override {}
  void Close() override {}
  void Poll(std::vector<InputEvent>& events, bool) override {
    if (frames.empty()) return;
    events = frames.front();
    frames.pop_front();
  }
  intptr_t ImageId(const data::TBitmap32&) override { return 1; }
  void Show(const std::vector<platform::GuiBatch>&) override { held_at_frames.push_back(sound_held_); }
  void FirstFrameShown() override {}
  bool Interactive() override { return interactive_; }
  void RefreshFonts(platform::Gui& gui) override {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    gui.FontCoverage(width, height, coverage);
    gui.SetFontTexture(1);
  }

 private:
  const bool& sound_held_;
  bool interactive_;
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
    system::CGuiFormPresenter forms(screen, gui, scripted);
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

}  // namespace
}  // namespace brixel::runner

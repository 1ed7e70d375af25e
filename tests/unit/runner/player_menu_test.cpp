// The player menu on a screen that draws nothing: the sounds are held for
// as long as it is open, whether a player or a script answers it.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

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

// The player menu: a form over the running game, opened by the menu key
// combination (ctrl+shift+M unless the settings say otherwise), that holds
// the game while it is open and changes the player's settings at once.
// It is laid out for the size it is drawn at, down to a 320 x 240 game
// (Resume and Quit first, so that they never need scrolling to), and is
// worked without a mouse: the arrow keys or the first gamepad's pad and
// left stick move between the items, Enter or Space or the pad's A press
// one (a slider taken so, the arrows change it), Escape or B leave a
// slider and then close the menu.
//
// Its items, by number, as an input script answers them with form lines
// ("STEP form N [VALUE]", each answer in turn until 1 or 12):
//   1 resume                     7 mute [on|off]          (none: the other)
//   2 full screen [on|off]       8 remap KEY=KEY          (a key, acting as another)
//   3 scaling fit|integer|stretch 9 gamepad BUTTON=KEY
//   4 filter nearest|sharp|crt   10 pause when focus is lost on|off
//   5 music volume 0-100         11 show the frame rate on|off
//   6 effects volume 0-100       12 quit
// Answers run out: the menu closes and the game goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Gui.h"
#include "platform/Platform_Input.h"
#include "runner/Runner_PlayerSettings.h"
#include "system/Support_Forms.h"
#include "system/Support_Forms_Gui.h"

namespace brixel::runner {

// What the menu does beyond the settings themselves.
struct RPlayerMenuHooks {
  std::function<void()> settings_changed;  // apply them now, and keep them
  std::function<bool()> full_screen;
  std::function<void(bool)> set_full_screen;
  std::function<void()> quit;
  std::function<void(bool)> hold_sound;  // true as the menu opens, false as it closes
  std::function<void(const std::string&)> wrong_answer;  // a scripted answer the menu does not have
  // The first gamepad as it is now; none: no gamepad works the menu.
  std::function<std::optional<platform::JoystickState>()> first_gamepad;
};

// The frame rate in the window's top-left corner, counted over each second
// of the clock.
class CFrameRate {
 public:
  CFrameRate(platform::Gui& gui, system::IFormScreen& screen, platform::IClock& clock)
      : gui_(gui), screen_(screen), clock_(clock) {}
  // Counts a frame and draws the rate over it.
  void Draw();

 private:
  platform::Gui& gui_;
  system::IFormScreen& screen_;
  platform::IClock& clock_;
  int64_t second_start_ = -1;
  int32_t frames_ = 0;
  std::optional<int32_t> rate_;
};

class CPlayerMenu {
 public:
  CPlayerMenu(RPlayerSettings& settings, system::CGuiFormPresenter& forms, system::CScriptedFormPresenter& scripted,
              RPlayerMenuHooks hooks)
      : settings_(settings), forms_(forms), scripted_(scripted), hooks_(std::move(hooks)) {}
  // Closes the menu when it is still open (the game ended meanwhile).
  ~CPlayerMenu() { Close(); }
  CPlayerMenu(const CPlayerMenu&) = delete;
  CPlayerMenu& operator=(const CPlayerMenu&) = delete;

  // Takes the menu key combination out of `events` (its key's release
  // too); true when it was pressed.
  bool TakeMenuKey(std::vector<platform::InputEvent>& events);
  // Opens the menu. Scripted answers waiting, or no player to answer: it
  // is drawn (a screenshot of the step shows it), answered as the script
  // says and closed at once. Otherwise it stays open, one of the runner's
  // frame states: the runner calls Frame instead of stepping the game
  // until the player closes it.
  void Open();
  bool IsOpen() const { return form_ != nullptr; }
  // One frame of the open menu; false once it closed.
  bool Frame();
  // Carries out a scripted answer; false when the menu closes after it.
  bool Answer(const system::RFormAnswer& answer);

 private:
  // One ImGui frame of the menu; true when it closes.
  bool Draw(const std::vector<platform::InputEvent>& events);
  // What the first gamepad holds, for the menu's next frame; true when
  // its B was pressed.
  bool ReadGamepad();
  bool DrawControls();
  void Close();

  RPlayerSettings& settings_;
  system::CGuiFormPresenter& forms_;
  system::CScriptedFormPresenter& scripted_;
  RPlayerMenuHooks hooks_;
  bool ctrl_ = false, shift_ = false, alt_ = false;
  bool swallow_release_ = false;
  std::string map_entry_, pad_entry_, entry_error_;
  std::unique_ptr<system::CFormFrames> form_;  // while open
  int frames_ = 0;                // frames drawn since it opened
  bool item_taken_ = false;       // a slider or line was held at the end of the last frame
  bool pad_cancel_held_ = false;  // the gamepad's B, as last read
};

}  // namespace brixel::runner

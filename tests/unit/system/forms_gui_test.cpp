// The forms drawn with Dear ImGui, played by a player made of scripted
// events on a screen that draws nothing: what each form answers to keys.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>
#include <sstream>

#include <csignal>
#include <functional>
#include <stdexcept>

#include "platform/Platform_Stop.h"
#include "platform/frame_host_double.h"
#include "system/Support_Forms_Gui.h"
#include "system/scratch_folder.h"
#include "system/scripted_screen.h"

namespace brixel::system {
namespace {

using testing::CScriptedScreen;
using platform::InputEvent;
using platform::InputEventKind;

InputEvent Key(int32_t code) { return {InputEventKind::kKeyDown, code}; }

struct GuiForms : ::testing::Test {
  platform::Gui gui;
  CScriptedScreen screen{gui};
  std::ostringstream out;
  CScriptedFormPresenter scripted{out, {}, nullptr};
  platform::testing::CFrameHostDouble host;
  CGuiFormPresenter forms{screen, gui, scripted, host};

  // Two quiet frames (ImGui lays windows out in the first), then `events`.
  void Then(std::vector<InputEvent> events) {
    screen.frames = {{}, {}, std::move(events)};
  }
};

TEST_F(GuiForms, ColourChooserAnswersEnterAndEscape) {
  Then({Key(13)});
  EXPECT_EQ(forms.Colour(0x123456), 0x123456);
  Then({Key(27)});
  EXPECT_EQ(forms.Colour(0x123456), -1);
  EXPECT_EQ(out.str(), "");  // a player answered: nothing on standard error
}

TEST_F(GuiForms, FileChooserAnswersTheFullPath) {
  testing::ScratchFolder folder;
  folder.Write("levels/one.lvl");
  Then({Key(13)});
  EXPECT_EQ(forms.FileName({FileDialog::kOpen, "Levels|*.lvl", "levels\\one.lvl", ""}),
            (std::filesystem::current_path() / "levels" / "one.lvl").string());
  Then({Key(13)});
  EXPECT_EQ(forms.FileName({FileDialog::kDirectory, "", "LEVELS", "Pick"}),
            (std::filesystem::current_path() / "levels").string());
  Then({{InputEventKind::kCloseRequest}});
  EXPECT_EQ(forms.FileName({FileDialog::kSave, "", "new.sav", ""}), std::nullopt);
}

TEST_F(GuiForms, SplashEndsOnItsRulesAndInformationOnEscape) {
  RSplashView view;
  view.kind = SplashKind::kText;
  view.text = ParseRichText(R"({\rtf1 \b Hello\b0  \i world\i0 \ul !\ulnone\par\qc centred})");
  view.settings.stop_key = false;
  screen.frames = {{}, {Key(65)}, {{InputEventKind::kButtonDown, 1}}};
  forms.Splash(view);
  EXPECT_EQ(screen.frames.size(), 0u);  // the key did not stop it, the button did

  view.kind = SplashKind::kImage;
  view.image = data::TBitmap32(4, 4);
  view.delay = 1;
  screen.frames = {};
  forms.Splash(view);  // ends by itself

  data::GameInformation info;
  Then({Key(27)});
  forms.Information(info, view.text);
  EXPECT_EQ(screen.frames.size(), 0u);
}

TEST_F(GuiForms, ErrorFormAbortsOnEnterAndKeepsTheMemo) {
  platform::CErrorMemo memo;
  memo.Add("first");
  memo.Add("second");
  std::string copied;
  Then({Key(13)});
  EXPECT_EQ(forms.ErrorForm(memo, platform::IgnoreButton::kShown, [&](const std::string& t) { copied = t; }),
            platform::ErrorFormResult::kAbort);
  EXPECT_NE(memo.Text().find("second"), std::string::npos);
}

// A form the game opens waits inside game code: between its frames it
// hands control to the frame host, one frame's time each; the input of the
// next frame arrives meanwhile. A host that cannot wait gets the answer a
// script would give, at once, and is told so once.
TEST_F(GuiForms, AFormHandsOverBetweenItsFramesAndAnswersAtOnceWhereNothingCanWait) {
  std::vector<int> shown_at_hand_over;
  host.on_wait = [&](int) {
    shown_at_hand_over.push_back(screen.frames_shown);
    return true;
  };
  Then({Key(13)});
  EXPECT_EQ(forms.Message(MessageRequest("Go "), RMessageSettings()).button, 2);
  EXPECT_EQ(shown_at_hand_over, (std::vector<int>{1, 2})) << "each frame shown before the hand-over after it";
  EXPECT_EQ(host.waits, (std::vector<int64_t>(2, CFormFrames::kFrameMicroseconds)));
  EXPECT_EQ(out.str(), "");

  host.can_wait = false;
  host.waits.clear();
  Then({Key(27)});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(forms.Message(MessageRequest("Go "), RMessageSettings()).button, 2) << "OK, as a script would";
  EXPECT_EQ(forms.Colour(0x123456), 0x123456);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(host.waits.empty());
  EXPECT_EQ(out.str(), "Go\nColour: 1193046\n");
  EXPECT_NE(said.find("show_message"), std::string::npos) << said;
  EXPECT_EQ(said.find("get_color"), std::string::npos) << "said once: " << said;
}

// The events of `events` the forms over the game leave to the game.
std::vector<InputEvent> LeftToGame(CGuiFormPresenter& forms, std::vector<InputEvent> events) {
  forms.TakeInput(events);
  return events;
}

TEST_F(GuiForms, InformationWithoutFreezeStaysOpenOverTheGame) {
  data::GameInformation info;
  info.freeze_game = false;
  info.stay_on_top = true;
  forms.Information(info, ParseRichText("Help"));
  EXPECT_TRUE(forms.OverlaysOpen());
  EXPECT_EQ(screen.frames_shown, 0);  // returned at once
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_TRUE(screen.drawn_over);
  // Other keys and moves are the game's; Escape closes the window, and its
  // release is the window's too.
  const InputEvent move{InputEventKind::kMouseMove, 0, 5, 5};
  EXPECT_EQ(LeftToGame(forms, {Key(65), move}), (std::vector<InputEvent>{Key(65), move}));
  EXPECT_TRUE(LeftToGame(forms, {Key(27), {InputEventKind::kKeyUp, 27}}).empty());
  EXPECT_FALSE(forms.OverlaysOpen());
  EXPECT_EQ(LeftToGame(forms, {Key(27)}).size(), 1u);  // closed: Escape is the game's again
  // F1 closes it too; with freeze on it is modal as before.
  forms.Information(info, ParseRichText("Help"));
  EXPECT_TRUE(LeftToGame(forms, {Key(112)}).empty());
  EXPECT_FALSE(forms.OverlaysOpen());
  info.freeze_game = true;
  Then({Key(27)});
  forms.Information(info, ParseRichText("Help"));
  EXPECT_FALSE(forms.OverlaysOpen());
  EXPECT_GT(screen.frames_shown, 0);
}

TEST_F(GuiForms, SplashWithoutInterruptRunsWithTheGame) {
  RSplashView view;
  view.kind = SplashKind::kText;
  view.text = ParseRichText("Intro");
  view.settings.interrupt = false;
  view.settings.stop_key = false;
  forms.Splash(view);
  ASSERT_TRUE(forms.OverlaysOpen());
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_EQ(LeftToGame(forms, {Key(65)}).size(), 1u);  // no stop key: the game's
  // A click on it (the whole window, by default) stops it and is taken.
  EXPECT_TRUE(LeftToGame(forms, {{InputEventKind::kMouseMove, 0, 100, 100}, {InputEventKind::kButtonDown, 1},
                                 {InputEventKind::kButtonUp, 1}})
                  .size() == 1);
  EXPECT_FALSE(forms.OverlaysOpen());
  // With the stop key, the key that stops it is taken; a delay ends it by itself.
  view.settings.stop_key = true;
  forms.Splash(view);
  EXPECT_TRUE(LeftToGame(forms, {Key(65)}).empty());
  EXPECT_FALSE(forms.OverlaysOpen());
  view.delay = 1;
  forms.Splash(view);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_FALSE(forms.OverlaysOpen());
}

TEST_F(GuiForms, DebugOverlayShowsPausesAndSteps) {
  CDebugState state;
  state.AddWatch("x");
  int refreshed = 0;
  forms.SetDebug(&state, [&] {
    ++refreshed;
    RDebugView view;
    view.room = "rm";
    view.instances = {{100001, "obj", 1, 2, 0}};
    view.variables = {{"x", "1"}};
    return view;
  });
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_EQ(refreshed, 0);  // hidden: nothing read, nothing drawn
  EXPECT_EQ(screen.frames_over, 0);
  EXPECT_TRUE(LeftToGame(forms, {Key(123)}).empty());  // F12 shows it
  EXPECT_TRUE(state.shown);
  forms.DrawOverlays(OverlayFrame::kRunning);
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_EQ(refreshed, 2);  // every step
  EXPECT_FALSE(forms.HoldStep());
  // Pause holds the game from the next frame on, keeping that frame.
  EXPECT_TRUE(LeftToGame(forms, {Key(19)}).empty());
  EXPECT_FALSE(forms.HoldStep());
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_TRUE(state.paused);
  EXPECT_TRUE(screen.held);
  EXPECT_TRUE(forms.HoldStep());
  // Held, every key is the overlay's; F10 lets one step through.
  EXPECT_TRUE(LeftToGame(forms, {Key(65), Key(121)}).empty());
  EXPECT_FALSE(forms.HoldStep());
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_TRUE(forms.HoldStep());
  // Pause again continues; F12 hides it.
  EXPECT_TRUE(LeftToGame(forms, {Key(19)}).empty());
  EXPECT_FALSE(forms.HoldStep());
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_FALSE(screen.held);
  EXPECT_TRUE(LeftToGame(forms, {Key(123)}).empty());
  EXPECT_FALSE(state.shown);
  EXPECT_EQ(LeftToGame(forms, {Key(65)}).size(), 1u);
  EXPECT_EQ(out.str(), "");
}

// The window's close button while the game is held ends the game, as End
// game does, instead of leaving an Escape behind for a later Continue; not
// held, it is the game's. Hiding the overlay lets the held game go on, so
// the next Pause holds it again rather than continuing.
TEST_F(GuiForms, DebugOverlayCloseButtonWhileHeldEndsTheGame) {
  CDebugState state;
  forms.SetDebug(&state, [] { return RDebugView(); });
  const InputEvent close{InputEventKind::kCloseRequest};
  EXPECT_EQ(LeftToGame(forms, {close}).size(), 1u);
  EXPECT_FALSE(state.end_game);
  EXPECT_TRUE(LeftToGame(forms, {Key(19)}).empty());
  forms.DrawOverlays(OverlayFrame::kRunning);
  ASSERT_TRUE(state.paused);
  EXPECT_TRUE(LeftToGame(forms, {Key(123)}).empty());  // hidden: no longer held
  EXPECT_FALSE(state.paused);
  EXPECT_TRUE(LeftToGame(forms, {Key(19)}).empty());
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_TRUE(state.shown && state.paused);
  EXPECT_TRUE(LeftToGame(forms, {close}).empty());
  EXPECT_TRUE(state.end_game);
}

// The sounds wait from the first step the pause holds to the first it lets
// through: a single step (F10) plays its own; Continue, hiding the overlay
// and the presenter going while holding let them go on.
TEST_F(GuiForms, DebugOverlayPauseHoldsTheSounds) {
  std::vector<bool> heard;
  const auto pause = [](CGuiFormPresenter& presenter) {
    EXPECT_TRUE(LeftToGame(presenter, {Key(19)}).empty());
    presenter.DrawOverlays(OverlayFrame::kRunning);
  };
  CDebugState state;
  forms.SetDebug(&state, [] { return RDebugView(); });
  forms.SetDebugHold([&](bool held) { heard.push_back(held); });
  EXPECT_FALSE(forms.HoldStep());
  EXPECT_TRUE(heard.empty());
  pause(forms);
  EXPECT_TRUE(forms.HoldStep());
  EXPECT_TRUE(forms.HoldStep());
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_TRUE(LeftToGame(forms, {Key(121)}).empty());  // F10: one step
  EXPECT_FALSE(forms.HoldStep());
  EXPECT_TRUE(forms.HoldStep());
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(LeftToGame(forms, {Key(19)}).empty());  // Continue
  EXPECT_FALSE(forms.HoldStep());
  EXPECT_FALSE(forms.HoldStep());
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
  pause(forms);
  EXPECT_TRUE(forms.HoldStep());
  EXPECT_TRUE(LeftToGame(forms, {Key(123)}).empty());  // F12 hides it
  EXPECT_FALSE(forms.HoldStep());
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false, true, false}));
  heard.clear();
  {
    CDebugState other;
    CGuiFormPresenter held_forms(screen, gui, scripted, host);
    held_forms.SetDebug(&other, [] { return RDebugView(); });
    held_forms.SetDebugHold([&](bool held) { heard.push_back(held); });
    pause(held_forms);
    EXPECT_TRUE(held_forms.HoldStep());
  }
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// A watch that opens a form while the overlay reads the game: frames
// cannot nest, so the form answers as scripted, on standard error.
TEST_F(GuiForms, AFormOpenedByAWatchAnswersAsScripted) {
  CDebugState state;
  state.shown = true;
  RMessageAnswer answer{-1, ""};
  forms.SetDebug(&state, [&] {
    answer = forms.Message(MessageRequest("From a watch "), RMessageSettings());
    return RDebugView();
  });
  forms.DrawOverlays(OverlayFrame::kRunning);
  EXPECT_EQ(answer.button, 2);  // OK, as Enter would
  EXPECT_EQ(out.str(), "From a watch\n");
  EXPECT_EQ(screen.frames_shown, 0);
}

// A player who never answers, and a stop signal that comes while the form
// waits: every form closes at once instead of waiting on.
class CUnansweredScreen : public CScriptedScreen {
 public:
  using CScriptedScreen::CScriptedScreen;
  int polls = 0;
  void Poll(std::vector<InputEvent>&) override {
    if (++polls == 5) platform::RequestStop(SIGTERM);
    if (polls > 500) throw std::runtime_error("the form went on waiting after the stop request");
  }
};

TEST(GuiFormsStopped, EveryFormInTheWindowEndsOnAStopRequest) {
  const std::vector<std::pair<const char*, std::function<void(CGuiFormPresenter&)>>> forms = {
      {"message", [](CGuiFormPresenter& f) { f.Message(MessageRequest("Wait "), RMessageSettings()); }},
      {"menu", [](CGuiFormPresenter& f) { f.Menu({"a", "b"}, std::nullopt); }},
      {"colour", [](CGuiFormPresenter& f) { f.Colour(0); }},
      {"file", [](CGuiFormPresenter& f) { f.FileName({FileDialog::kOpen, "", "", ""}); }},
      {"highscores", [](CGuiFormPresenter& f) { f.Highscores(RScoreView()); }},
      {"information", [](CGuiFormPresenter& f) {
         data::GameInformation info;
         info.freeze_game = true;
         f.Information(info, ParseRichText("{\\rtf1 Help}"));
       }},
      {"error form", [](CGuiFormPresenter& f) {
         platform::CErrorMemo memo;
         memo.Add("error");
         f.ErrorForm(memo, platform::IgnoreButton::kShown, [](const std::string&) {});
       }},
  };
  for (const auto& [name, open] : forms) {
    SCOPED_TRACE(name);
    platform::Gui gui;
    CUnansweredScreen screen{gui};
    std::ostringstream out;
    CScriptedFormPresenter scripted{out, {}, nullptr};
    const std::unique_ptr<platform::IFrameHost> host = platform::CreateFrameHost();
    CGuiFormPresenter presenter{screen, gui, scripted, *host};
    EXPECT_NO_THROW(open(presenter));
    EXPECT_LE(screen.polls, 6);
    platform::ClearStopRequest();
  }
}

TEST_F(GuiForms, MessageFontsFromTheDesktop) {
  RMessageSettings settings;
  settings.text_font.name = "DejaVu Sans";
  settings.text_font.size = 20;
  settings.text_font.style = 3;
  Then({Key(13)});
  EXPECT_EQ(forms.Message(MessageRequest("Hello "), settings).button, 2);
}

// A tap on a touchpad or a click from an automation tool brings the press
// and the release within one frame; the button still presses, however the
// events fall into frames.
TEST_F(GuiForms, AQuickClickPressesTheButton) {
  RMessageSettings settings;
  settings.x = 20;
  settings.y = 30;
  settings.width = 300;
  settings.height = 120;
  const RMessageRequest request{"Go?", {"&Yes", "", "&No"}, false, ""};
  const RMessageLayout layout = LayoutMessage(settings, request, 0, 640, 480);
  for (int32_t b : {0, 2}) {
    const RRect& r = layout.buttons[static_cast<size_t>(b)];
    const int32_t x = layout.form_left + r.left + r.width / 2, y = layout.form_top + r.top + r.height / 2;
    const InputEvent move{InputEventKind::kMouseMove, 0, x, y}, down{InputEventKind::kButtonDown, 1},
        up{InputEventKind::kButtonUp, 1};
    const struct {
      const char* name;
      std::deque<std::vector<InputEvent>> frames;
    } cases[] = {
        {"all in one frame", {{}, {}, {move, down, up}}},
        {"press and release in one frame", {{}, {}, {move}, {down, up}}},
        {"two clicks in one frame", {{}, {}, {move, down, up, down, up}}},
        {"press and release in two frames", {{}, {}, {move, down}, {up}}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      screen.frames = c.frames;
      // Escape ends a form the click missed.
      screen.frames.push_back({});
      screen.frames.push_back({Key(27)});
      EXPECT_EQ(forms.Message(request, settings).button, b + 1);
      screen.frames.clear();
    }
  }
}

}  // namespace
}  // namespace brixel::system

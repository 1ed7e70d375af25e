// The forms drawn with Dear ImGui, played by a player made of scripted
// events on a screen that draws nothing: what each form answers to keys.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "system/Support_Forms_Gui.h"
#include "system/scratch_folder.h"

namespace brixel::system {
namespace {

using platform::InputEvent;
using platform::InputEventKind;

// Hands out one frame's events at a time; an empty frame once they run out.
class CScriptedScreen : public IFormScreen {
 public:
  explicit CScriptedScreen(platform::Gui& gui) { RefreshFonts(gui); }
  std::deque<std::vector<InputEvent>> frames;
  int frames_shown = 0;

  platform::Size Area() override { return {640, 480}; }
  void Open() override {}
  void Close() override {}
  void Poll(std::vector<InputEvent>& events, bool) override {
    if (frames.empty()) return;
    events = frames.front();
    frames.pop_front();
  }
  intptr_t ImageId(const data::TBitmap32&) override { return 1; }
  void Show(const std::vector<platform::GuiBatch>&) override { ++frames_shown; }
  void FirstFrameShown() override {}
  bool Interactive() override { return true; }
  void RefreshFonts(platform::Gui& gui) override {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    gui.FontCoverage(width, height, coverage);
    gui.SetFontTexture(1);
  }
};

InputEvent Key(int32_t code) { return {InputEventKind::kKeyDown, code}; }

struct GuiForms : ::testing::Test {
  platform::Gui gui;
  CScriptedScreen screen{gui};
  std::ostringstream out;
  CScriptedFormPresenter scripted{out, {}, nullptr};
  CGuiFormPresenter forms{screen, gui, scripted};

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

TEST_F(GuiForms, MessageFontsFromTheDesktop) {
  RMessageSettings settings;
  settings.text_font.name = "DejaVu Sans";
  settings.text_font.size = 20;
  settings.text_font.style = 3;
  Then({Key(13)});
  EXPECT_EQ(forms.Message(MessageRequest("Hello "), settings).button, 2);
}

}  // namespace
}  // namespace brixel::system

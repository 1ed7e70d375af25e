// The forms drawn in the game window with Dear ImGui: the message form with
// its picture, buttons and input line, pop-up menus, the colour and file
// choosers (Dialog_Files.h), the highscore table,
// the game information and splash screens (formatted text laid out by
// Info_Text.h).
// A form is modal: until it closes the game does not step, while the window
// keeps being redrawn and answers the close button (which closes the form as
// Escape does).
//
// Scripted answers (--input form lines) and headless runs draw the form once
// (so a screenshot of that step shows it) and answer as the scripted
// presenter does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform_ErrorForm.h"
#include "platform/Platform_Gui.h"
#include "system/Support_Forms.h"

namespace brixel::system {

// What a form needs of the game window.
class IFormScreen {
 public:
  virtual ~IFormScreen() = default;
  virtual platform::Size Area() = 0;
  // Keeps the picture now shown, to draw behind the form; Close lets it go.
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Input since the last call, the mouse in area pixels; waits a little
  // first when `wait`.
  virtual void Poll(std::vector<platform::InputEvent>& events, bool wait) = 0;
  virtual intptr_t ImageId(const data::TBitmap32& image) = 0;
  // Draws the kept picture and the batches, and shows them.
  virtual void Show(const std::vector<platform::GuiBatch>& batches) = 0;
  // After the first frame of a form: saves a screenshot scheduled for now.
  virtual void FirstFrameShown() = 0;
  // False once no player can answer (headless).
  virtual bool Interactive() = 0;
  // Hands the font atlas to the drawing again after fonts were added.
  virtual void RefreshFonts(platform::Gui& gui) = 0;
};

class CGuiFormPresenter : public IFormPresenter {
 public:
  CGuiFormPresenter(IFormScreen& screen, platform::Gui& gui, CScriptedFormPresenter& scripted)
      : screen_(screen), gui_(gui), scripted_(scripted) {}

  RMessageAnswer Message(const RMessageRequest& request, const RMessageSettings& settings) override;
  int32_t Menu(const std::vector<std::string>& items, std::optional<std::pair<int32_t, int32_t>> at) override;
  int32_t Colour(int32_t preset) override;
  std::optional<std::string> FileName(const RFileRequest& request) override;
  std::string Highscores(const RScoreView& view) override;
  void Information(const data::GameInformation& info, const RRichText& text) override;
  void Splash(const RSplashView& view) override;
  bool WebPage(const std::string& address) override;

  // The error form ("Error Messages") over the game: the memo of the run's
  // errors with Ignore (when shown), Abort (also Enter, Escape and the close
  // button), Clear and Copy (which hands the memo to `copy`). Nothing when no
  // player can answer it.
  std::optional<platform::ErrorFormResult> ErrorForm(platform::CErrorMemo& memo, platform::IgnoreButton ignore,
                                                     const std::function<void(const std::string&)>& copy);

 private:
  // Runs frames of `draw` until it returns true (closed); only one frame
  // when the answer is scripted or nobody can answer.
  bool Run(const std::function<bool(const std::vector<platform::InputEvent>&)>& draw);
  // The atlas index of the desktop's font of that name, size (points) and
  // style (1 bold, 2 italic, 3 both); -1 (ImGui's own font) when there is
  // none.
  int FontIndex(const std::string& name, int32_t points, int32_t style);

  IFormScreen& screen_;
  platform::Gui& gui_;
  CScriptedFormPresenter& scripted_;
  std::vector<int> browsers_;  // started for web pages, until they end
  // Font files found for a name and style ("name/style"), or none.
  std::vector<std::pair<std::string, std::optional<std::string>>> font_files_;
};

}  // namespace brixel::system

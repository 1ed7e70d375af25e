// The forms the game opens (message and question dialogs, menus, the colour
// and file choosers, the highscore table, the game information and splash
// screens) and who shows them.
//
// IFormPresenter shows one form and waits for its answer. The runner gives
// the game one: drawn in the game window, or, headless, the scripted
// presenter, which writes the form's text to standard error and answers as
// the player would by pressing Enter at once, unless the --input script
// holds an answer for it:
//
//   STEP form BUTTON [TEXT]
//
// answers the first form opened at or after step STEP (forms opened before
// the first step count as step 1): BUTTON is the button pressed (0 Escape,
// else the number of a shown button: show_message's OK is 2, show_question's
// Yes 1 and No 3, get_string's and get_integer's OK 2, show_message_ext's
// 1 to 3 as labelled; for a menu the item number, -1 none; for get_color the
// colour, -1 cancelled; for a file chooser 1 chosen, 0 cancelled; for the
// debug window 0 continue, 1 step, 2 end the game), TEXT the text typed into
// the input line, the file name chosen, a watch to add, or the name entered
// into the highscore table (which reads TEXT only). A number the form does
// not have is refused through `wrong_answer`, and the form takes its default. The game information and splash screens take no
// answer: headless they write their text (an image its file name, a video
// "Video: NAME (WxH)") and end at once, unless drawn (see
// Support_Forms_Gui.h).
//
// CForms holds the family's state for the run: the message form's look, the
// highscore options and store, and the presenter.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/Debug_Form.h"
#include "system/Info_Text.h"
#include "system/Run_Score.h"
#include "system/Splash_Main.h"
#include "system/Support_Message.h"

namespace brixel::code {
class CRuntime;
}

namespace brixel::system {

enum class FileDialog { kOpen, kSave, kDirectory };

struct RFileRequest {
  FileDialog kind = FileDialog::kOpen;
  std::string filter;   // description|pattern pairs
  std::string name;     // the name or folder to start with
  std::string caption;  // get_directory_alt
};

class IFormPresenter {
 public:
  virtual ~IFormPresenter() = default;
  virtual RMessageAnswer Message(const RMessageRequest& request, const RMessageSettings& settings) = 0;
  // `items` as cut at "|" ("-" a separator); at the position, or at the
  // mouse. The chosen item's number (separators take none), or -1.
  virtual int32_t Menu(const std::vector<std::string>& items, std::optional<std::pair<int32_t, int32_t>> at) = 0;
  // The chosen colour, or -1.
  virtual int32_t Colour(int32_t preset) = 0;
  // The chosen name, or nothing when cancelled.
  virtual std::optional<std::string> FileName(const RFileRequest& request) = 0;
  // Shows the table; with a new rank, returns the name typed for it.
  virtual std::string Highscores(const RScoreView& view) = 0;
  // Shows the game information until the player closes it.
  virtual void Information(const data::GameInformation& info, const RRichText& text) = 0;
  // Shows a splash screen until its delay ends or the player stops it.
  virtual void Splash(const RSplashView& view) = 0;
  // Opens a web address in the desktop's browser; false when it cannot.
  virtual bool WebPage(const std::string& address) = 0;
  // The debug window over the paused game; `refresh` reads the game again
  // (after the player changed the filter, the choice or the watches).
  // Scripted: TEXT adds a watch, BUTTON 1 steps, 2 ends the game, 0 (or none)
  // continues.
  virtual DebugAction Debug(CDebugState& state, const std::function<RDebugView()>& refresh) = 0;
};

struct RFormAnswer {
  int64_t step = 0;
  int32_t button = 0;
  std::optional<std::string> text;
  std::string source;  // "FILE:LINE" of the script line, for messages
  bool operator==(const RFormAnswer&) const = default;
};

// The headless presenter: text to `out`, scripted answers or the defaults.
class CScriptedFormPresenter : public IFormPresenter {
 public:
  CScriptedFormPresenter(std::ostream& out, std::vector<RFormAnswer> answers, std::function<int64_t()> step)
      : out_(out), answers_(answers.begin(), answers.end()), step_(std::move(step)) {}

  RMessageAnswer Message(const RMessageRequest& request, const RMessageSettings& settings) override;
  int32_t Menu(const std::vector<std::string>& items, std::optional<std::pair<int32_t, int32_t>> at) override;
  int32_t Colour(int32_t preset) override;
  std::optional<std::string> FileName(const RFileRequest& request) override;
  std::string Highscores(const RScoreView& view) override;
  void Information(const data::GameInformation& info, const RRichText& text) override;
  void Splash(const RSplashView& view) override;
  bool WebPage(const std::string& address) override;
  DebugAction Debug(CDebugState& state, const std::function<RDebugView()>& refresh) override;
  // True when a scripted answer waits for the next form.
  bool HasAnswer() const;
  // That answer, taken, for a form of the runner's own (the player menu).
  std::optional<RFormAnswer> TakeAnswer() { return Take(); }
  // Hears "FILE:LINE: form N: ..." for an answer the form does not have;
  // none: the text goes to the presenter's stream.
  std::function<void(const std::string&)> wrong_answer;

 private:
  // The next scripted answer when its step has come.
  std::optional<RFormAnswer> Take();
  // Says that `answer` is none of `choices` (the numbers the form has).
  void Refuse(const RFormAnswer& answer, const std::string& choices);

  std::ostream& out_;
  std::deque<RFormAnswer> answers_;
  std::function<int64_t()> step_;
};

// Numbers of the items of a menu string; -1 for a separator.
std::vector<int32_t> MenuNumbers(const std::vector<std::string>& items);
// The menu string cut at "|".
std::vector<std::string> MenuItems(const std::string& text);

class CForms {
 public:
  CForms();
  RMessageSettings message;
  RScoreOptions score;
  RSplashSettings splash;
  // Where the highscore table is kept; the run's own memory until the
  // runner gives the player's store.
  IScoreStore* score_store = nullptr;
  // Who shows the forms; none: the scripted presenter on standard error.
  IFormPresenter* presenter = nullptr;

  IFormPresenter& Presenter();
  IScoreStore& ScoreStore() { return score_store ? *score_store : memory_scores_; }

 private:
  CMemoryScoreStore memory_scores_;
  std::unique_ptr<CScriptedFormPresenter> fallback_;
};

// The forms of the runtime, made on first use.
CForms& Forms(code::CRuntime& runtime);
// Clears the input state, as every form does when it closes.
void ClearInputAfterForm(code::CRuntime& runtime);

}  // namespace brixel::system

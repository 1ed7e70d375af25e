// Message boxes and pop-up menus of the runner.
//
// With a display they are real windows (SDL2); messages are also written to
// standard error. Headless they write their text to standard error and give
// their default answer, so scripted runs never wait for a player.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace brixel::platform {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message with an OK button.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // A yes/no question; the default answer is yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // A choice among `entries` ("-" is a separator); returns the chosen entry's
  // position in `entries`, or -1 when nothing was chosen.
  virtual int PopupMenu(const std::vector<std::string>& entries, int x, int y) = 0;
};

enum class DialogMode { kWindowed, kHeadless };

// Windowed dialogs fall back to the headless form when no display can show them.
std::unique_ptr<Dialogs> CreateDialogs(DialogMode mode);
// The headless form: text to standard error, the default answers.
std::unique_ptr<Dialogs> CreateHeadlessDialogs();

}  // namespace brixel::platform

// The error form: where the player sees errors of the game's code.
//
// With a window it is a modal dialog of the runner, caption "Error Messages",
// whose memo collects every message of the run and whose buttons are Ignore,
// Abort (the default), Clear and Copy. Without a window (headless runs) each
// message goes to standard error and the answer is always Ignore. The game
// language sees only this interface.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::platform {

enum class ErrorFormResult { kIgnore, kAbort };
enum class IgnoreButton { kShown, kHidden };

class IErrorForm {
 public:
  virtual ~IErrorForm() = default;
  // Shows the message; every answer but Ignore (Abort, closing the window)
  // is kAbort.
  virtual ErrorFormResult Show(std::string_view message, IgnoreButton ignore) = 0;
};

// The lines one message adds to the memo: an empty line, a rule of 43
// underscores, then the message split at each CR with LF characters dropped.
std::vector<std::string> ErrorMemoLines(std::string_view message);

class CHeadlessErrorForm : public IErrorForm {
 public:
  explicit CHeadlessErrorForm(std::ostream& out);
  // Writes the message's lines, each ended by a newline; answers Ignore.
  ErrorFormResult Show(std::string_view message, IgnoreButton ignore) override;

 private:
  std::ostream& out_;
};

}  // namespace brixel::platform

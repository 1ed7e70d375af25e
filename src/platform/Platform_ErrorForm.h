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

// The form's memo: every message of the run, until the player clears it.
class CErrorMemo {
 public:
  void Add(std::string_view message);
  void Clear() { lines_.clear(); }
  // The whole memo, lines joined with newlines.
  std::string Text() const;
  // The last `count` lines, for a dialog that cannot scroll.
  std::string Tail(size_t count) const;

 private:
  std::vector<std::string> lines_;
};

// The windowed form, on the system's message boxes: the memo's latest lines
// with Abort (the default), Ignore, Clear and Copy. Clear and Copy keep the
// form open; closing it any other way than Ignore is Abort. Without a
// display it falls back to `fallback`.
class CWindowErrorForm : public IErrorForm {
 public:
  explicit CWindowErrorForm(IErrorForm& fallback) : fallback_(fallback) {}
  ErrorFormResult Show(std::string_view message, IgnoreButton ignore) override;

 private:
  IErrorForm& fallback_;
  CErrorMemo memo_;
};

}  // namespace brixel::platform

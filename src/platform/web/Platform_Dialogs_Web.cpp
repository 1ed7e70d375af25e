// The runner's own messages, the windowed error form and the clipboard in
// a browser. Messages and questions are the browser's alert and confirm
// boxes (their text also goes to the console, as standard error); pop-up
// menus have no browser box and choose nothing. The error form is a
// confirm box over its memo's latest lines: OK ignores the error, Cancel
// aborts the game. The clipboard is the runner's own: a page may read the
// desktop's only through a permission prompt, which a game cannot wait on.
#include <emscripten.h>

#include "platform/Platform_Clipboard.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_ErrorForm.h"

namespace brixel::platform {

namespace {

EM_JS(void, WebAlert, (const char* text), { window.alert(UTF8ToString(text)); });
EM_JS(int, WebConfirm, (const char* text), { return window.confirm(UTF8ToString(text)) ? 1 : 0; });

class CWebDialogs : public Dialogs {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    console_->ShowMessage(caption, text);
    WebAlert(text.c_str());
  }
  bool AskYesNo(const std::string&, const std::string& text) override { return WebConfirm(text.c_str()) != 0; }
  int PopupMenu(const std::vector<std::string>& entries, int x, int y) override {
    return console_->PopupMenu(entries, x, y);
  }

 private:
  std::unique_ptr<Dialogs> console_ = CreateHeadlessDialogs();
};

// A confirm box does not scroll: it shows the newest part of the memo.
constexpr size_t kShownLines = 30;

}  // namespace

std::unique_ptr<Dialogs> CreateDialogs(DialogMode mode) {
  if (mode == DialogMode::kHeadless) return CreateHeadlessDialogs();
  return std::make_unique<CWebDialogs>();
}

std::unique_ptr<IClipboard> CreateClipboard() { return CreateOwnClipboard(); }

ErrorFormResult CWindowErrorForm::Show(std::string_view message, IgnoreButton ignore) {
  memo_.Add(message);
  fallback_.Show(message, ignore);  // the console keeps every message
  std::string text = "Error Messages\n" + memo_.Tail(kShownLines);
  text += ignore == IgnoreButton::kShown ? "\nOK: ignore the error and go on.  Cancel: abort the game."
                                         : "\nThe game is aborted.";
  if (ignore == IgnoreButton::kHidden) {
    WebAlert(text.c_str());
    return ErrorFormResult::kAbort;
  }
  return WebConfirm(text.c_str()) ? ErrorFormResult::kIgnore : ErrorFormResult::kAbort;
}

}  // namespace brixel::platform

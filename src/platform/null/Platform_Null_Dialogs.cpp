// The headless dialogs and the runner's own clipboard, which every backend
// falls back on; see Platform_Dialogs.h and Platform_Clipboard.h.
#include <iostream>

#include "platform/Platform_Clipboard.h"
#include "platform/Platform_Dialogs.h"

namespace brixel::platform {

namespace {

class CHeadlessDialogs : public Dialogs {
 public:
  void ShowMessage(const std::string&, const std::string& text) override { std::cerr << text << std::endl; }
  bool AskYesNo(const std::string&, const std::string& text) override {
    std::cerr << text << std::endl;
    return true;
  }
  int PopupMenu(const std::vector<std::string>&, int, int) override { return -1; }
};

class COwnClipboard : public IClipboard {
 public:
  bool HasText() override { return !text_.empty(); }
  std::string Text() override { return text_; }
  void SetText(const std::string& text) override { text_ = text.substr(0, text.find('\0')); }

 private:
  std::string text_;
};

}  // namespace

std::unique_ptr<Dialogs> CreateHeadlessDialogs() { return std::make_unique<CHeadlessDialogs>(); }

std::unique_ptr<IClipboard> CreateOwnClipboard() { return std::make_unique<COwnClipboard>(); }

}  // namespace brixel::platform

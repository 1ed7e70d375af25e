// Dialogs on SDL2 message boxes.
#include "platform/Platform_Dialogs.h"

#include <SDL.h>

#include <iostream>

#include "platform/sdl/Platform_MessageBox.h"

namespace brixel::platform {

namespace {

class SdlDialogs : public Dialogs {
 public:
  // The text goes to standard error as well, so that a failure is seen in a
  // terminal and in logs even when the box cannot be shown.
  void ShowMessage(const std::string& caption, const std::string& text) override {
    std::cerr << text << std::endl;
    const SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                         0, "OK"};
    int chosen = 0;
    Show(SDL_MESSAGEBOX_INFORMATION, caption, text, &ok, 1, chosen);
  }

  bool AskYesNo(const std::string& caption, const std::string& text) override {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    int chosen = 1;
    if (!Show(SDL_MESSAGEBOX_INFORMATION, caption, text, buttons, 2, chosen)) return fallback_->AskYesNo(caption, text);
    return chosen == 1;
  }

  // Message boxes are the only portable native choice SDL offers: each entry
  // becomes a button, separators are left out.
  int PopupMenu(const std::vector<std::string>& entries, int, int) override {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] != "-") buttons.push_back({0, static_cast<int>(i), entries[i].c_str()});
    if (buttons.empty()) return -1;
    int chosen = -1;
    if (!Show(SDL_MESSAGEBOX_INFORMATION, "", "", buttons.data(), static_cast<int>(buttons.size()), chosen))
      return fallback_->PopupMenu(entries, 0, 0);
    return chosen;
  }

 private:
  static bool Show(Uint32 flags, const std::string& caption, const std::string& text,
                   const SDL_MessageBoxButtonData* buttons, int count, int& chosen) {
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    return ShowMessageBoxUnlessStopped(data, chosen) == 0;
  }

  std::unique_ptr<Dialogs> fallback_ = CreateHeadlessDialogs();
};

}  // namespace

std::unique_ptr<Dialogs> CreateDialogs(DialogMode mode) {
  if (mode == DialogMode::kHeadless) return CreateHeadlessDialogs();
  return std::make_unique<SdlDialogs>();
}

}  // namespace brixel::platform

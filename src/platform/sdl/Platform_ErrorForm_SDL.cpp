// The windowed error form on SDL2 message boxes; see Platform_ErrorForm.h.
#include <SDL.h>

#include "platform/Platform_ErrorForm.h"
#include "platform/sdl/Platform_MessageBox.h"
#include "platform/sdl/Platform_Sdl.h"

namespace brixel::platform {

namespace {

// A message box does not scroll: it shows the newest part of the memo.
constexpr size_t kShownLines = 40;

enum Button { kAbort = 0, kIgnore = 1, kClear = 2, kCopy = 3 };

}  // namespace

ErrorFormResult CWindowErrorForm::Show(std::string_view message, IgnoreButton ignore) {
  memo_.Add(message);
  std::vector<SDL_MessageBoxButtonData> buttons = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAbort, "Abort"},
      {0, kClear, "Clear"},
      {0, kCopy, "Copy"},
  };
  if (ignore == IgnoreButton::kShown) buttons.insert(buttons.begin() + 1, {0, kIgnore, "Ignore"});
  while (true) {
    const std::string text = memo_.Tail(kShownLines);
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = "Error Messages";
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int chosen = -1;
    if (ShowMessageBoxUnlessStopped(box, chosen) != 0) return fallback_.Show(message, ignore);
    switch (chosen) {
      case kIgnore: return ErrorFormResult::kIgnore;
      case kClear: memo_.Clear(); break;
      case kCopy: Sdl().SDL_SetClipboardText(memo_.Text().c_str()); break;
      default: return ErrorFormResult::kAbort;  // Abort, or the window closed
    }
  }
}

}  // namespace brixel::platform

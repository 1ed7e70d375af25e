// The clipboard; see Platform_Clipboard.h.
#include "platform/Platform_Clipboard.h"

#include <SDL.h>

#include <string_view>

namespace brixel::platform {

namespace {

// Forwards each call to the desktop clipboard through SDL.
class CSdlClipboard : public IClipboard {
 public:
  bool HasText() override { return SDL_HasClipboardText() == SDL_TRUE; }
  std::string Text() override {
    // SDL hands back its own copy, which has to go back through SDL_free, so the text is copied
    // into a std::string before freeing; a null result reads as empty.
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  }
  void SetText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

class COwnClipboard : public IClipboard {
 public:
  bool HasText() override { return !text_.empty(); }
  std::string Text() override { return text_; }
  // Keeps only the text before the first NUL byte, as a C string handed to SDL would: "ab\0c" is
  // stored as "ab".
  void SetText(const std::string& text) override { text_ = text.substr(0, text.find('\0')); }

 private:
  std::string text_;
};

}  // namespace

std::unique_ptr<IClipboard> CreateClipboard() {
  // The driver name is asked for only once SDL video is up; before that there is no name, and the
  // runner's own clipboard is used.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  const std::string_view name = driver ? driver : "";
  if (!name.empty() && name != "offscreen" && name != "dummy") return std::make_unique<CSdlClipboard>();
  return std::make_unique<COwnClipboard>();
}

}  // namespace brixel::platform

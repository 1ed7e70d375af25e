// The clipboard; see Platform_Clipboard.h.
#include "platform/Platform_Clipboard.h"

#include <string_view>

#include "platform/sdl/Platform_Sdl.h"

namespace brixel::platform {

namespace {

class CSdlClipboard : public IClipboard {
 public:
  bool HasText() override { return Sdl().SDL_HasClipboardText() == SDL_TRUE; }
  std::string Text() override {
    char* text = Sdl().SDL_GetClipboardText();
    std::string copy = text ? text : "";
    Sdl().SDL_free(text);
    return copy;
  }
  void SetText(const std::string& text) override { Sdl().SDL_SetClipboardText(text.c_str()); }
};

}  // namespace

std::unique_ptr<IClipboard> CreateClipboard() {
  // Only a program that opened a window has a desktop clipboard to share.
  const char* driver = SdlLoaded() && Sdl().SDL_WasInit(SDL_INIT_VIDEO) ? Sdl().SDL_GetCurrentVideoDriver() : nullptr;
  const std::string_view name = driver ? driver : "";
  if (!name.empty() && name != "offscreen" && name != "dummy") return std::make_unique<CSdlClipboard>();
  return CreateOwnClipboard();
}

}  // namespace brixel::platform

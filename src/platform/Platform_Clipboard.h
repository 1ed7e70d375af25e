// The clipboard: the desktop's, through SDL, while a window runs on a real
// video driver; otherwise (headless runs, no display) one of the runner's
// own, so that what a game puts there it can take back.
#pragma once

#include <memory>
#include <string>

namespace brixel::platform {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual bool HasText() = 0;
  virtual std::string Text() = 0;
  virtual void SetText(const std::string& text) = 0;
};

// Chooses as above, when first used by a game.
std::unique_ptr<IClipboard> CreateClipboard();
// The runner's own clipboard: what a game puts there it can take back.
std::unique_ptr<IClipboard> CreateOwnClipboard();

}  // namespace brixel::platform

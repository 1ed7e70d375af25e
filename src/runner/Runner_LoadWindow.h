// The loading form on the screen: a borderless window in the middle of the
// screen showing the loading picture with its empty and filled bars, redrawn
// at every progress step and closed before the game window opens. Without a
// picture the form is a dark panel with plain bars. The progress text is not
// drawn (it shows only in debug mode).
#pragma once

#include <memory>

#include "graphics/Graphics_Video.h"
#include "runner/Runner_Load.h"

namespace brixel::runner {

class CLoadWindow {
 public:
  CLoadWindow() = default;
  CLoadWindow(const CLoadWindow&) = delete;
  CLoadWindow& operator=(const CLoadWindow&) = delete;
  // Opens the window for the form as it is laid out; false when it cannot
  // be opened (loading then goes on without it).
  bool Open(const TLoadForm& form, platform::VideoMode mode);
  bool IsOpen() const { return video_.graphics && video_.graphics->Started(); }
  // Draws the form's current state and shows it.
  void Draw(const TLoadForm& form);
  void Close();
  ~CLoadWindow() { Close(); }
  // The layer it draws with, for tests.
  graphics::CGraphics* Graphics() { return video_.graphics.get(); }

 private:
  graphics::RVideo video_;
  int image_ = -1, back_ = -1, front_ = -1;
};

}  // namespace brixel::runner

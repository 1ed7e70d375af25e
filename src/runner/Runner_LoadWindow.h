// The loading form on the screen: a borderless window in the middle of the
// screen showing the loading picture with its empty and filled bars and, in
// debug mode, the progress text over them; redrawn at every progress step
// and closed before the game window opens. Without a picture the form is a
// dark panel with plain bars. The pointer over it is the hour-glass; a
// transparent loading picture cuts the form to its shape where the desktop
// can, and the loading alpha lets the desktop show through.
#pragma once

#include <memory>

#include <string>

#include "graphics/Graphics_Video.h"
#include "runner/Runner_Load.h"
#include "runner/Runner_LoadLabel.h"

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
  void DrawLabel(const TLoadForm& form);

  graphics::RVideo video_;
  int image_ = -1, back_ = -1, front_ = -1;
  std::unique_ptr<CLabelFont> font_;
  int text_ = -1;  // the texture of `text_shown_`
  std::string text_shown_;
};

}  // namespace brixel::runner

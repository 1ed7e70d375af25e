// What the game loop needs from the screen, without knowing how anything is
// drawn: the runner hands the loop an implementation (room drawing on the
// game window); without one the game runs and nothing is drawn.
#pragma once

#include <string>

namespace brixel::world {

class IRoomDrawer {
 public:
  virtual ~IRoomDrawer() = default;
  // Draws the current room into the back buffer: the step's drawing moment,
  // after destroyed instances are gone and the rest are in depth order.
  virtual void DrawRoom() = 0;
  // Shows the frame that the step drew.
  virtual void PresentFrame() = 0;
  // The F4 key: between full screen and window.
  virtual void ToggleFullScreen() = 0;
  // Writes the last frame drawn as a PNG file; false when it could not.
  virtual bool SaveScreenshot(const std::string& file) = 0;
};

}  // namespace brixel::world

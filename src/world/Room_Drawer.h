// What the game loop needs from the screen, without knowing how anything is
// drawn: the runner hands the loop an implementation (room drawing on the
// game window); without one the game runs and nothing is drawn.
#pragma once

#include <cstdint>
#include <string>

namespace brixel::world {

class IRoomDrawer {
 public:
  virtual ~IRoomDrawer() = default;
  // Draws the current room into the back buffer: the drawing moment of step
  // number `step` (the first step is 1, steps cut short count too), after
  // destroyed instances are gone and the rest are in depth order.
  virtual void DrawRoom(int64_t step) = 0;
  // Shows the frame that the step drew.
  virtual void PresentFrame() = 0;
  // The room is ending with a transition kind set: keep the picture on the
  // screen for the transition.
  virtual void PrepareTransition() = 0;
  // A room has started: draw its first frame, and play the transition
  // prepared when the last room ended.
  virtual void DrawRoomStart() = 0;
  // The F4 key: between full screen and window.
  virtual void ToggleFullScreen() = 0;
  // Writes the last frame drawn as a PNG file; false when it could not.
  virtual bool SaveScreenshot(const std::string& file) = 0;
  // A point of the window in room coordinates: through the region the
  // picture fills and the view under the point. False when nothing is shown.
  virtual bool WindowToRoom(double window_x, double window_y, double& room_x, double& room_y) const = 0;
};

}  // namespace brixel::world

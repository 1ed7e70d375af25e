// The shared offscreen window of the pixel tests.
#include "graphics/render_fixture.h"

namespace brixel::graphics::testing {

platform::Window* SharedWindow(std::string* why) {
  static std::string error;
  // Kept to the end of the process on purpose: closing it unloads the GL
  // driver, after which the leak checker cannot name the driver's own
  // allocations that it never frees.
  static platform::Window* window =
      platform::OpenWindow({.mode = platform::VideoMode::Offscreen, .client = {64, 64}, .caption = "tests"}, &error)
          .release();
  if (why) *why = error;
  return window;
}

}  // namespace brixel::graphics::testing

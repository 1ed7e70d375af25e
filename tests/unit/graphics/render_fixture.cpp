// The shared offscreen window of the pixel tests.
#include "graphics/render_fixture.h"

namespace brixel::graphics::testing {

platform::Window* SharedWindow(std::string* why) {
  static std::string error;
  // Kept to the end of the process on purpose: closing it unloads the GL
  // driver, after which the leak checker cannot name the driver's own
  // allocations that it never frees.
  static platform::Window* window = [] {
    std::unique_ptr<platform::Window> opened =
        platform::OpenWindow({.mode = platform::VideoMode::Offscreen, .client = {64, 64}, .caption = "tests"}, &error);
    // An offscreen window makes its context when first made current.
    if (opened && !opened->MakeCurrent()) {
      error = "cannot make an OpenGL context";
      opened.reset();
    }
    return opened.release();
  }();
  if (why) *why = error;
  return window;
}

}  // namespace brixel::graphics::testing

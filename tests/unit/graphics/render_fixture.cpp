// The shared offscreen window of the pixel tests.
#include "graphics/render_fixture.h"

namespace brixel::graphics::testing {

platform::Window* SharedWindow(std::string* why) {
  static std::string error;
  static std::unique_ptr<platform::Window> window =
      platform::OpenWindow({.mode = platform::VideoMode::Offscreen, .client = {64, 64}, .caption = "tests"}, &error);
  if (why) *why = error;
  return window.get();
}

}  // namespace brixel::graphics::testing

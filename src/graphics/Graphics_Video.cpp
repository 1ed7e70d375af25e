// Video start-up.
#include "graphics/Graphics_Video.h"

namespace brixel::graphics {

RVideo StartVideo(platform::VideoMode mode, int w, int h, platform::Vsync vsync) {
  // A window with an empty caption, and the device made at once.
  return StartVideo({.mode = mode, .client = {w, h}, .caption = ""}, vsync);
}

RVideo StartVideo(const platform::WindowOptions& options, platform::Vsync vsync, const RDeviceStart& start) {
  const int w = options.client.width, h = options.client.height;
  RVideo video;
  video.window = platform::OpenWindow(options, &video.reason);
  // The lambda keeps the window's raw pointer; the window stays owned by video.window, and moving
  // the returned RVideo leaves it in place.
  if (video.window && start.when == RDeviceStart::kOnFirstUse) {
    platform::Window* window = video.window.get();
    video.device = platform::CreateDeviceOnUse(
        [window](std::string* why) { return platform::CreateOpenGLDevice(*window, {}, why); }, start.report);
  } else if (video.window) {
    video.device = platform::CreateOpenGLDevice(*video.window, {}, &video.reason);
  }
  if (!video.device) {
    // No window gives kMessageNoDevice, and a window whose device failed gives kMessageNoSurfaces;
    // the null device keeps graphics usable either way.
    video.failure = video.window ? kMessageNoSurfaces : kMessageNoDevice;
    video.device = platform::CreateNullDevice();
  }
  video.graphics = std::make_unique<CGraphics>(*video.device, video.window.get());
  // Start runs only when every step succeeded.
  if (video.failure.empty()) video.graphics->Start(w, h, vsync);
  return video;
}

}  // namespace brixel::graphics

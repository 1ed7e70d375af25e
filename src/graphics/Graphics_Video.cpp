// Video start-up.
#include "graphics/Graphics_Video.h"

namespace brixel::graphics {

RVideo StartVideo(platform::VideoMode mode, int w, int h, platform::Vsync vsync) {
  RVideo video;
  video.window = platform::OpenWindow({.mode = mode, .client = {w, h}, .caption = ""}, &video.reason);
  if (video.window) video.device = platform::CreateOpenGLDevice(*video.window, {}, &video.reason);
  if (!video.device) {
    video.failure = video.window ? kMessageNoSurfaces : kMessageNoDevice;
    video.device = platform::CreateNullDevice();
  }
  video.graphics = std::make_unique<CGraphics>(*video.device, video.window.get());
  if (video.failure.empty()) video.graphics->Start(w, h, vsync);
  return video;
}

}  // namespace brixel::graphics

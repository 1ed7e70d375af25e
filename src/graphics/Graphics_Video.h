// Starting the game's video in one place: the window (on the desktop or
// offscreen), its OpenGL device and the rendering layer. A run that no one
// watches may have its device made only when something is first drawn or
// read back, so that one that draws nothing never loads the driver. When a step fails
// the layer runs on the null device without being started, so every drawing
// operation does nothing, and `failure` holds the message for the player.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "graphics/Graphics_Layer.h"
#include "platform/Platform_Render.h"
#include "platform/Platform_Window.h"

namespace brixel::graphics {

inline constexpr const char* kMessageNoDevice =
    "Failed to initialize OpenGL. This runner needs OpenGL 3.3 (core profile): update the graphics driver, "
    "or install Mesa, whose software renderer provides it.";
inline constexpr const char* kMessageNoSurfaces =
    "Failed to initialize drawing surfaces. Please check that your graphics card meets the minimum "
    "requirements and that your drivers are up-to-date. If your graphics card has little memory, try "
    "switching your computer to a lower resolution.";

struct RVideo {
  std::unique_ptr<platform::Window> window;  // null when it could not be opened
  std::unique_ptr<platform::RenderDevice> device;
  std::unique_ptr<CGraphics> graphics;  // always there
  std::string failure;                  // empty when started
  std::string reason;                   // what the platform said, for logs
};

// When the OpenGL device is made: with the window, or when first needed.
// Made late, a device that cannot be made leaves `failure` empty: the
// layer runs on the null device and `report` hears the reason then.
struct RDeviceStart {
  enum When { kAtOnce, kOnFirstUse } when = kAtOnce;
  std::function<void(const std::string& reason)> report;
};

// A window with a client area of w × h and a layer started with that
// drawing area.
RVideo StartVideo(platform::VideoMode mode, int w, int h, platform::Vsync vsync);
// The same with the window's look given in full.
RVideo StartVideo(const platform::WindowOptions& options, platform::Vsync vsync, const RDeviceStart& start = {});

}  // namespace brixel::graphics

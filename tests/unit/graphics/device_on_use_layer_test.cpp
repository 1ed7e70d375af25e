// The rendering layer on a device made on first use: a game that only
// clears and presents (with its forms and an empty game's textures ready)
// never makes the device, and the pictures read back once something is
// drawn or read are those of a device made at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/Game_Data.h"
#include "graphics/Graphics_Gui.h"
#include "graphics/Graphics_Layer.h"
#include "graphics/Graphics_Resources.h"
#include "graphics/fake_window.h"
#include "graphics/render_fixture.h"
#include "platform/Platform_Gui.h"
#include "platform/Platform_Render.h"

namespace brixel::graphics::testing {
namespace {

// Frames of a game that draws nothing: the room's colour, a view's colour
// over part of it, the picture shown in the window's colour.
void ClearOnlyFrames(CGraphics& layer, int count) {
  for (int i = 0; i < count; ++i) {
    layer.BeginFrame();
    layer.SetViewport(0, 0, 16, 16);
    layer.Clear(0x0000C0 + i);
    layer.SetViewport(4, 2, 8, 6);
    layer.Clear(0x00C000);
    layer.SetViewport(0, 0, 16, 16);
    layer.EndFrame();
  }
}

TEST(DeviceOnUseLayer, AGameThatDrawsNothingNeverMakesTheDevice) {
  int made = 0;
  auto device = platform::CreateDeviceOnUse(
      [&made](std::string*) {
        ++made;
        return platform::CreateNullDevice();
      },
      nullptr);
  FakeWindow window;
  CGraphics layer(*device, &window);
  layer.Start(16, 16, platform::Vsync::Off);
  layer.SetWindowColour(0x400000);
  layer.SetRegionSize(16, 16, true);
  layer.SetInterpolation(true);
  data::CGameData game;
  CResourceTextures textures(layer, game);
  textures.CreateAll();
  platform::Gui gui;
  CGuiDrawer forms(layer, gui);
  ClearOnlyFrames(layer, 30);
  layer.Set3DMode(true);
  layer.Clear(0x102030);
  layer.Set3DMode(false);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(forms.FontTexture(), -1);

  const platform::Vertex line[2] = {{0, 0, 0}, {8, 8, 0}};
  layer.DrawPrimitive(2, -1, line);
  EXPECT_EQ(made, 1);
}

// The same frames through a device made at once and through one made on
// first use, then `use` (a draw, or nothing), then both read-backs.
struct Pictures {
  data::TBitmap32 screen, window;
};

Pictures DrawAndRead(platform::RenderDevice& device, platform::Window& window,
                     const std::function<void(CGraphics&)>& use) {
  CGraphics layer(device, &window);
  layer.Start(16, 16, platform::Vsync::Off);
  layer.SetWindowColour(0x804020);
  ClearOnlyFrames(layer, 3);
  layer.SetViewport(1, 1, 3, 3);
  layer.Clear(0x00FFFF);
  layer.SetViewport(0, 0, 16, 16);
  use(layer);
  layer.EndFrame();
  Pictures pictures;
  if (auto screen = layer.ReadScreen(0, 0, 16, 16)) pictures.screen = *screen;
  if (auto shown = layer.ReadWindow()) pictures.window = *shown;
  return pictures;
}

TEST(DeviceOnUseLayer, ReadsBackWhatADeviceMadeAtOnceDraws) {
  std::string why;
  platform::Window* window = SharedWindow(&why);
  if (!window) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
  const platform::Vertex triangle[3] = {{2, 2, 0, 0x80FF0000}, {14, 3, 0, 0xFFFFFFFF}, {5, 13, 0, 0xFF00FF00}};
  const struct {
    const char* name;
    std::function<void(CGraphics&)> use;
  } cases[] = {
      {"a triangle drawn", [&](CGraphics& layer) { layer.DrawPrimitive(4, -1, triangle); }},
      {"only read back", [](CGraphics&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pictures at_once;
    {
      auto device = platform::CreateOpenGLDevice(*window, {.batch_quads = 4}, &why);
      ASSERT_TRUE(device) << why;
      at_once = DrawAndRead(*device, *window, c.use);
    }
    int made = 0;
    auto device = platform::CreateDeviceOnUse(
        [&](std::string* error) {
          ++made;
          return platform::CreateOpenGLDevice(*window, {.batch_quads = 4}, error);
        },
        nullptr);
    const Pictures on_use = DrawAndRead(*device, *window, c.use);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(on_use.screen.width, 16);
    EXPECT_EQ(on_use.screen.pixels, at_once.screen.pixels);
    ASSERT_EQ(on_use.window.width, 64);
    EXPECT_EQ(on_use.window.pixels, at_once.window.pixels);
    // The frames' clears show through: the view's colour, then the room's.
    EXPECT_EQ(ArgbAt(on_use.screen, 11, 7), 0xFF00C000u);
    EXPECT_EQ(ArgbAt(on_use.screen, 15, 15), 0xFFC20000u);
    EXPECT_EQ(ArgbAt(on_use.screen, 1, 1), 0xFFFFFF00u);
  }
}

}  // namespace
}  // namespace brixel::graphics::testing

// Rendering benchmark: frames per second for N textured 32 × 32 quads drawn
// headless through the rendering layer, beside a minimal OpenGL program that
// draws the same quads in one batch in the same context (see bench_gl.h).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_gl.h"
#include "graphics/Graphics_Layer.h"
#include "platform/Platform_Render.h"
#include "platform/Platform_Window.h"

namespace {

using namespace brixel;
using bench::FrameTime;
using bench::TimeFrames;

constexpr int kWidth = 800, kHeight = 600, kQuadSize = 32;

using Sprite = bench::QuadAt;

// The fixed seed gives the same positions for the same n in every run and to both programs. The
// ranges [0, 768) and [0, 568) keep every 32 × 32 quad inside 800 × 600.
std::vector<Sprite> Scatter(int n) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> x(0, kWidth - kQuadSize), y(0, kHeight - kQuadSize);
  std::vector<Sprite> sprites(n);
  for (Sprite& s : sprites) s = {x(random), y(random)};
  return sprites;
}

// Squares alternate every 4 pixels. At (5, 2), 5/4 + 2/4 = 1 + 0 is odd, so the first byte is 255.
// The second and third bytes rise with x and y by 8 per pixel, up to 248, and the fourth byte is
// 200 for every pixel.
data::TBitmap32 Checker() {
  data::TBitmap32 image(kQuadSize, kQuadSize);
  for (int y = 0; y < kQuadSize; ++y) {
    for (int x = 0; x < kQuadSize; ++x) {
      uint8_t* p = image.Pixel(x, y);
      const bool on = ((x / 4) + (y / 4)) % 2;
      p[0] = on ? 255 : 40, p[1] = static_cast<uint8_t>(x * 8), p[2] = static_cast<uint8_t>(y * 8), p[3] = 200;
    }
  }
  return image;
}

// Makes a new device and layer on each call, so each round starts without the previous round's
// state. Every timed frame ends with a one-pixel read-back.
FrameTime LayerFrameMs(platform::Window& window, const std::vector<Sprite>& sprites) {
  auto device = platform::CreateOpenGLDevice(window);
  graphics::CGraphics layer(*device, &window);
  layer.Start(kWidth, kHeight, platform::Vsync::Off);
  layer.SetRegionScale(1, true);
  const int texture = layer.Textures().CreateFromImage(Checker());
  return TimeFrames([&] {
    layer.BeginFrame();
    layer.Clear(0x402020);
    for (const Sprite& s : sprites) layer.DrawTextureExt(texture, {.x = s.x, .y = s.y});
    layer.EndFrame();
    layer.ReadScreen(0, 0, 1, 1);
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto window = platform::OpenWindow(
      {.mode = platform::VideoMode::Offscreen, .client = {kWidth, kHeight}, .caption = "bench"}, &error);
  if (!window) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("%8s | %10s %10s %10s | %10s %10s %10s | %10s %10s\n", "quads", "layer fps", "wall ms", "cpu ms",
              "minimal fps", "wall ms", "cpu ms", "wall ratio", "cpu ratio");
  // Any argument replaces all three default counts with the values given on the command line.
  std::vector<int> counts = {1000, 10000, 50000};
  if (argc > 1) counts.clear();
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  for (int n : counts) {
    const std::vector<Sprite> sprites = Scatter(n);
    // The machine is shared: take the better of two interleaved runs each.
    FrameTime layer, minimal;
    // Layer and minimal runs alternate twice. KeepBest keeps the better of each, and the minimal
    // program is rebuilt each round.
    for (int round = 0; round < 2; ++round) {
      layer.KeepBest(LayerFrameMs(*window, sprites));
      bench::MinimalProgram program(Checker(), kWidth, kHeight);
      minimal.KeepBest(program.FrameMs(*window, sprites));
    }
    // fps is 1000 / wall ms. A ratio above 1 means the layer took longer than the minimal program.
    std::printf("%8d | %10.1f %10.2f %10.2f | %10.1f %10.2f %10.2f | %10.3f %10.3f\n", n, 1000 / layer.wall,
                layer.wall, layer.cpu, 1000 / minimal.wall, minimal.wall, minimal.cpu, layer.wall / minimal.wall,
                layer.cpu / minimal.cpu);
  }
  return 0;
}

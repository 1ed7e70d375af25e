// Particle benchmark: 10,000 live particles of three types whose colour and
// alpha change over their life, in one system fed by a stream, updated
// alone and then updated and drawn headless through the rendering layer
// each step. Prints steps per second for both and the draw calls a frame
// takes (the target: one per system and texture).
#include <chrono>
#include <cstdio>
#include <string>

#include "data/Game_Data.h"
#include "graphics/Graphics_Layer.h"
#include "graphics/Graphics_Particles.h"
#include "graphics/Graphics_Resources.h"
#include "library/Particle_Main.h"
#include "platform/Platform_Render.h"
#include "platform/Platform_Window.h"

namespace {

using namespace brixel;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800, kHeight = 600, kLife = 100, kParticles = 10000;

struct Generator {
  uint32_t seed = 1;
  double operator()() {
    seed = seed * 134775813u + 1u;
    return seed * (1.0 / 4294967296.0);
  }
};

// Three types on three shapes, each with changing colour and alpha, and a
// stream that keeps kParticles alive once the first lives are over.
library::CParticleSystem& Fill(library::CParticles& engine) {
  library::CParticleSystem& system = *engine.System(engine.CreateSystem());
  const int32_t shapes[3] = {1, 8, 12};  // disk, flare, smoke
  for (int k = 0; k < 3; ++k) {
    const int32_t t = engine.CreateType();
    library::RParticleType& type = *engine.Type(t);
    type.shape = shapes[k];
    type.size = {0.1, 0.3, 0.001, 0.05};
    type.life_min = type.life_max = kLife;
    type.speed = {0.5, 2, 0, 0.2};
    type.direction = {0, 360, 1, 5};
    type.colour_mode = 2;
    type.colours[0] = 0x0000FF, type.colours[1] = 0x00FFFF, type.colours[2] = 0xFF0000;
    type.alpha[0] = 1, type.alpha[1] = 0.6, type.alpha[2] = 0;
    const int32_t e = system.emitters.Create();
    library::REmitter& emitter = *system.emitters.Get(e);
    emitter.region = {100, 700, 100, 500, library::kRegionEllipse};
    emitter.type = t;
    emitter.stream = kParticles / 3 / kLife;
  }
  for (int i = 0; i < kLife + 1; ++i) engine.Update(system);
  return system;
}

double StepsPerSecond(auto&& step) {
  int steps = 0;
  const Clock::time_point start = Clock::now();
  double elapsed = 0;
  while (elapsed < 2.0) {
    step();
    ++steps;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return steps / elapsed;
}

}  // namespace

int main() {
  Generator generator;
  library::CParticles engine([&] { return generator(); });
  library::CParticleSystem& system = Fill(engine);
  std::printf("live particles: %zu\n", system.particles.size());
  std::printf("update alone:    %8.1f steps per second (target 200)\n",
              StepsPerSecond([&] { engine.Update(system); }));

  std::string error;
  auto window = platform::OpenWindow(
      {.mode = platform::VideoMode::Offscreen, .client = {kWidth, kHeight}, .caption = "bench"}, &error);
  if (!window) {
    std::fprintf(stderr, "particles_bench: %s\n", error.c_str());
    return 1;
  }
  auto device = platform::CreateOpenGLDevice(*window);
  graphics::CGraphics layer(*device, window.get());
  layer.Start(kWidth, kHeight, platform::Vsync::Off);
  data::CGameData game;
  graphics::CResourceTextures textures(layer, game);
  graphics::CParticleCanvas canvas(layer, textures, game);
  uint64_t frames = 0;
  const uint64_t calls_before = device->Stats().draw_calls;
  const double drawn = StepsPerSecond([&] {
    engine.Update(system);
    layer.BeginFrame();
    layer.Clear(0x202020);
    engine.Draw(system, canvas);
    layer.EndFrame();
    ++frames;
  });
  const double calls = static_cast<double>(device->Stats().draw_calls - calls_before) / static_cast<double>(frames);
  std::printf("update and draw: %8.1f steps per second, %.1f draw calls a frame (3 types, one shape texture)\n", drawn,
              calls);
  return 0;
}

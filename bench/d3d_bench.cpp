// 3D drawing benchmark: frames per second and draw calls per frame of the
// real room drawing path (CRoomDraw over the rendering layer, as the game
// loop calls it) for packed games whose draw event draws textured blocks.
// bench/d3d.sh makes the games. A frame is DrawRoom and PresentFrame, then
// a one-pixel read-back so the GPU's work is counted; no step runs.
#include <cstdio>
#include <optional>
#include <string>

#include "bench_gl.h"
#include "bench_world.h"
#include "graphics/Graphics_Drawing.h"
#include "graphics/Graphics_Resources.h"
#include "graphics/Room_Draw.h"

namespace {

using namespace brixel;

struct D3DRun {
  bench::FrameTime time;
  double draw_calls = 0;  // per frame
};

std::optional<D3DRun> TimeRoom(const std::string& game_file) {
  runner::RunnerContext context;
  context.video = runner::RunnerVideo::kOffscreen;
  context.fast = true;
  runner::TRunnerForm runner(context);
  if (!runner.OpenGame(game_file) || !runner.PrepareGame() || !runner.Graphics()->Started()) return std::nullopt;
  graphics::CGraphics& layer = *runner.Graphics();
  bench::CBenchWorld played(runner);
  world::CWorld& world = played.World();
  // The draw event's functions draw through the drawing state, as in the runner.
  graphics::CResourceTextures textures(layer, runner.Game());
  textures.CreateAll();
  graphics::CDrawing drawing(layer, textures, world);
  world.drawing = &drawing;
  std::optional<D3DRun> run;
  if (played.Start()) {
    graphics::CRoomDraw drawer(world, played.Builtins().caption, layer, textures);
    int64_t step = 0, frames = 0;
    const auto frame = [&] {
      drawer.DrawRoom(++step);
      drawer.PresentFrame();
      layer.ReadScreen(0, 0, 1, 1);
      ++frames;
    };
    frame();
    const uint64_t calls_before = layer.Stats().draw_calls;
    const int64_t frames_before = frames;
    run = D3DRun{bench::TimeFrames(frame, 2.0)};
    run->draw_calls =
        static_cast<double>(layer.Stats().draw_calls - calls_before) / static_cast<double>(frames - frames_before);
  }
  played.End();  // while the drawing state it points at is still there
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: d3d_bench GAME...\n");
    return 2;
  }
  std::printf("%-32s | %8s %9s %9s | %16s\n", "game", "fps", "wall ms", "cpu ms", "draw calls/frame");
  for (int g = 1; g < argc; ++g) {
    // The machine is shared: take the better of two runs.
    bench::FrameTime best;
    double calls = 0;
    for (int round = 0; round < 2; ++round) {
      const std::optional<D3DRun> run = TimeRoom(argv[g]);
      if (!run) {
        std::fprintf(stderr, "d3d_bench: %s does not load or has no room\n", argv[g]);
        return 1;
      }
      best.KeepBest(run->time);
      calls = run->draw_calls;
    }
    const std::string name = std::string(argv[g]).substr(std::string(argv[g]).find_last_of('/') + 1);
    std::printf("%-32s | %8.1f %9.2f %9.2f | %16.1f\n", name.c_str(), 1000 / best.wall, best.wall, best.cpu, calls);
  }
  return 0;
}

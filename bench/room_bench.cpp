// Room drawing benchmark: frames per second of the real room drawing path
// (CRoomDraw over the rendering layer, as the game loop calls it each step)
// for packed games whose first room holds N instances of a 32 × 32 sprite,
// beside the minimal OpenGL program drawing the same quads in one batch in
// the same run. bench/room.sh makes the games.
//
// A frame of the room is DrawRoom (views, depth order, every instance
// through its sprite, caption) and PresentFrame, then a one-pixel read-back;
// no step runs, so only drawing is counted.
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_gl.h"
#include "bench_world.h"
#include "graphics/Graphics_Resources.h"
#include "graphics/Room_Draw.h"

namespace {

using namespace brixel;

struct RoomRun {
  bench::FrameTime time;
  std::vector<bench::QuadAt> quads;
  std::vector<data::TBitmap32> images;  // the first frame of each sprite drawn
  platform::Size size;
  bool interpolate = false;  // the game's texture filtering, which the yardstick copies
  double draw_calls = 0;     // in one frame of the room
};

// Loads the game as the runner does, enters its first room and times its frames.
std::optional<RoomRun> TimeRoom(const std::string& game_file) {
  runner::RunnerContext context;
  context.video = runner::RunnerVideo::kOffscreen;
  context.fast = true;
  runner::TRunnerForm runner(context);
  if (!runner.OpenGame(game_file) || !runner.PrepareGame() || !runner.Graphics()->Started()) return std::nullopt;
  graphics::CGraphics& layer = *runner.Graphics();
  bench::CBenchWorld played(runner);
  world::CWorld& world = played.World();

  RoomRun run;
  if (world::CLiveRoom* room = played.Start()) {
    graphics::CResourceTextures textures(layer, runner.Game());
    textures.CreateAll();
    graphics::CRoomDraw drawer(world, played.Builtins().caption, layer, textures);
    int64_t step = 0;
    drawer.DrawRoom(++step);
    drawer.PresentFrame();
    layer.ReadScreen(0, 0, 1, 1);
    const uint64_t calls_before = layer.Stats().draw_calls;
    drawer.DrawRoom(++step);
    drawer.PresentFrame();
    layer.ReadScreen(0, 0, 1, 1);
    run.draw_calls = static_cast<double>(layer.Stats().draw_calls - calls_before);
    run.time = bench::TimeFrames([&] {
      drawer.DrawRoom(++step);
      drawer.PresentFrame();
      layer.ReadScreen(0, 0, 1, 1);
    });
    // The yardstick draws the same quads in the same (depth) order.
    std::map<int32_t, int> image_of_sprite;
    for (int32_t p = 0; p < room->instances.Count(); ++p) {
      const world::CInstance& instance = *room->instances.At(p);
      const data::CSprite* sprite = runner.Game().sprites.Get(instance.SpriteIndex());
      if (!sprite || sprite->frames.empty()) continue;
      auto [found, added] = image_of_sprite.try_emplace(instance.SpriteIndex(), static_cast<int>(run.images.size()));
      if (added) run.images.push_back(sprite->frames[0]);
      run.quads.push_back({static_cast<float>(instance.X() - sprite->x_origin),
                           static_cast<float>(instance.Y() - sprite->y_origin), found->second});
    }
    run.size = layer.DrawingArea();
    run.interpolate = layer.Settings().interpolation;
  }
  if (run.quads.empty()) return std::nullopt;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: room_bench GAME...\n");
    return 2;
  }
  std::printf("%9s %7s %6s %6s | %10s %10s %10s | %11s %10s %10s | %10s %10s\n", "instances", "sprites", "draws", "(min)",
              "room fps", "wall ms", "cpu ms", "minimal fps", "wall ms", "cpu ms", "wall ratio", "cpu ratio");
  std::unique_ptr<platform::Window> yardstick;
  for (int g = 1; g < argc; ++g) {
    // The machine is shared: take the better of two interleaved runs each.
    bench::FrameTime room, minimal;
    std::optional<RoomRun> run;
    for (int round = 0; round < 2; ++round) {
      run = TimeRoom(argv[g]);
      if (!run) {
        std::fprintf(stderr, "room_bench: %s does not load, or draws no sprite\n", argv[g]);
        return 1;
      }
      room.KeepBest(run->time);
      if (!yardstick) {
        std::string error;
        yardstick = platform::OpenWindow(
            {.mode = platform::VideoMode::Offscreen, .client = run->size, .caption = "bench"}, &error);
        if (!yardstick) {
          std::fprintf(stderr, "room_bench: %s\n", error.c_str());
          return 1;
        }
      }
      yardstick->MakeCurrent();
      bench::MinimalProgram program(run->images, run->size.width, run->size.height, run->interpolate);
      minimal.KeepBest(program.FrameMs(*yardstick, run->quads));
    }
    size_t runs = 0;  // the minimal program's draw calls
    for (size_t q = 0; q < run->quads.size(); ++q) runs += q == 0 || run->quads[q].image != run->quads[q - 1].image;
    std::printf("%9zu %7zu %6.0f %6zu | %10.1f %10.2f %10.2f | %11.1f %10.2f %10.2f | %10.3f %10.3f\n", run->quads.size(),
                run->images.size(), run->draw_calls, runs,
                1000 / room.wall, room.wall, room.cpu, 1000 / minimal.wall, minimal.wall, minimal.cpu,
                room.wall / minimal.wall, room.cpu / minimal.cpu);
  }
  return 0;
}

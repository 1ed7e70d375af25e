// What the room benchmarks share: a game loaded as the runner loads it,
// with a world attached to its language as the game loop attaches one, and
// taken off again when the benchmark is done with it.
#pragma once

#include "runner/Runner_Form.h"

namespace brixel::bench {

class CBenchWorld {
 public:
  // `runner` has opened and prepared its game.
  explicit CBenchWorld(runner::TRunnerForm& runner)
      : runtime_(runner.Language()->Runtime()),
        builtins_(runner.Language()->BuiltinVariables()),
        world_(runner.Game(), runtime_, runner.Language()->Actions()) {
    builtins_.Attach(&world_);
    runtime_.instances = &world_;
    runtime_.world = &world_;
    runtime_.action = &world_;
  }
  ~CBenchWorld() {
    End();
    builtins_.Attach(nullptr);
    runtime_.instances = nullptr;
    runtime_.world = nullptr;
    runtime_.action = nullptr;
  }
  CBenchWorld(const CBenchWorld&) = delete;
  CBenchWorld& operator=(const CBenchWorld&) = delete;

  // Starts the game and enters its first room; the room, or null.
  world::CLiveRoom* Start() {
    world_.StartGame();
    world_.HandleRoomRequest();
    started_ = true;
    return world_.Room();
  }
  // Ends the game (once); call it before what the world points at goes.
  void End() {
    if (started_) world_.EndGame();
    started_ = false;
    world_.drawing = nullptr;
  }

  world::CWorld& World() { return world_; }
  world::CBuiltinVariables& Builtins() { return builtins_; }

 private:
  code::CRuntime& runtime_;
  world::CBuiltinVariables& builtins_;
  world::CWorld world_;
  bool started_ = false;
};

}  // namespace brixel::bench

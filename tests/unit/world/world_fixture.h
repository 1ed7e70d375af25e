// A world over a game made in the test: the runtime, the game's records and
// the world playing them, wired together for the test's life. A test fills
// `game` in its constructor before it starts the world.
#pragma once

#include <gtest/gtest.h>

#include "code/runtime_env.h"
#include "data/Game_Data.h"
#include "world/World_Main.h"

namespace brixel::world::testing {

class WorldFixture : public ::testing::Test {
 protected:
  WorldFixture() {
    env.runtime.world = &world;
    env.runtime.instances = &world;
  }
  ~WorldFixture() override {
    env.runtime.world = nullptr;
    env.runtime.instances = nullptr;
  }

  code::testing::RuntimeFixture env;
  data::CGameData game;
  CPreparedActions actions;
  CWorld world{game, env.runtime, actions};
};

}  // namespace brixel::world::testing

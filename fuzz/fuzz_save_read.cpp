// Fuzz target for the saved-game reader: any file must be refused cleanly or
// loaded whole into a small running game. The game takes the file's game id,
// so that mutations get past the header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "code/Code_Runtime.h"
#include "code/Variable_Main.h"
#include "data/Object_Class.h"
#include "data/Room_Class.h"
#include "world/Action_Prepare.h"
#include "world/World_Main.h"
#include "world/World_Save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixel;
  data::CGameData game;
  if (size >= 8) std::memcpy(&game.game_id, data + 4, 4);
  game.objects.Add("obj", std::make_unique<data::CObject>());
  game.rooms.Add("room", std::make_unique<data::CRoom>());
  game.room_order = {0};
  code::CVariableNames names;
  code::CRuntime runtime(names);
  world::CPreparedActions actions;
  world::CWorld world(game, runtime, actions);
  runtime.world = &world;
  runtime.instances = &world;
  world.StartGame();
  data::CStream stream(std::vector<uint8_t>(data, data + size));
  if (world::LoadGameStream(world, stream) == world::LoadOutcome::kLoaded) {
    // What was loaded must save again.
    world::SaveGameStream(world);
  }
  world.EndGame();
  return 0;
}

// game_save and game_load: saving writes the file at once; loading is a
// room request carried out between steps (World_Save.h).
#include <filesystem>
#include <system_error>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "system/File_Name.h"
#include "system/Secure_Mode.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

using code::RFunctionCall;

void GameSave(RFunctionCall& call) {
  if (!call.runtime.world) return;
  const std::string& name = call.Str(0);
  if (!system::CheckedWritePath(call, "In secure mode you cannot save game to file " + name, name)) return;
  SaveGameFile(*call.runtime.world, name);
}

// A missing file is no request at all: a request would stop the events
// still to come (the create events of a room start, say) for nothing.
void GameLoad(RFunctionCall& call) {
  if (!call.runtime.world) return;
  const std::filesystem::path file = system::ResolveGamePath(call.Str(0));
  std::error_code error;
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) return;
  call.runtime.world->load_file = call.Str(0);
  call.runtime.world->room_request = kLoadGame;
}

constexpr code::RFunctionHandler kHandlers[] = {
    {"game_save", GameSave},
    {"game_load", GameLoad},
};

}  // namespace

}  // namespace brixel::world

namespace brixel::code {
std::span<const RFunctionHandler> SaveHandlers() { return world::kHandlers; }
}  // namespace brixel::code

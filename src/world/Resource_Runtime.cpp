// What the run-time resource functions share; see Resource_Runtime.h.
#include "world/Resource_Runtime.h"

#include <filesystem>
#include <system_error>

namespace brixel::world {

namespace fs = std::filesystem;

CRetiredResources& Retired(code::CRuntime& runtime) {
  // Made on first use and kept by the runtime for the rest of its life.
  if (!runtime.retired_resources) runtime.retired_resources = std::make_shared<CRetiredResources>();
  return *runtime.retired_resources;
}

std::string NewResourceName(std::string_view kind, int32_t index) {
  // For "sprite" and 12 this gives "__newsprite12".
  return "__new" + std::string(kind) + std::to_string(index);
}

void RefreshInstanceBoxes(CWorld& world) {
  CLiveRoom* room = world.Room();
  if (!room) return;
  for (int32_t p = 0; p < room->instances.Count(); ++p) room->instances.At(p)->ComputeBoundingBox();
  // Deactivated instances keep a box too, so they are refreshed as well.
  for (const auto& instance : room->instances.Deactivated()) instance->ComputeBoundingBox();
}

}  // namespace brixel::world

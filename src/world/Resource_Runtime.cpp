// What the run-time resource functions share; see Resource_Runtime.h.
#include "world/Resource_Runtime.h"

#include <filesystem>
#include <system_error>

#include "system/File_Name.h"
#include "system/Secure_Mode.h"

namespace brixel::world {

namespace fs = std::filesystem;

CRetiredResources& Retired(code::CRuntime& runtime) {
  if (!runtime.retired_resources) runtime.retired_resources = std::make_shared<CRetiredResources>();
  return *runtime.retired_resources;
}

std::string NewResourceName(std::string_view kind, int32_t index) {
  return "__new" + std::string(kind) + std::to_string(index);
}

std::optional<std::string> FileToRead(const code::RFunctionCall& call, const std::string& name) {
  const fs::path path = system::ResolveGamePath(name, system::PathUse::kRead);
  std::error_code ec;
  if (!path.empty() && fs::is_regular_file(path, ec)) return path.string();
  call.Error("File does not exist.");
  return std::nullopt;
}

std::optional<std::string> FileToWrite(const code::RFunctionCall& call, const std::string& name) {
  std::optional<fs::path> path = system::WritePath(call, name);
  if (!path) return std::nullopt;
  if (path->empty()) {
    call.Error("Cannot write a file without a name.");
    return std::nullopt;
  }
  return path->string();
}

void RefreshInstanceBoxes(CWorld& world) {
  CLiveRoom* room = world.Room();
  if (!room) return;
  for (int32_t p = 0; p < room->instances.Count(); ++p) room->instances.At(p)->ComputeBoundingBox();
  for (const auto& instance : room->instances.Deactivated()) instance->ComputeBoundingBox();
}

}  // namespace brixel::world

// What the run-time resource functions share; see Resource_Runtime.h.
#include "world/Resource_Runtime.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/Platform_Path.h"

namespace brixel::world {

namespace fs = std::filesystem;

CRetiredResources& Retired(code::CRuntime& runtime) {
  if (!runtime.retired_resources) runtime.retired_resources = std::make_shared<CRetiredResources>();
  return *runtime.retired_resources;
}

std::string NewResourceName(std::string_view kind, int32_t index) {
  return "__new" + std::string(kind) + std::to_string(index);
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The path with each part that does not exist replaced by the entry of its
// folder that matches it without regard to case; nothing when one matches none.
std::optional<fs::path> MatchIgnoringCase(const fs::path& path) {
  std::error_code ec;
  fs::path found = path.is_absolute() ? path.root_path() : fs::path();
  for (const fs::path& part : path.relative_path()) {
    fs::path next = found / part;
    if (!fs::exists(next, ec)) {
      const fs::path folder = found.empty() ? fs::path(".") : found;
      bool matched = false;
      for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (SameIgnoringCase(entry.path().filename().string(), part.string())) {
          next = found / entry.path().filename();
          matched = true;
          break;
        }
      }
      if (!matched) return std::nullopt;
    }
    found = next;
  }
  return found;
}

}  // namespace

std::optional<std::string> FileToRead(const code::RFunctionCall& call, const std::string& name) {
  const fs::path path = platform::NativePath(name);
  std::error_code ec;
  if (!name.empty() && fs::is_regular_file(path, ec)) return path.string();
  if (!name.empty()) {
    if (std::optional<fs::path> matched = MatchIgnoringCase(path); matched && fs::is_regular_file(*matched, ec))
      return matched->string();
  }
  call.Error("File does not exist.");
  return std::nullopt;
}

std::optional<std::string> FileToWrite(const code::RFunctionCall& call, const std::string& name) {
  if (name.empty()) {
    call.Error("Cannot write a file without a name.");
    return std::nullopt;
  }
  return platform::NativePath(name).string();
}

void RefreshInstanceBoxes(CWorld& world) {
  CLiveRoom* room = world.Room();
  if (!room) return;
  for (int32_t p = 0; p < room->instances.Count(); ++p) room->instances.At(p)->ComputeBoundingBox();
  for (const auto& instance : room->instances.Deactivated()) instance->ComputeBoundingBox();
}

}  // namespace brixel::world

// Game controller mappings in the form of SDL's gamecontrollerdb.txt: one
// mapping a line, "GUID,name,a:b0,b:b1,...,platform:Linux,", with comment
// lines starting with '#'. A player may keep thousands of them; the input
// backend hands SDL only those of the devices attached, since SDL takes
// each mapping added in time that grows with those it already has.
//
// A file is read with bounds: at most kLargestMappingFileBytes (a larger
// one is refused by its size before it is read) and kMostControllerMappings
// mappings kept (the rest are left out, with a warning), in time linear in
// its size, and the reading stops when a stop is requested (Platform_Stop.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace brixel::platform {

inline constexpr uint64_t kLargestMappingFileBytes = uint64_t{8} << 20;
inline constexpr size_t kMostControllerMappings = 20000;

struct RControllerMappings {
  // By the device's GUID (32 hex digits, lower case): the whole mapping
  // line. Of two for one GUID the later counts, as in SDL.
  std::unordered_map<std::string, std::string> by_guid;
};

enum class MappingsRead { kRead, kStopped };

// Adds the mappings of `path` that are for this platform (or for none) to
// `into`. `warning` says why the file was not read, or what was left out;
// it stays empty otherwise.
MappingsRead ReadControllerMappings(const std::filesystem::path& path, RControllerMappings& into,
                                    std::string& warning);
// The same for the text of such a file; `name` names it in the warning.
MappingsRead AddControllerMappings(std::string_view text, const std::string& name, RControllerMappings& into,
                                   std::string& warning);

}  // namespace brixel::platform

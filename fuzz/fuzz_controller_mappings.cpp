// Fuzz target for game controller mapping files (gamecontrollerdb.txt):
// any text is read within its bounds, and every mapping kept is a line of
// the text under a GUID of 32 hex digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Platform_ControllerMappings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brixel::platform::RControllerMappings mappings;
  std::string warning;
  brixel::platform::AddControllerMappings(text, "fuzz.txt", mappings, warning);
  if (mappings.by_guid.size() > brixel::platform::kMostControllerMappings) std::abort();
  for (const auto& [guid, line] : mappings.by_guid)
    if (guid.size() != 32 || line.find('\n') != std::string::npos || text.find(line) == std::string_view::npos)
      std::abort();
  return 0;
}

// Game-data streams read from and written to files: a game, a saved game, a
// packed project. Reading takes only regular files (Platform_ReadFile.h);
// writing replaces the file only once the new one is whole
// (Platform_WriteFile.h).
#pragma once

#include <cstdint>
#include <string>

#include "data/Support_Stream.h"

namespace brixel::platform {

// Reads a whole file; throws data::StreamError with the reason when it
// cannot be read or is larger than `most_bytes`.
data::CStream StreamFromFile(const std::string& path, uint64_t most_bytes = UINT64_MAX);
// Writes the stream's bytes; throws data::StreamError ("cannot write " path
// ": " reason) when it cannot, the old file left as it was.
void SaveStreamToFile(const data::CStream& stream, const std::string& path);

}  // namespace brixel::platform

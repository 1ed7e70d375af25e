// Game-data streams read from and written to files: a game, a saved game, a
// packed project. Reading takes only regular files (Platform_ReadFile.h);
// writing replaces the file only once the new one is whole
// (Platform_WriteFile.h).
#pragma once

#include <string>

#include "data/Support_Stream.h"

namespace brixel::platform {

// Reads a whole file; throws data::StreamError with the reason when it
// cannot be read.
data::CStream StreamFromFile(const std::string& path);
// Writes the stream's bytes; throws data::StreamError ("cannot write " path
// ": " reason) when it cannot, the old file left as it was.
void SaveStreamToFile(const data::CStream& stream, const std::string& path);

}  // namespace brixel::platform

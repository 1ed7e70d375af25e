// Game-data streams from and to files; see Platform_StreamFile.h.
#include "platform/Platform_StreamFile.h"

#include "platform/Platform_ReadFile.h"
#include "platform/Platform_WriteFile.h"

namespace brixel::platform {

data::CStream StreamFromFile(const std::string& path, uint64_t most_bytes) {
  std::string reason;
  auto bytes = ReadRegularFile(path, reason, most_bytes);
  if (!bytes) throw data::StreamError(reason);
  return data::CStream(std::move(*bytes));
}

void SaveStreamToFile(const data::CStream& stream, const std::string& path) {
  // The old file stays until the new one is complete.
  std::string reason;
  if (!ReplaceFile(path, stream.Bytes(), reason)) throw data::StreamError("cannot write " + path + ": " + reason);
}

}  // namespace brixel::platform

// The registry in a browser: not kept yet (the native store is an SQLite
// database, which the browser build does not carry). Opening it fails with
// a message that says so, and the registry functions answer as for a
// registry that cannot be opened.
#include "platform/Platform_Registry.h"

namespace brixel::platform {

std::unique_ptr<IRegistryStore> OpenRegistryStore(const std::filesystem::path&, std::string& error) {
  error = "the registry is not kept in a browser yet";
  return nullptr;
}

}  // namespace brixel::platform

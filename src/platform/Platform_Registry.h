// The registry: a store of named string and real values under keys, as
// games know it from the system they were made for. Here it is one SQLite
// database for the user, $XDG_DATA_HOME/brixel/registry.sqlite (by default
// ~/.local/share/brixel/registry.sqlite), shared by every game that runs.
//
// Keys are paths with "\" between their parts ("Software\Brixel\123"),
// under one of four roots; key paths and value names match ignoring the
// case of ASCII letters, and leading, trailing and doubled "\" do not
// count. The database runs in WAL mode and every write is one transaction,
// so several games may read and write at once without losing a write, and a
// game killed in the middle of a write leaves the store whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace brixel::platform {

using RegistryValue = std::variant<std::string, double>;

class IRegistryStore {
 public:
  virtual ~IRegistryStore() = default;
  virtual std::optional<RegistryValue> Read(int32_t root, const std::string& key, const std::string& name) = 0;
  // False when the store refused the write.
  virtual bool Write(int32_t root, const std::string& key, const std::string& name, const RegistryValue& value) = 0;
};

// The store in the database file (made, with its folder, when missing);
// null with `error` set when it cannot be opened.
std::unique_ptr<IRegistryStore> OpenRegistryStore(const std::filesystem::path& file, std::string& error);

}  // namespace brixel::platform

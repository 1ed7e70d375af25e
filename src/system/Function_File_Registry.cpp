// The registry functions: the game's own key, and any key under a chosen
// root for the _ext functions. The store is opened on first use.
#include "code/Code_Arguments.h"
#include "platform/Platform_Registry.h"
#include "system/File_Name.h"
#include "system/Function_File.h"
#include "system/Function_File_Internal.h"
#include "system/Secure_Mode.h"

namespace brixel::system {

using code::TextArgument;

// An open is tried only while there is no store and Store has not recorded a failure; once a store
// is opened, it is kept in files and reused.
platform::IRegistryStore* OpenRegistry(CFiles& files, std::string& error) {
  if (!files.registry && !files.registry_failed) {
    // Preset so that an empty UserDataFolder leaves this reason; OpenRegistryStore is handed the
    // same string to fill when it fails.
    error = "no home folder";
    const std::filesystem::path folder = UserDataFolder();
    if (!folder.empty()) files.registry = platform::OpenRegistryStore(folder / "registry.sqlite", error);
  }
  // After a recorded failure no attempt is made and error stays empty, so this message fills it.
  if (!files.registry && error.empty()) error = "it could not be opened before";
  return files.registry.get();
}

}  // namespace brixel::system

namespace brixel::system::detail {

namespace {

using platform::RegistryValue;

// The store, or null after saying once why it cannot be opened.
platform::IRegistryStore* Store(RFunctionCall& call) {
  CFiles& files = Files(call.runtime);
  std::string error;
  platform::IRegistryStore* store = OpenRegistry(files, error);
  // registry_failed is set on the first failure, so the error is reported once and OpenRegistry
  // never tries again; later calls get null silently.
  if (!store && !files.registry_failed) {
    files.registry_failed = true;
    call.Error("Cannot open the registry: " + error);
  }
  return store;
}

// The game's own key: a game_id of 42 gives \Software\Brixel\42.
std::string GameKey(RFunctionCall& call) {
  return "\\Software\\Brixel\\" + std::to_string(Files(call.runtime).game_id);
}

// The plain registry functions always use root 0, the current user, whatever registry_set_root
// chose.
constexpr int32_t kCurrentUser = static_cast<int32_t>(RegistryRoot::kCurrentUser);

std::optional<RegistryValue> Read(RFunctionCall& call, int32_t root, const std::string& key, const std::string& name) {
  platform::IRegistryStore* store = Store(call);
  // Without a store a read finds nothing, which gives the default values below.
  return store ? store->Read(root, key, name) : std::nullopt;
}

void Write(RFunctionCall& call, int32_t root, const std::string& key, const std::string& name,
           const RegistryValue& value) {
  platform::IRegistryStore* store = Store(call);
  // Without a store the write is dropped; only a failing store write is reported.
  if (store && !store->Write(root, key, name, value)) call.Error("Cannot write registry entries in " + key);
}

void SetString(RFunctionCall& call, const std::optional<RegistryValue>& value) {
  // get_if yields null for the other alternative, so a real read as a string gives "", just like a
  // missing value.
  const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
  call.result = code::RValue(text ? *text : std::string());
}
void SetReal(RFunctionCall& call, const std::optional<RegistryValue>& value) {
  const double* real = value ? std::get_if<double>(&*value) : nullptr;
  // In the same way, a stored string read as a real gives 0.
  call.result = real ? *real : 0.0;
}

void RegistryWriteString(RFunctionCall& call) { Write(call, kCurrentUser, GameKey(call), TextArgument(call, 0), TextArgument(call, 1)); }
void RegistryWriteReal(RFunctionCall& call) { Write(call, kCurrentUser, GameKey(call), TextArgument(call, 0), call.Real(1)); }
void RegistryReadString(RFunctionCall& call) { SetString(call, Read(call, kCurrentUser, GameKey(call), TextArgument(call, 0))); }
void RegistryReadReal(RFunctionCall& call) { SetReal(call, Read(call, kCurrentUser, GameKey(call), TextArgument(call, 0))); }
void RegistryExists(RFunctionCall& call) {
  // Existence counts a value of either type.
  call.result = Read(call, kCurrentUser, GameKey(call), TextArgument(call, 0)) ? 1 : 0;
}

// Other values than the four roots choose the current user's.
void RegistrySetRoot(RFunctionCall& call) {
  const int32_t root = call.Int(0);
  // For example, 2 selects kClassesRoot, while 5 or -1 select kCurrentUser.
  Files(call.runtime).registry_root = root >= 0 && root <= 3 ? static_cast<RegistryRoot>(root) : RegistryRoot::kCurrentUser;
}

int32_t Root(RFunctionCall& call) { return static_cast<int32_t>(Files(call.runtime).registry_root); }

template <bool Real>
void RegistryWriteExt(RFunctionCall& call) {
  const std::string key = TextArgument(call, 0);
  // Writing under any key is refused in secure mode; the _ext reads have no such check.
  if (!MayLeaveGameFolder(call, "In Secure mode you cannot write registry entries in " + key)) return;
  // Real chooses at compile time whether argument 2 is stored as a double or as text.
  if constexpr (Real)
    Write(call, Root(call), key, TextArgument(call, 1), call.Real(2));
  else
    Write(call, Root(call), key, TextArgument(call, 1), TextArgument(call, 2));
}
void RegistryReadStringExt(RFunctionCall& call) { SetString(call, Read(call, Root(call), TextArgument(call, 0), TextArgument(call, 1))); }
void RegistryReadRealExt(RFunctionCall& call) { SetReal(call, Read(call, Root(call), TextArgument(call, 0), TextArgument(call, 1))); }
void RegistryExistsExt(RFunctionCall& call) { call.result = Read(call, Root(call), TextArgument(call, 0), TextArgument(call, 1)) ? 1 : 0; }

constexpr RFunctionHandler kRegistry[] = {
    {"registry_write_string", RegistryWriteString},
    {"registry_write_real", RegistryWriteReal},
    {"registry_read_string", RegistryReadString},
    {"registry_read_real", RegistryReadReal},
    {"registry_exists", RegistryExists},
    {"registry_set_root", RegistrySetRoot},
    {"registry_write_string_ext", RegistryWriteExt<false>},
    {"registry_write_real_ext", RegistryWriteExt<true>},
    {"registry_read_string_ext", RegistryReadStringExt},
    {"registry_read_real_ext", RegistryReadRealExt},
    {"registry_exists_ext", RegistryExistsExt},
};

}  // namespace

std::span<const RFunctionHandler> RegistryHandlers() { return kRegistry; }

}  // namespace brixel::system::detail

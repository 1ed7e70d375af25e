// Fuzz target for the registry store. An input starting with a zero byte is
// a database file: the store must open it or refuse it with a message, and
// reads and writes on it must fail cleanly. Any other input is a root byte
// and then a key, a value name and a text, separated by zero bytes: what is
// written under any key and name must read back as written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "platform/Platform_Registry.h"

namespace {

std::filesystem::path g_folder;
std::unique_ptr<brixel::platform::IRegistryStore> g_store;

std::string_view Part(std::string_view& rest) {
  const size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path shm = "/dev/shm";
  g_folder = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
             ("fuzz_registry_" + std::to_string(getpid()));
  std::filesystem::create_directories(g_folder);
  std::string error;
  g_store = brixel::platform::OpenRegistryStore(g_folder / "registry.sqlite", error);
  if (!g_store) std::abort();
  std::atexit([] { std::error_code ignored; std::filesystem::remove_all(g_folder, ignored); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brixel::platform::RegistryValue;
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 0) {
    const std::filesystem::path file = g_folder / "given.sqlite";
    std::filesystem::remove(g_folder / "given.sqlite-wal");
    std::filesystem::remove(g_folder / "given.sqlite-shm");
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    }
    std::string error;
    if (auto store = brixel::platform::OpenRegistryStore(file, error)) {
      store->Read(0, "Software\\Game", "Score");
      store->Write(1, "Software\\Game", "Score", 5.0);
    } else if (error.empty()) {
      std::abort();  // a refusal always says why
    }
    return 0;
  }
  const int32_t root = data[0] % 4;
  const std::string key(Part(rest)), name(Part(rest)), text(Part(rest));
  if (g_store->Write(root, key, name, RegistryValue(text))) {
    const auto back = g_store->Read(root, key, name);
    if (!back || !std::holds_alternative<std::string>(*back) || std::get<std::string>(*back) != text) std::abort();
  }
  const double real = static_cast<double>(text.size()) / 3;
  if (g_store->Write(root, key, name, RegistryValue(real))) {
    const auto back = g_store->Read(root, key, name);
    if (!back || !std::holds_alternative<double>(*back) || std::get<double>(*back) != real) std::abort();
  }
  return 0;
}

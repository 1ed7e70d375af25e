// The file family: binary and text files, the single text file of the old
// file functions, files and folders, file searches, file names, the command
// line, the environment, disks, running programs, INI files and the
// registry. Every game file name goes through ResolveGamePath
// (File_Name.h); everything that writes goes through the secure-mode check
// (Secure_Mode.h).
//
// The state of the family hangs off the runtime (CRuntime::files), made on
// its first use, and lasts as long as the runtime.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "code/Code_Runtime.h"
#include "system/File_Text.h"

namespace brixel::platform {
class IRegistryStore;
class IClipboard;
}

namespace brixel::system {

class CIniFile;

constexpr int32_t kMaxOpenFiles = 32;

// A file opened for writing is changed in a copy beside it, which replaces
// it when the file is closed (Platform_WriteFile.h).
struct RBinaryFile {
  std::FILE* file = nullptr;
  bool readable = false;
  bool writable = false;
  std::unique_ptr<platform::CReplacingFile> replacing;
};

// A running file_find_ search: the names found, in byte order.
struct RFileSearch {
  bool open = false;
  std::vector<std::string> names;
  size_t next = 0;
};

enum class RegistryRoot : int32_t { kCurrentUser = 0, kLocalMachine = 1, kClassesRoot = 2, kUsers = 3 };

class CFiles {
 public:
  CFiles();
  ~CFiles();
  CFiles(const CFiles&) = delete;
  CFiles& operator=(const CFiles&) = delete;

  // Handles 1 to 32 at index handle - 1.
  std::array<RBinaryFile, kMaxOpenFiles> binary{};
  std::array<CTextFile, kMaxOpenFiles> text;
  CTextFile old_file;  // the one file of file_open_read and its kin
  RFileSearch search;
  // parameter_string(0) is the game, then the game's own arguments.
  std::vector<std::string> parameters;
  std::string temp_directory;  // the run's temporary folder
  // Included files whose bytes the game discarded.
  std::set<std::string> discarded;
  // The game's id, which names its own registry key.
  int32_t game_id = 0;
  RegistryRoot registry_root = RegistryRoot::kCurrentUser;
  std::unique_ptr<platform::IRegistryStore> registry;  // opened on first use
  bool registry_failed = false;                        // and said so once
  std::unique_ptr<CIniFile> ini;                       // the open INI file, if any
  std::unique_ptr<platform::IClipboard> clipboard;      // chosen on first use
  // Programs started without waiting, reaped as they end.
  std::vector<int> children;
};

// The family state of the runtime, made when first asked for.
CFiles& Files(code::CRuntime& runtime);

// The player's registry store, opened on first use; null, with `error`
// saying why, when it cannot be opened. Reports nothing itself.
platform::IRegistryStore* OpenRegistry(CFiles& files, std::string& error);

}  // namespace brixel::system

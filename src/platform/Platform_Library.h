// Native libraries and calls into them.
//
// A NativeLibrary is a shared object opened with dlopen and closed when the
// object goes. CallNative calls an entry point through libffi with up to 16
// arguments, each a double or a pointer to a zero-terminated byte string,
// and takes back a double or a string pointer, whose bytes are copied at
// once (the library may reuse or free them). On x86-64 there is one calling
// convention, so the two a game may name are called the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace brixel::platform {

class NativeLibrary {
 public:
  // The library at `path`; null with `error` set when it cannot be opened,
  // also when the file is cut off (CheckElfLibrary).
  static std::unique_ptr<NativeLibrary> Open(const std::filesystem::path& path, std::string& error);
  ~NativeLibrary();
  NativeLibrary(const NativeLibrary&) = delete;
  NativeLibrary& operator=(const NativeLibrary&) = delete;

  // The address of an exported function; null when there is none.
  void* Symbol(const std::string& name) const;

 private:
  explicit NativeLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

enum class NativeKind { kReal, kString };

struct NativeArgument {
  NativeKind kind = NativeKind::kReal;
  double real = 0;
  const char* text = nullptr;  // kString: a zero-terminated string the caller keeps alive
};

struct NativeResult {
  double real = 0;
  std::string text;
};

constexpr int32_t kMaxNativeArguments = 16;

// Why native calls cannot be made here: libffi, loaded on first use, cannot
// be ("The native call library ... cannot be loaded (...)"). Empty when
// they can.
std::string NativeCallFailure();

// Calls `entry`; false (nothing called) for more than 16 arguments, a call
// libffi cannot prepare, or no libffi. A null string result reads as "".
bool CallNative(void* entry, std::span<const NativeArgument> arguments, NativeKind result, NativeResult& out);

// Why the ELF file at `path` cannot be mapped whole: its headers, or a part
// its program headers name, lie past its end. Empty when it is whole.
std::string CheckElfLibrary(const std::filesystem::path& path);

// What a file holds, judged by its first bytes.
enum class LibraryFormat { kMissing, kElf, kWindows, kOther };
LibraryFormat DetectLibraryFormat(const std::filesystem::path& path);

}  // namespace brixel::platform

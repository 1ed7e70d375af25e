// Native libraries through dlopen and calls through libffi; see Platform_Library.h.
#include "platform/Platform_Library.h"

#include <dlfcn.h>
#include <ffi.h>

#include <array>
#include <fstream>

namespace brixel::platform {

std::unique_ptr<NativeLibrary> NativeLibrary::Open(const std::filesystem::path& path, std::string& error) {
  // RTLD_LOCAL keeps two games' libraries (or two libraries of one game)
  // from answering each other's symbol lookups.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    error = reason ? reason : "the library cannot be loaded";
    return nullptr;
  }
  return std::unique_ptr<NativeLibrary>(new NativeLibrary(handle));
}

NativeLibrary::~NativeLibrary() { dlclose(handle_); }

void* NativeLibrary::Symbol(const std::string& name) const {
  dlerror();
  return dlsym(handle_, name.c_str());
}

bool CallNative(void* entry, std::span<const NativeArgument> arguments, NativeKind result, NativeResult& out) {
  if (!entry || arguments.size() > static_cast<size_t>(kMaxNativeArguments)) return false;
  std::array<ffi_type*, kMaxNativeArguments> types{};
  std::array<void*, kMaxNativeArguments> values{};
  std::array<double, kMaxNativeArguments> reals{};
  std::array<const char*, kMaxNativeArguments> texts{};
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].kind == NativeKind::kString) {
      texts[i] = arguments[i].text ? arguments[i].text : "";
      types[i] = &ffi_type_pointer;
      values[i] = &texts[i];
    } else {
      reals[i] = arguments[i].real;
      types[i] = &ffi_type_double;
      values[i] = &reals[i];
    }
  }
  ffi_cif cif;
  ffi_type* return_type = result == NativeKind::kString ? &ffi_type_pointer : &ffi_type_double;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(arguments.size()), return_type, types.data()) !=
      FFI_OK)
    return false;
  if (result == NativeKind::kString) {
    const char* text = nullptr;
    ffi_call(&cif, FFI_FN(entry), &text, values.data());
    out.text = text ? text : "";
  } else {
    double real = 0;
    ffi_call(&cif, FFI_FN(entry), &real, values.data());
    out.real = real;
  }
  return true;
}

LibraryFormat DetectLibraryFormat(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return LibraryFormat::kMissing;
  std::ifstream file(path, std::ios::binary);
  char head[4] = {};
  file.read(head, sizeof head);
  if (file.gcount() >= 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
    return LibraryFormat::kElf;
  if (file.gcount() >= 2 && head[0] == 'M' && head[1] == 'Z') return LibraryFormat::kWindows;
  return LibraryFormat::kOther;
}

}  // namespace brixel::platform

// External functions: functions of native libraries that game code defines
// (external_define) and calls (external_call), and that extension packages
// bind their library functions to.
//
// The table only grows; a record keeps its library until external_free
// frees every record of that library (names compared without regard to
// case), after which calling it gives the real 0. Two records of one
// library share one loaded library.
//
// Games name Windows libraries ("name.dll"). FindLibrary looks for a Linux
// build beside the name: "name.so", "libname.so", or the named file itself
// when it really is a Linux shared object, in any letter case. A Windows
// library found there is refused with a message that names the build
// needed.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "code/Variable_Class.h"
#include "platform/Platform_Library.h"

namespace brixel::extensions {

constexpr int32_t kMaxExternalArguments = 16;

enum CallingConvention : int32_t { kCdecl = 0, kStdcall = 1 };

struct RFunction {
  std::string library;  // as the game named it
  std::shared_ptr<platform::NativeLibrary> handle;  // none once freed
  std::string name;
  void* entry = nullptr;
  int32_t convention = kCdecl;
  int32_t argument_count = 0;
  std::array<bool, kMaxExternalArguments> string_arguments{};
  bool string_result = false;
};

// The shared object a game's library name stands for, looked up in
// `folder` (the name may hold folders of its own, with "\" or "/"); empty
// with `error` set when there is none or only a Windows build.
std::filesystem::path FindLibrary(std::string_view name, const std::filesystem::path& folder, std::string& error);

class CExternalFunctions {
 public:
  // Defines a function of library `library` (its name as the game gave it)
  // found at `file`; its index, or -1 with `error` set when the library
  // cannot be loaded or has no such function (no record is added then).
  int32_t Define(const std::string& library, const std::filesystem::path& file, const std::string& name,
                 int32_t convention, std::span<const bool> string_arguments, bool string_result, std::string& error);
  // Calls the function with the values; false (result untouched) when the
  // index names no record, the argument count differs or the library was
  // freed.
  bool Call(int32_t index, const code::RValue* args, int32_t count, code::RValue& result) const;
  // Every record of the library loses it; the library is closed once the
  // last record lets go.
  void Free(std::string_view library);

  const RFunction* Get(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(functions_.size()); }

 private:
  std::shared_ptr<platform::NativeLibrary> LoadedLibrary(std::string_view library) const;

  std::vector<RFunction> functions_;
};

}  // namespace brixel::extensions

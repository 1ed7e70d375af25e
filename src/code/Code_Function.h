// Where the compiler finds functions, and the function index they get.
//
// A name followed by "(" is looked up as a script first, then as an
// extension function, then as a built-in function, so a script hides both
// others. The call node stores one function index for all three sources:
// the built-in registry index, 100000 + the script index, or 500000 + the
// extension function index.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "code/Code_Constant.h"

namespace brixel::code {

constexpr int32_t kScriptFunctionBase = 100000;
constexpr int32_t kExtensionFunctionBase = 500000;
constexpr int32_t kMaxArguments = 16;
// Argument count of functions that take any number from 0 to 16.
constexpr int32_t kAnyArgumentCount = -1;
// Argument count reported for an index that names no function.
constexpr int32_t kNoSuchFunction = -100;

// A table of functions with their own 0-based indices: the built-in
// registry or the extension functions.
class IFunctionSource {
 public:
  virtual ~IFunctionSource() = default;
  virtual std::optional<int32_t> Find(std::string_view name) const = 0;
  // The exact count, or kAnyArgumentCount; called only for found indices.
  virtual int32_t ArgumentCount(int32_t index) const = 0;
};

struct FunctionTables {
  const INameIndex* scripts = nullptr;  // scripts take 0 to 16 arguments
  const IFunctionSource* extensions = nullptr;
  const IFunctionSource* builtins = nullptr;

  // The function index of the name, in the order scripts, extensions, built-ins.
  std::optional<int32_t> Find(std::string_view name) const;
  // The argument count behind a function index, or kNoSuchFunction.
  int32_t ArgumentCount(int32_t function_index) const;
};

}  // namespace brixel::code

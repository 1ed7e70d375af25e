// Function lookup across scripts, extension functions and built-in functions.
#include "code/Code_Function.h"

namespace brixel::code {

std::optional<int32_t> FunctionTables::Find(std::string_view name) const {
  if (scripts) {
    if (auto script = scripts->Find(name)) return kScriptFunctionBase + *script;
  }
  if (extensions) {
    if (auto function = extensions->Find(name)) return kExtensionFunctionBase + *function;
  }
  if (builtins) return builtins->Find(name);
  return std::nullopt;
}

int32_t FunctionTables::ArgumentCount(int32_t function_index) const {
  if (function_index >= kExtensionFunctionBase) {
    return extensions ? extensions->ArgumentCount(function_index - kExtensionFunctionBase)
                      : kNoSuchFunction;
  }
  if (function_index >= kScriptFunctionBase) return kAnyArgumentCount;
  if (function_index >= 0 && builtins) return builtins->ArgumentCount(function_index);
  return kNoSuchFunction;
}

}  // namespace brixel::code

// Function lookup across scripts, extension functions and built-in functions.
#include "code/Code_Function.h"

#include "code/Code_Runtime.h"

namespace brixel::code {

// Script indices are shifted by kScriptFunctionBase and extension indices by
// kExtensionFunctionBase, so one int32 tells the source apart (script 3 becomes 100003). Built-in
// indices are returned as the registry gives them. A name found earlier in the order never reaches
// the later tables.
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
  // The ranges are tested from the highest base down: an extension index such as 500002 is also at
  // least 100000, so testing the script base first would misread it as a script. 500002 maps to
  // extension 2.
  if (function_index >= kExtensionFunctionBase) {
    return extensions ? extensions->ArgumentCount(function_index - kExtensionFunctionBase)
                      : kNoSuchFunction;
  }
  // Scripts report kAnyArgumentCount rather than an exact count.
  if (function_index >= kScriptFunctionBase) return kAnyArgumentCount;
  // Negative indices, and built-in indices with no registry attached, fall through to
  // kNoSuchFunction.
  if (function_index >= 0 && builtins) return builtins->ArgumentCount(function_index);
  return kNoSuchFunction;
}

void RFunctionCall::Error(std::string_view message) const { runtime.ReportAtCall(message); }

int32_t CFunctionRegistry::Register(std::string_view name, BuiltinHandler handler, int32_t argument_count) {
  int32_t index = Count();
  functions_.push_back(Function{std::string(name), handler, argument_count});
  index_.emplace(std::string(name), index);  // an earlier entry of the name wins
  return index;
}

std::optional<int32_t> CFunctionRegistry::Find(std::string_view name) const {
  auto it = index_.find(std::string(name));
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

// The flag is stored in the registry entry, so it stays set for as long as this registry lives.
bool CFunctionRegistry::FirstNotice(int32_t index) {
  if (functions_[index].noticed) return false;
  functions_[index].noticed = true;
  return true;
}

}  // namespace brixel::code

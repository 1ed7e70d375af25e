// Reading the arguments of a built-in function where several families read
// them alike (the text of a file name, a registry key, a caption).
#pragma once

#include <cstdint>
#include <string>

#include "code/Code_Function.h"
#include "code/Function_Main.h"

namespace brixel::code {

// A text argument: a string as it is, a real as `string` writes it.
inline std::string TextArgument(const RFunctionCall& call, int32_t i) {
  const RValue& value = call.Arg(i);
  return value.IsString() ? value.Str() : FormatReal(value.Real());
}

}  // namespace brixel::code

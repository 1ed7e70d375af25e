// What the units of the file family share: argument helpers and each
// unit's handler table.
#pragma once

#include <span>
#include <string>

#include "code/Code_Function.h"

namespace brixel::system::detail {

using code::RFunctionCall;
using code::RFunctionHandler;

// A text argument: a string as it is, a real as `string` writes it.
std::string Text(const RFunctionCall& call, int32_t i);

std::span<const RFunctionHandler> FileSystemHandlers();
std::span<const RFunctionHandler> IniHandlers();
std::span<const RFunctionHandler> RegistryHandlers();

}  // namespace brixel::system::detail

// What the units of the file family share: each unit's handler table.
#pragma once

#include <span>
#include <string>

#include "code/Code_Function.h"

namespace brixel::system::detail {

using code::RFunctionCall;
using code::RFunctionHandler;

std::span<const RFunctionHandler> FileSystemHandlers();
std::span<const RFunctionHandler> IniHandlers();
std::span<const RFunctionHandler> RegistryHandlers();

}  // namespace brixel::system::detail

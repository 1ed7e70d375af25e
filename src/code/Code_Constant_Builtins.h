// The built-in constants of the game language: names and values, in the order
// in which they enter the constant table at start-up, before the game's own
// constants. All of them are reals.
#pragma once

#include <span>

namespace brixel::code {

struct BuiltinConstant {
  const char* name;
  double value;
};

std::span<const BuiltinConstant> BuiltinConstants();

}  // namespace brixel::code

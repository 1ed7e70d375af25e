// The built-in functions of the game language as data: for each family unit,
// the name and argument count of every function it registers, in registry
// order. The function registry is filled from these tables; each family unit
// supplies the handlers for its own names.
#pragma once

#include <cstdint>
#include <span>

#include "code/Code_Function.h"

namespace brixel::code {

struct BuiltinSignature {
  const char* name;        // matched exactly and case-sensitively
  int32_t argument_count;  // exact count, or kAnyArgumentCount
};

struct FunctionFamily {
  const char* unit;  // the family unit that registers the functions, e.g. "Function_Math"
  std::span<const BuiltinSignature> functions;
};

// The 13 family units in the order their set-up routines fill the registry.
std::span<const FunctionFamily> BuiltinFamilies();

}  // namespace brixel::code

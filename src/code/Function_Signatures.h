// The built-in functions of the game language as data: for each family unit,
// the name, argument count and argument names of every function it
// registers, in registry order; the action functions also carry what a maker
// needs to fill in an action (each argument's kind, meaning and codes, what
// the action does and the function it stands for). The function registry
// and the references (docs/functions.md, docs/actions.md) are written from
// these tables; each family unit supplies the handlers for its own names.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "code/Code_Function.h"

namespace brixel::code {

// What an action argument holds, as a maker writes it.
enum class ActionArgumentKind : uint8_t {
  kNumber,           // an expression giving a real
  kText,             // a string
  kValue,            // a real or a string
  kYesNo,            // 0 no, 1 yes
  kChoice,           // one of the codes its meaning lists
  kSprite,           // resource names; the index of one
  kSound,
  kBackground,
  kPath,
  kScript,
  kObject,
  kRoom,
  kFont,
  kTimeLine,
  kColour,           // a colour constant (c_red) or a 0xBBGGRR number
  kFontDescription,  // a string "name,size"
};

// The word the references use for a kind ("number", "sprite", ...).
const char* ActionArgumentKindName(ActionArgumentKind kind);

struct ActionArgument {
  ActionArgumentKind kind = ActionArgumentKind::kNumber;
  const char* meaning = "";  // what it sets, its allowed values and their codes
};

inline constexpr size_t kMaxActionArgumentsDescribed = 6;

// An action's entry in the reference; group is null for every other function.
struct ActionDetails {
  const char* group = nullptr;  // the family of actions, e.g. "Motion"
  const char* does = "";        // what the action does, in a sentence or two
  const char* stands_for = "";  // the function(s) whose work it does, or ""
  std::array<ActionArgument, kMaxActionArgumentsDescribed> arguments{};  // in order, argument_count of them
};

struct BuiltinSignature {
  const char* name;        // matched exactly and case-sensitively
  int32_t argument_count;  // exact count, or kAnyArgumentCount
  // The argument names in order, separated by ", "; "" for none. A function
  // taking any number of arguments ends the list with "...".
  const char* arguments = "";
  ActionDetails action{};
};

struct FunctionFamily {
  const char* unit;  // the family unit that registers the functions, e.g. "Function_Math"
  std::span<const BuiltinSignature> functions;
};

// The 13 family units in the order their set-up routines fill the registry.
std::span<const FunctionFamily> BuiltinFamilies();

}  // namespace brixel::code

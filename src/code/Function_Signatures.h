// The built-in functions of the game language as data: for each family unit,
// the name, argument count and argument names of every function it
// registers, in registry order, with what a maker needs to use it: the
// subject it belongs to, what it does, the names to see beside it, each
// argument's kind and meaning (range, codes, the constants it takes), what
// it returns and the errors it reports. The function registry, the
// references (docs/functions.md, docs/actions.md) and the command line's
// --function-reference are all written from these tables; each family unit
// supplies the handlers for its own names.
//
// The tables live in one file per unit, Function_Signatures_<unit>.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "code/Code_Function.h"

namespace brixel::code {

// What an argument holds, as a maker writes it.
enum class ArgumentKind : uint8_t {
  kNumber,           // an expression giving a real
  kText,             // a string
  kValue,            // a real or a string
  kYesNo,            // 0 no, 1 yes (true from 0.5)
  kChoice,           // one of the codes (or constants) its meaning lists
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
  kInstance,         // an instance id, an object (its instances), or all, self, other
  kId,               // a number a function gave out: a data structure, a surface, a file ...
};

// The word the references use for a kind ("number", "sprite", ...).
const char* ArgumentKindName(ArgumentKind kind);

struct ArgumentText {
  ArgumentKind kind = ArgumentKind::kNumber;
  const char* meaning = nullptr;  // what it sets, its allowed values and their codes
};

// As many arguments as any built-in function names (draw_sprite_general).
inline constexpr size_t kMaxArgumentsDescribed = 16;

// A function's entry in the reference. Texts are in the maker's words; a
// null text is one not written yet (the reference test finds them).
struct FunctionDetails {
  // The group a maker looks for it in: one of FunctionSubjects() for a
  // function, the family of actions (e.g. "Motion") for an action.
  const char* subject = nullptr;
  const char* summary = nullptr;  // what it does, in a line (an action's may take two)
  // Actions: the function(s) whose work they do, or "". Other functions:
  // names to see beside it, separated by ", ", or "".
  const char* related = "";
  std::array<ArgumentText, kMaxArgumentsDescribed> arguments{};  // in order, one per named argument
  const char* returns = nullptr;  // the result; kNothing when it gives the real 0
  // The messages it can report, each in double quotes, separated by "; ";
  // "" for none.
  const char* errors = nullptr;
};

struct BuiltinSignature {
  const char* name;        // matched exactly and case-sensitively
  int32_t argument_count;  // exact count, or kAnyArgumentCount
  // The argument names in order, separated by ", "; "" for none. A function
  // taking any number of arguments ends the list with "...".
  const char* arguments = "";
  FunctionDetails details{};
};

// Whether the function is one of the actions (of Function_Action).
bool IsAction(const BuiltinSignature& function);

struct FunctionFamily {
  const char* unit;  // the family unit that registers the functions, e.g. "Function_Math"
  std::span<const BuiltinSignature> functions;
};

// The 13 family units in the order their set-up routines fill the registry.
std::span<const FunctionFamily> BuiltinFamilies();

// The subjects of the functions other than actions, in the order the
// reference presents them.
std::span<const char* const> FunctionSubjects();

}  // namespace brixel::code

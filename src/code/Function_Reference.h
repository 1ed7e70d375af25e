// The reference of the game language's built-in names, written from the one
// table of each kind: the functions and actions (Function_Signatures), the
// variables (Variable_Reference) and the constants (Code_Constant_Builtins).
//
// Two forms: Markdown for the docs (docs/functions.md, docs/actions.md,
// docs/variables.md, docs/constants.md, and the developers' status table in
// docs/function-status.md; scripts/functions_doc.sh writes them all), and
// one name's entry, as plain text for `brixel-run --function-reference NAME`
// or as a ReferenceItem for tools such as the language server's hover and
// signature help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::code {

// The function reference as Markdown (docs/functions.md).
std::string FunctionReference();

// The action reference as Markdown (docs/actions.md).
std::string ActionReference();

// The references of the built-in variables and constants as Markdown
// (docs/variables.md, docs/constants.md).
std::string VariableReference();
std::string ConstantReference();

// For the runner's developers: which functions have behaviour, by family
// unit (docs/function-status.md).
std::string FunctionStatus();

// One built-in function, action, variable or constant as plain text: its
// call with the argument names, what it does, its arguments with their
// meanings, what it returns and the errors it reports. Nothing when no
// built-in name is `name`.
std::optional<std::string> FunctionEntry(std::string_view name);

// What a built-in name is.
enum class ReferenceKind : uint8_t {
  kFunction,
  kAction,    // a function that an action of an event calls
  kVariable,
  kConstant,
};

// "function", "action", "variable", "constant".
const char* ReferenceKindName(ReferenceKind kind);

struct ReferenceArgument {
  std::string_view name;     // "sprite"; "..." stands for any number of further arguments
  std::string_view kind;     // "number", "text", "sprite", "instance", ... (ArgumentKindName)
  std::string_view meaning;  // what it sets, its range, the codes and constants it takes
};

// One name's entry. The views point into static tables and stay valid for
// the whole run.
struct ReferenceItem {
  ReferenceKind kind = ReferenceKind::kFunction;
  std::string_view name;
  // "draw_sprite(sprite, subimg, x, y)" for a function or action; the name
  // for a variable ("alarm[0..11]" for an array) or constant.
  std::string signature;
  // Functions and actions: the exact number of arguments, or -1 for any
  // number (kAnyArgumentCount); 0 for variables and constants.
  int32_t argument_count = 0;
  std::string_view subject;  // the group a maker looks in: "Drawing sprites", "Data structures: lists", ...
  std::string_view summary;  // one line on what it does or holds
  std::vector<ReferenceArgument> arguments;  // functions and actions, in order
  // Functions and actions: the result ("the new instance's id"; "nothing (0)").
  // Variables: the values it holds and its range. Constants: the value as text.
  std::string_view returns;
  std::string errors;         // the messages it can report, each in quotes; "" for none
  std::string_view related;   // actions: the functions they stand for; others: names to see too
  bool read_only = false;     // variables that code cannot set (constants are always read-only)
  bool per_instance = false;  // variables each instance has its own of
};

// The entry of a built-in name; nothing when there is none.
std::optional<ReferenceItem> LookUpReference(std::string_view name);

// Every built-in name the reference knows, functions and actions first (in
// registry order), then variables, then constants: for completion.
std::vector<ReferenceItem> AllReferenceItems();

// The built-in name nearest to a misspelt one (as "did you mean" offers it);
// nothing when none is near enough.
std::optional<std::string> NearestReferenceName(std::string_view name);

// The argument names of a signature table's list ("x, y, obj" gives x, y and
// obj), viewing the list.
std::vector<std::string_view> ArgumentNames(std::string_view arguments);

}  // namespace brixel::code

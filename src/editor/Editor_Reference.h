// What the editor shows of the game language's own names: the built-in
// functions (for completion, signature help and hover), the built-in
// variables and constants, and the keywords.
//
// This is the one place where the reference's texts reach the editor: each
// name's summary, each argument's kind and meaning, what a function returns
// and the whole entry come from the reference (code/Function_Reference.h,
// LookUpReference and FunctionEntry) through the functions below, and
// nothing else in the editor reads the reference.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brixel::editor {

struct RBuiltinArgument {
  std::string name;
  std::string meaning;  // "" when the reference says nothing of it
};

struct RBuiltinFunction {
  std::string name;
  std::vector<RBuiltinArgument> arguments;
  bool any_count = false;  // takes any number of arguments (the last name is "...")
  std::string summary;     // one line, or ""
  std::string returns;     // what it gives back, or ""
  std::string entry;       // the reference's whole entry, as --function-reference prints it
  bool action = false;     // an action function (action_*)

  // "name(a, b)"
  std::string Call() const;
};

// A built-in variable or constant.
struct RBuiltinName {
  std::string name;
  std::string detail;  // "built-in variable", "constant = 37"
  std::string text;    // what it means, or ""
};

// In registry order.
const std::vector<RBuiltinFunction>& BuiltinFunctions();
const RBuiltinFunction* FindBuiltinFunction(std::string_view name);
// In table order.
const std::vector<RBuiltinName>& BuiltinVariables();
const std::vector<RBuiltinName>& BuiltinConstants();
const RBuiltinName* FindBuiltinName(std::string_view name);  // a variable or a constant
// The words of the language ("if", "with", "globalvar", ...).
const std::vector<std::string>& Keywords();
bool IsKeyword(std::string_view word);

}  // namespace brixel::editor

// A small game for compiler tests: a few scripts, resources, constants and
// functions, and the operator rules that folding needs.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "code/Code_Operator.h"
#include "code/Variable_Main.h"

namespace brixel::code::testing {

// Name-to-index lookup. The std::less<> comparator lets Find search with a string_view without
// building a std::string.
class NameIndex : public INameIndex {
 public:
  explicit NameIndex(std::map<std::string, int32_t, std::less<>> names) : names_(std::move(names)) {}
  std::optional<int32_t> Find(std::string_view name) const override {
    auto it = names_.find(name);
    return it == names_.end() ? std::nullopt : std::optional<int32_t>(it->second);
  }

 private:
  std::map<std::string, int32_t, std::less<>> names_;
};

// Functions with argument counts, indexed in order.
class FunctionList : public IFunctionSource {
 public:
  explicit FunctionList(std::vector<std::pair<std::string, int32_t>> functions)
      : functions_(std::move(functions)) {}
  // Linear search: the index is the position in the list, and the first entry with a matching name
  // wins.
  std::optional<int32_t> Find(std::string_view name) const override {
    for (size_t i = 0; i < functions_.size(); ++i) {
      if (functions_[i].first == name) return static_cast<int32_t>(i);
    }
    return std::nullopt;
  }
  // Takes an index returned by Find; there is no range check.
  int32_t ArgumentCount(int32_t index) const override { return functions_[index].second; }

 private:
  std::vector<std::pair<std::string, int32_t>> functions_;
};

// Searched from the newest entry, as the constant table is.
class ConstantList : public IConstantTable {
 public:
  void Add(std::string name, RValue value) { entries_.emplace_back(std::move(name), std::move(value)); }
  // Reverse search, so a later Add of the same name hides an earlier one.
  const RValue* Find(std::string_view name) const override {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->first == name) return &it->second;
    }
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string, RValue>> entries_;
};

// The operator rules for the operators the tests fold.
class TestOperators : public IOperatorRules {
 public:
  // Only reals are accepted. 211 negates, 210 returns the operand unchanged, and 203 gives 1 for
  // operands below 0.5, otherwise 0. For example, 0.3 gives 1 and 0.5 gives 0.
  bool Unary(int32_t op, const RValue& operand, RValue& result, std::string& error) const override {
    if (!operand.IsReal()) {
      error = "Wrong type of arguments to unary operator.";
      return false;
    }
    switch (op) {
      case 211: result = -operand.Real(); return true;
      case 210: result = operand.Real(); return true;
      case 203: result = operand.Real() < 0.5 ? 1.0 : 0.0; return true;
      default: error = "Internal error: unknown unary operator."; return false;
    }
  }
  // With 210, two strings are concatenated; any other mix needs two reals. The 210 failure carries
  // its own message, which the "x = 'a' + 1" test expects.
  bool Binary(int32_t op, const RValue& left, const RValue& right, RValue& result,
              std::string& error) const override {
    if (op == 210 && left.IsString() && right.IsString()) {
      result = RValue(left.Str() + right.Str());
      return true;
    }
    if (!left.IsReal() || !right.IsReal()) {
      error = op == 210 ? "Wrong type of arguments to +." : "Wrong type of arguments.";
      return false;
    }
    double l = left.Real(), r = right.Real();
    switch (op) {
      case 210: result = l + r; return true;
      case 211: result = l - r; return true;
      case 212: result = l * r; return true;
      // The quotient is truncated toward zero through an int32 cast: 7 and 2 give 3, and -7 and 2
      // give -3. A zero divisor gives the "Division by 0." that the "x = 10 div 0" test expects.
      case 214:
        if (r == 0) {
          error = "Division by 0.";
          return false;
        }
        result = static_cast<double>(static_cast<int32_t>(l / r));
        return true;
      case 204: result = l < r ? 1.0 : 0.0; return true;
      default: error = "Internal error: unknown binary operator."; return false;
    }
  }
};

struct CompileFixture {
  // abs is both a script and a built-in here. The environment lists scripts before extensions and
  // built-ins.
  NameIndex scripts{{{"scr_move", 0}, {"abs", 2}}};
  // random is an extension taking two arguments and a built-in taking one. The "random(1)" test
  // expects a wrong argument count, so it depends on the extension being found.
  FunctionList extensions{{{"ext_fn", 2}, {"random", 2}}};
  FunctionList builtins{{{"abs", 1}, {"show_message", 1}, {"choose", -1}, {"random", 1}}};
  // player names a resource, so the "player = 3" test expects "Variable name expected."
  NameIndex resources{{{"wall", 0}, {"spr_ball", 1}, {"player", 3}}};
  NameIndex triggers{{{"trig_cond", 0}}};
  ConstantList constants;
  CVariableNames variables;
  TestOperators operators;
  CCodeErrorRecorder errors;

  // spr_ball is both resource 1 and constant 99, which gives name lookups a clash between the two
  // sources.
  CompileFixture() {
    for (auto [name, value] : {std::pair{"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4},
                               {"global", -5}, {"local", -7}, {"c_red", 255}, {"spr_ball", 99}}) {
      constants.Add(name, static_cast<double>(value));
    }
    // Registered as built-in so "var x" fails with "Cannot redeclare a builtin variable."
    variables.AddBuiltIn("x");
    variables.AddBuiltIn("y");
  }

  // The environment holds pointers to this fixture's members, so it must not outlive the fixture.
  CompileEnvironment Environment() {
    CompileEnvironment environment;
    environment.functions = {&scripts, &extensions, &builtins};
    environment.constants = {&resources, &triggers, &constants};
    environment.variables = &variables;
    environment.operators = &operators;
    return environment;
  }

  // The dump of the compiled tree, or the composed error message.
  std::string Compile(std::string_view source, CodeSort sort = CodeSort::kProgram) {
    CCode unit(source, sort);
    // errors keeps its first recorded error, so each test case uses a fresh fixture rather than
    // compiling twice on one.
    if (!unit.Compile(Environment(), errors)) return errors.Message();
    return unit.Root().Dump();
  }
};

}  // namespace brixel::code::testing

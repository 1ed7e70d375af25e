// Compiles arbitrary bytes as a program and as an expression. Any input must
// compile or fail with a message; never crash, hang or exhaust the stack.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "code/Code_Error.h"
#include "code/Code_Main.h"

namespace {

using namespace brixel::code;

// f (index 0) takes exactly one argument; g and any other index take any count. All other names
// are not found.
class Functions : public IFunctionSource {
 public:
  std::optional<int32_t> Find(std::string_view name) const override {
    if (name == "f") return 0;
    if (name == "g") return 1;
    return std::nullopt;
  }
  int32_t ArgumentCount(int32_t index) const override { return index == 0 ? 1 : kAnyArgumentCount; }
};

// Only "obj" is a known resource, at index 0.
class Resources : public INameIndex {
 public:
  std::optional<int32_t> Find(std::string_view name) const override {
    if (name == "obj") return 0;
    return std::nullopt;
  }
};

// Real arithmetic on reals, concatenation of strings, and errors for the rest.
class Operators : public IOperatorRules {
 public:
  bool Unary(int32_t op, const RValue& operand, RValue& result, std::string& error) const override {
    if (!operand.IsReal()) {
      error = "Wrong type of arguments to unary operator.";
      return false;
    }
    // Op 211 negates; every other op returns the operand unchanged.
    result = op == 211 ? -operand.Real() : operand.Real();
    return true;
  }
  bool Binary(int32_t op, const RValue& left, const RValue& right, RValue& result,
              std::string& error) const override {
    // Two strings are accepted only under op 210. A string with any other op, or mixed with a
    // real, falls through to the type error.
    if (left.IsString() && right.IsString() && op == 210) {
      result = RValue(left.Str() + right.Str());
      return true;
    }
    if (!left.IsReal() || !right.IsReal()) {
      error = "Wrong type of arguments.";
      return false;
    }
    // Ops 213 and 214 fail on a zero right operand.
    if ((op == 213 || op == 214) && right.Real() == 0) {
      error = "Division by 0.";
      return false;
    }
    // Op 210 adds and every other op multiplies. For example, 3 and 4 give 7 under 210 and 12
    // under 215.
    result = op == 210 ? left.Real() + right.Real() : left.Real() * right.Real();
    return true;
  }
};

}  // namespace

// The stateless rule objects are static and shared by all inputs. The variable names are rebuilt
// for each input, holding only the built-in x.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Functions functions;
  static Resources resources;
  static Operators operators;
  CVariableNames variables;
  variables.AddBuiltIn("x");
  CompileEnvironment environment;
  environment.functions.builtins = &functions;
  environment.constants.resources = &resources;
  environment.variables = &variables;
  environment.operators = &operators;

  // The bytes are viewed in place, not copied. They may contain NULs and need no terminator.
  std::string_view source(reinterpret_cast<const char*>(data), size);
  CCodeErrorRecorder errors;
  // Each input is compiled twice, once as a program and once as an expression.
  for (CodeSort sort : {CodeSort::kProgram, CodeSort::kExpression}) {
    CCode unit(source, sort);
    // Dumping the tree walks every node the compiler built; the text is discarded.
    if (unit.Compile(environment, errors)) {
      (void)unit.Root().Dump();
    } else if (errors.Message().empty()) {
      // The trap makes a failure without a message a crash that the fuzzer reports.
      __builtin_trap();  // every failure carries a message
    }
  }
  return 0;
}

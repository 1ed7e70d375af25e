// Where the compiler finds functions, and the function index they get.
//
// A name followed by "(" is looked up as a script first, then as an
// extension function, then as a built-in function, so a script hides both
// others. The call node stores one function index for all three sources:
// the built-in registry index, 100000 + the script index, or 500000 + the
// extension function index.
//
// CFunctionRegistry is the table of built-in functions: name, handler and
// argument count, a function's index being its position. Every handler has
// one shape: it receives an RFunctionCall (the running game, self, other,
// the evaluated arguments and the result, preset to the real 0), validates
// its arguments itself, reports problems through the action-error reporter
// and always returns normally.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "code/Code_Constant.h"
#include "code/Code_Instance.h"

namespace brixel::code {

class CRuntime;

constexpr int32_t kScriptFunctionBase = 100000;
constexpr int32_t kExtensionFunctionBase = 500000;
constexpr int32_t kMaxArguments = 16;
// Argument count of functions that take any number from 0 to 16.
constexpr int32_t kAnyArgumentCount = -1;
// Argument count reported for an index that names no function.
constexpr int32_t kNoSuchFunction = -100;

// A table of functions with their own 0-based indices: the built-in
// registry or the extension functions.
class IFunctionSource {
 public:
  virtual ~IFunctionSource() = default;
  virtual std::optional<int32_t> Find(std::string_view name) const = 0;
  // The exact count, or kAnyArgumentCount; called only for found indices.
  virtual int32_t ArgumentCount(int32_t index) const = 0;
};

struct FunctionTables {
  const INameIndex* scripts = nullptr;  // scripts take 0 to 16 arguments
  const IFunctionSource* extensions = nullptr;
  const IFunctionSource* builtins = nullptr;

  // The function index of the name, in the order scripts, extensions, built-ins.
  std::optional<int32_t> Find(std::string_view name) const;
  // The argument count behind a function index, or kNoSuchFunction.
  int32_t ArgumentCount(int32_t function_index) const;
};

// One call of a built-in function.
struct RFunctionCall {
  CRuntime& runtime;
  CInstanceBase* self;
  CInstanceBase* other;
  int32_t function;  // the registry index of the called function
  int32_t count;     // 0 to 16 arguments
  const RValue* args;
  RValue& result;

  const RValue& Arg(int32_t i) const { return args[i]; }
  // The real part of an argument (a string gives 0), and that rounded.
  double Real(int32_t i) const { return args[i].Real(); }
  int32_t Int(int32_t i) const { return RoundToInt32(args[i].Real()); }
  const std::string& Str(int32_t i) const { return args[i].Str(); }
  // A non-fatal error through the action-error reporter.
  void Error(std::string_view message) const;
};

using BuiltinHandler = void (*)(RFunctionCall& call);

// A family's handler for one of its names (the luaL_Reg of this runner).
struct RFunctionHandler {
  const char* name;
  BuiltinHandler handler;
};

class CFunctionRegistry : public IFunctionSource {
 public:
  // Appends the function; its index is the number registered before it.
  int32_t Register(std::string_view name, BuiltinHandler handler, int32_t argument_count);

  // The first function registered under the name.
  std::optional<int32_t> Find(std::string_view name) const override;
  int32_t ArgumentCount(int32_t index) const override { return functions_[index].argument_count; }
  int32_t Count() const { return static_cast<int32_t>(functions_.size()); }
  const std::string& Name(int32_t index) const { return functions_[index].name; }
  BuiltinHandler Handler(int32_t index) const { return functions_[index].handler; }

  // True the first time it is asked for the index, false afterwards: lets a
  // handler say something once per function per run.
  bool FirstNotice(int32_t index);

 private:
  struct Function {
    std::string name;
    BuiltinHandler handler;
    int32_t argument_count;
    bool noticed = false;
  };
  std::vector<Function> functions_;
  std::unordered_map<std::string, int32_t> index_;
};

}  // namespace brixel::code

// The code unit and the tree it compiles to.
//
// CCode is one unit of game code: a program (script, code action, creation
// code, executed string or file) or an expression (trigger condition, action
// argument, constant value). It holds its source scrambled, compiles once
// into a tree of RToken nodes and, for an expression that folds to a single
// constant, keeps just that value (kind 3).
//
// RToken is a tree node. Every name is resolved when compiling: variable
// nodes carry their variable id and, for constant selectors, the selector
// itself (kind 8); call nodes carry the function index; constant
// sub-expressions are already folded. Statement nodes use the keyword codes
// of the lexer as their kind, operator nodes carry the operator code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Constant.h"
#include "code/Code_Function.h"
#include "code/Code_Operator.h"
#include "code/Code_Phase1.h"
#include "code/Variable_Class.h"
#include "code/Variable_Main.h"
#include "data/Code_Origins.h"

namespace brixel::code {

namespace node {
enum Kind : int32_t {
  kEmptyProgram = -2,
  kEmptyStatement = -1,
  kConstant = 5,
  kCall = 6,           // index: function index; children: arguments
  kVariable = 7,       // index: variable id; children: selector, then 0-2 indices
  kFixedVariable = 8,  // index: variable id; selector: the fixed selector
  kIf = tok::kIf,
  kWhile = tok::kWhile,
  kDo = tok::kDo,
  kFor = tok::kFor,
  kRepeat = tok::kRepeat,
  kExit = tok::kExit,
  kBreak = tok::kBreak,
  kContinue = tok::kContinue,
  kWith = tok::kWith,
  kReturn = tok::kReturn,
  kSwitch = tok::kSwitch,
  kCase = tok::kCase,
  kDefault = tok::kDefault,
  kVar = tok::kVar,              // children: constants holding the variable ids in index
  kGlobalVar = tok::kGlobalVar,  // likewise
  kAssignment = tok::kAssign,  // index: 101-105 or 114-116; children: target, value
  kBlock = 1000,
  kUnary = 1010,   // index: operator code; children: operand
  kBinary = 1011,  // index: operator code; children: left, right
};
}  // namespace node

// Instance selectors of variable nodes (kind 8 also holds object indices and
// instance ids).
constexpr int32_t kSelectorSelf = -1;
constexpr int32_t kSelectorOther = -2;
constexpr int32_t kSelectorAll = -3;
constexpr int32_t kSelectorNoone = -4;
constexpr int32_t kSelectorGlobal = -5;
constexpr int32_t kSelectorUnqualified = -6;  // globalvar-declared, else self
constexpr int32_t kSelectorLocal = -7;        // declared with `var`

class CInterpreter;
struct ExecutionContext;
struct RToken;
struct RCaseTable;  // a switch's constant labels, see Code_Exec

// A node's value computed as a real with no RValue in between, or ok false
// when it is not a real that way (the interpreter then takes its general
// path, which is safe because a shortcut has no effects).
struct RealOutcome {
  double value;
  bool ok;
};
using RealShortcut = RealOutcome (*)(CInterpreter&, ExecutionContext&, const RToken&);
// Runs a node as a statement; returns the completion code.
using StatementRunner = int32_t (*)(CInterpreter&, ExecutionContext&, const RToken&, RValue&);

struct RToken {
  int32_t kind = node::kEmptyStatement;
  int32_t index = 0;
  int32_t selector = 0;
  int32_t position = 0;  // 1-based source position for error messages
  int32_t height = 0;    // longest path to a leaf as parsed (before folding)
  // Variable nodes: where the interpreter last found the variable in its
  // store (see CVariableList::LookupHinted); only a guess, never trusted.
  mutable int32_t hint = 0;
  // Variable nodes that can reach the local store: the variable's slot there.
  int32_t slot = -1;
  // Chosen for each node when the unit is prepared for running (Code_Exec).
  RealShortcut real = nullptr;
  StatementRunner run = nullptr;
  // Constants: their value. A `mod` or `div` by a whole constant: the
  // reciprocal of its size, worked out when the unit is prepared (Code_Exec).
  RValue value;
  std::vector<RToken> children;
  // Switch nodes: where each constant label leads, built when the unit is
  // prepared (Code_Exec).
  std::shared_ptr<const RCaseTable> cases;

  // The subtree as one line of text, e.g. "(assign = (variable 100000 @-6) 7)".
  std::string Dump() const;
};

// What compiling needs from the rest of the game: the names to resolve and
// the operator rules for folding. `variables` and `operators` are required.
struct CompileEnvironment {
  FunctionTables functions;
  ConstantSources constants;
  CVariableNames* variables = nullptr;
  const IOperatorRules* operators = nullptr;
};

class CCodeErrorRecorder;

enum class CodeSort { kProgram, kExpression };

class CCode {
 public:
  static constexpr int32_t kProgram = 1;
  static constexpr int32_t kExpression = 2;
  static constexpr int32_t kConstantExpression = 3;

  CCode(std::string_view source, CodeSort sort);

  // Compiles once. On failure the recorder holds the composed message and the
  // unit stays uncompiled with an empty tree.
  bool Compile(const CompileEnvironment& environment, CCodeErrorRecorder& errors);

  // The plain source text.
  std::string Source() const;

  int32_t Kind() const { return kind_; }
  bool IsExpression() const { return kind_ != kProgram; }
  bool Compiled() const { return compiled_; }
  const RToken& Root() const { return root_; }
  // The value of a kind 3 unit.
  const RValue& Constant() const { return constant_; }
  // How many local-store slots an execution of the unit needs.
  int32_t LocalSlots() const { return local_slots_; }

  // Where the unit's text was written in the game's project, when the game
  // says (data/Code_Origins.h); errors in the unit then name that place.
  // The table the origin belongs to must outlive the unit.
  void SetOrigin(const data::RCodeOrigin* origin) { origin_ = origin; }
  const data::RCodeOrigin* Origin() const { return origin_; }

 private:
  bool CompilePhases(const CompileEnvironment& environment, CCodeErrorRecorder& errors);

  int32_t kind_;
  bool compiled_ = false;
  std::string source_;  // scrambled; see Source()
  RToken root_;
  RValue constant_;
  int32_t local_slots_ = 0;
  const data::RCodeOrigin* origin_ = nullptr;
};

}  // namespace brixel::code

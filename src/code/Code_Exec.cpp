// The tree-walking interpreter; see Code_Exec.h.
#include "code/Code_Exec.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "code/Code_Operator.h"
#include "code/Code_Phase1.h"
#include "code/Code_Runtime.h"
#include "world/Instance_Class.h"

namespace brixel::code {

using namespace completion;
using world::CInstance;

struct CInterpreter::Context {
  CInstance* self;
  CInstance* other;
  const CCode* unit;
  CLocalStore local;  // `var` variables; the list appears with the first write
};

// Where an assignment or a read goes: selector, variable id and element k.
struct CInterpreter::Target {
  int32_t selector = kSelectorSelf;
  int32_t id = 0;
  int32_t k = 0;
};

namespace {

constexpr double kComparisonEpsilon = 1e-13;

bool IsLive(const CInstance* instance) { return instance && !instance->marked; }

// Hands a frame of argument values back when the call is over, also when a
// handler throws.
class FrameLease {
 public:
  FrameLease(RValue* slots, int32_t& used) : slots(slots), used_(used) {}
  ~FrameLease() { --used_; }
  FrameLease(const FrameLease&) = delete;
  FrameLease& operator=(const FrameLease&) = delete;
  RValue* const slots;

 private:
  int32_t& used_;
};

// Counts nested executions and remembers where the outermost began on the stack.
class DepthScope {
 public:
  DepthScope(int32_t& depth, uintptr_t& base) : depth_(depth) {
    if (depth_++ == 0) base = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int32_t& depth_;
};

// The operator of a compound assignment ("+=" is "+", ...).
int32_t CompoundOperator(int32_t assignment) {
  switch (assignment) {
    case tok::kAddAssign: return tok::kPlus;
    case tok::kSubtractAssign: return tok::kMinus;
    case tok::kMultiplyAssign: return tok::kMultiply;
    case tok::kDivideAssign: return tok::kDivide;
    case tok::kOrAssign: return tok::kBitOr;
    case tok::kAndAssign: return tok::kBitAnd;
    default: return tok::kBitXor;  // tok::kXorAssign
  }
}

// The hot real operators, computed here; false means "ask ApplyBinary"
// (the other operators, and the errors of division by 0).
[[gnu::always_inline]] inline bool FastRealBinary(int32_t op, double l, double r, double& out) {
  switch (op) {
    case tok::kPlus: out = l + r; return true;
    case tok::kMinus: out = l - r; return true;
    case tok::kMultiply: out = l * r; return true;
    case tok::kDivide:
      if (r == 0) return false;
      out = l / r;
      return true;
    case tok::kMod: case tok::kDiv: {
      if (r == 0) return false;
      double q = std::trunc(l / r);
      if (!(q > -2147483648.0 && q < 2147483648.0)) return false;  // wraps: ApplyBinary knows how
      out = op == tok::kDiv ? q : l - q * r;
      return true;
    }
    case tok::kLess: out = (l - r) < -kComparisonEpsilon; return true;
    case tok::kLessEqual: out = (l - r) <= kComparisonEpsilon; return true;
    case tok::kGreater: out = (l - r) > kComparisonEpsilon; return true;
    case tok::kGreaterEqual: out = (l - r) >= -kComparisonEpsilon; return true;
    case tok::kEqual: case tok::kAssign: {
      double d = l - r;
      out = d > -kComparisonEpsilon && d < kComparisonEpsilon;
      return true;
    }
    case tok::kNotEqual: {
      double d = l - r;
      out = d < -kComparisonEpsilon || d > kComparisonEpsilon;
      return true;
    }
    case tok::kAnd: out = (l >= 0.5) && (r >= 0.5); return true;
    case tok::kOr: out = (l >= 0.5) || (r >= 0.5); return true;
    case tok::kXor: out = (l >= 0.5) != (r >= 0.5); return true;
    default: return false;
  }
}

// Nodes whose evaluation writes no variable and calls nothing, so a pointer
// into a store taken before them stays valid.
bool WritesNothing(const RToken& n) { return n.kind == node::kConstant || n.kind == node::kFixedVariable; }
bool IsLeaf(const RToken& n) { return WritesNothing(n); }

}  // namespace

CInterpreter::CInterpreter(CRuntime& runtime) : runtime_(runtime) {
  frames_.push_back(std::make_unique<Frame>());
  arguments_ = frames_.front()->slots;
}

// --- Executions ----------------------------------------------------------------

bool CInterpreter::Execute(CInstance* self, CInstance* other, const CCode& unit, RValue& result) {
  CCodeErrorRecorder& recorder = runtime_.recorder;
  recorder.Clear();
  if (!unit.Compiled()) {
    recorder.Record(unit, 0, "Internal Error: Executing non-compiled code.");
    return false;
  }
  if (unit.Kind() == CCode::kConstantExpression) {
    result = unit.Constant();
    return true;
  }
  if (!self || !other) {
    recorder.Record(unit, 0, "Internal Error: Executing code for nil instance.");
    return false;
  }
  if (depth_ == 0) RefreshArgumentIds();
  DepthScope depth(depth_, stack_base_);
  Context c{self, other, &unit, {}};
  const RToken& root = unit.Root();
  int32_t code = kNormal;
  try {
    if (unit.IsExpression()) {
      code = Evaluate(c, root, result);
    } else if (root.kind == node::kBlock) {
      code = RunBlock(c, root, result);
    } else if (root.kind != node::kEmptyProgram) {
      code = Fail(c, root.position, "This is not a program.");
    }
  } catch (const std::bad_alloc&) {
    code = Fail(c, root.position, "Out of memory.");
  } catch (const std::length_error&) {
    code = Fail(c, root.position, kStringTooLong);
  }
  return code != kError;
}

bool CInterpreter::ExecuteAndReport(CInstance* self, CInstance* other, const CCode& unit, RValue& result) {
  if (Execute(self, other, unit, result)) return true;
  std::string message = runtime_.recorder.Message();
  runtime_.recorder.Clear();
  runtime_.ReportAction(message);
  return false;
}

bool CInterpreter::CallScript(int32_t script, CInstance* self, CInstance* other, const RValue* args,
                              int32_t count, RValue& result) {
  FrameLease frame(AcquireFrame(), frames_used_);
  for (int32_t i = 0; i < kMaxArguments; ++i) frame.slots[i] = i < count ? args[i] : RValue();
  return CallScriptInFrame(script, self, other, frame.slots, result);
}

bool CInterpreter::CallScriptInFrame(int32_t script, CInstance* self, CInstance* other, RValue* frame,
                                     RValue& result) {
  const CCode* unit = runtime_.scripts.Unit(script);
  if (!unit) {
    // Call nodes and script_execute check first; this is a safe answer only.
    runtime_.recorder.Clear();
    runtime_.recorder.Record(CCode("", CodeSort::kProgram), 0, "Trying to execute non-existing script.");
    result = RValue("ERROR");
    return false;
  }
  struct Swap {
    RValue*& slots;
    RValue* saved;
    ~Swap() { slots = saved; }
  } swap{arguments_, arguments_};
  arguments_ = frame;
  result.Clear();
  if (Execute(self, other, *unit, result)) return true;
  result = RValue("ERROR");
  runtime_.recorder.PrefixScript(runtime_.scripts.Name(script));
  return false;
}

CInterpreter::ArgumentScope::ArgumentScope(CInterpreter& interpreter, const RValue* args, int32_t count)
    : interpreter_(interpreter), saved_(interpreter.arguments_) {
  RValue* frame = interpreter.AcquireFrame();
  for (int32_t i = 0; i < kMaxArguments; ++i) frame[i] = i < count ? args[i] : RValue();
  interpreter.arguments_ = frame;
}

CInterpreter::ArgumentScope::~ArgumentScope() {
  interpreter_.arguments_ = saved_;
  interpreter_.ReleaseFrame();
}

RValue* CInterpreter::AcquireFrame() {
  if (frames_used_ == static_cast<int32_t>(frames_.size())) frames_.push_back(std::make_unique<Frame>());
  return frames_[frames_used_++]->slots;
}

bool CInterpreter::StackExhausted() const {
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here < stack_base_ && stack_base_ - here > stack_budget_;
}

// The argument slots are built-in variables of the game; the interpreter
// reaches them directly rather than through the world's table.
void CInterpreter::RefreshArgumentIds() {
  const CVariableNames& names = runtime_.names;
  if (names.BuiltInCount() == names_seen_) return;
  names_seen_ = names.BuiltInCount();
  argument0_id_ = names.FindBuiltIn("argument0");
  for (int32_t i = 1; i < kMaxArguments && argument0_id_ >= 0; ++i) {
    if (names.FindBuiltIn("argument" + std::to_string(i)) != argument0_id_ + i) argument0_id_ = -1;
  }
  argument_array_id_ = names.FindBuiltIn("argument");
}

int32_t CInterpreter::Fail(const Context& c, int32_t position, std::string_view words) {
  runtime_.recorder.Record(*c.unit, position, words);
  return kError;
}

// --- Statements ----------------------------------------------------------------

int32_t CInterpreter::Run(Context& c, const RToken& n, RValue& result) {
  switch (n.kind) {
    case node::kBlock: return RunBlock(c, n, result);
    case node::kAssignment: return Assign(c, n);
    case node::kCall: return EvaluateCall(c, n, result);
    case node::kIf: return RunIf(c, n, result);
    case node::kWhile: return RunWhile(c, n, result);
    case node::kDo: return RunDo(c, n, result);
    case node::kFor: return RunFor(c, n, result);
    case node::kRepeat: return RunRepeat(c, n, result);
    case node::kExit: return kExit;
    case node::kBreak: return kBreak;
    case node::kContinue: return kContinue;
    case node::kReturn: return Evaluate(c, n.children[0], result) == kError ? kError : kExit;
    case node::kWith: return RunWith(c, n, result);
    case node::kSwitch: return RunSwitch(c, n, result);
    case node::kCase: return Fail(c, n.position, "Case statement only allowed inside switch statement.");
    case node::kDefault: return Fail(c, n.position, "Default statement only allowed inside switch statement.");
    case node::kVar: return kNormal;
    case node::kGlobalVar:
      for (const RToken& name : n.children) runtime_.globals.DeclareGlobal(name.index);
      return kNormal;
    default: return Fail(c, n.position, "Statement expected.");
  }
}

int32_t CInterpreter::RunBlock(Context& c, const RToken& n, RValue& result) {
  for (const RToken& statement : n.children) {
    if (int32_t code = Run(c, statement, result); code != kNormal) return code;
  }
  return kNormal;
}

// Evaluates a condition; a string is an error with the statement's own words.
int32_t CInterpreter::Condition(Context& c, const RToken& n, const char* string_error, bool& truth) {
  double real = 0;
  if (TryReal(c, n, real)) {
    truth = real >= 0.5;
    return kNormal;
  }
  RValue value;
  if (Evaluate(c, n, value) == kError) return kError;
  if (value.IsString()) return Fail(c, n.position, string_error);
  truth = value.Real() >= 0.5;
  return kNormal;
}

int32_t CInterpreter::RunIf(Context& c, const RToken& n, RValue& result) {
  bool truth = false;
  if (Condition(c, n.children[0], "Expression expected", truth) == kError) return kError;
  if (truth) return Run(c, n.children[1], result);
  return n.children.size() > 2 ? Run(c, n.children[2], result) : kNormal;
}

int32_t CInterpreter::RunWhile(Context& c, const RToken& n, RValue& result) {
  for (;;) {
    bool truth = false;
    if (Condition(c, n.children[0], "Boolean expression expected", truth) == kError) return kError;
    if (!truth) return kNormal;
    int32_t code = Run(c, n.children[1], result);
    if (code == kBreak) return kNormal;
    if (code != kNormal && code != kContinue) return code;
  }
}

int32_t CInterpreter::RunDo(Context& c, const RToken& n, RValue& result) {
  for (;;) {
    int32_t code = Run(c, n.children[0], result);
    if (code == kBreak) return kNormal;
    if (code != kNormal && code != kContinue) return code;
    bool truth = false;
    if (Condition(c, n.children[1], "Boolean expression expected", truth) == kError) return kError;
    if (truth) return kNormal;
  }
}

// The initial and step statements write a scratch result, not the program's.
int32_t CInterpreter::RunFor(Context& c, const RToken& n, RValue& result) {
  RValue scratch;
  if (int32_t code = Run(c, n.children[0], scratch); code != kNormal) return code;
  for (;;) {
    bool truth = false;
    if (Condition(c, n.children[1], "Expression expected", truth) == kError) return kError;
    if (!truth) return kNormal;
    int32_t code = Run(c, n.children[3], result);
    if (code == kBreak) return kNormal;
    if (code != kNormal && code != kContinue) return code;
    if (code = Run(c, n.children[2], scratch); code != kNormal) return code;
  }
}

int32_t CInterpreter::RunRepeat(Context& c, const RToken& n, RValue& result) {
  RValue count;
  if (Evaluate(c, n.children[0], count) == kError) return kError;
  if (count.IsString()) return Fail(c, n.children[0].position, "Repeat count must be a number");
  int64_t times = RoundToInt64(count.Real());
  for (int64_t i = 0; i < times; ++i) {
    int32_t code = Run(c, n.children[1], result);
    if (code == kBreak) return kNormal;
    if (code != kNormal && code != kContinue) return code;
  }
  return kNormal;
}

int32_t CInterpreter::RunSwitch(Context& c, const RToken& n, RValue& result) {
  RValue value;
  if (Evaluate(c, n.children[0], value) == kError) return kError;
  size_t start = 0;
  RValue label;
  for (size_t i = 1; i < n.children.size() && start == 0; ++i) {
    const RToken& statement = n.children[i];
    if (statement.kind == node::kDefault) {
      start = i;
    } else if (statement.kind == node::kCase) {
      if (Evaluate(c, statement.children[0], label) == kError) return kError;
      bool match = value.IsReal() ? label.IsReal() && label.Real() == value.Real()
                                  : label.IsString() && label.Str() == value.Str();
      if (match) start = i;
    }
  }
  if (start == 0) return kNormal;
  for (size_t i = start + 1; i < n.children.size(); ++i) {
    const RToken& statement = n.children[i];
    if (statement.kind == node::kCase || statement.kind == node::kDefault) continue;
    int32_t code = Run(c, statement, result);
    if (code == kBreak) return kNormal;
    if (code != kNormal) return code;
  }
  return kNormal;
}

int32_t CInterpreter::RunAs(Context& c, CInstance* self, CInstance* other, const RToken& body, RValue& result) {
  CInstance* old_self = c.self;
  CInstance* old_other = c.other;
  c.self = self;
  c.other = other;
  int32_t code = Run(c, body, result);
  c.self = old_self;
  c.other = old_other;
  return code;
}

int32_t CInterpreter::RunWith(Context& c, const RToken& n, RValue& result) {
  RValue value;
  if (Evaluate(c, n.children[0], value) == kError) return kError;
  if (value.IsString()) return Fail(c, n.children[0].position, "Object id expected");
  const RToken& body = n.children[1];
  int32_t selector = RoundToInt32(value.Real());
  int32_t code = kNormal;
  switch (selector) {
    case kSelectorSelf: case kSelectorUnqualified: code = RunAs(c, c.self, c.self, body, result); break;
    case kSelectorOther: code = RunAs(c, c.other, c.self, body, result); break;
    case kSelectorAll: code = RunWithEach(c, body, kSelectorAll, result); break;
    case kSelectorNoone: break;
    case kSelectorGlobal: return Fail(c, n.children[0].position, "Cannot use global in with statement.");
    case kSelectorLocal: return Fail(c, n.children[0].position, "Cannot use local in with statement.");
    default:
      if (selector >= kFirstUserVariable) {
        if (CInstance* instance = LiveInstance(selector)) code = RunAs(c, instance, c.self, body, result);
      } else {
        code = RunWithEach(c, body, selector, result);
      }
  }
  return code == kContinue ? kNormal : code;
}

// Every live instance (object kSelectorAll: the whole list) counted now;
// instances created by the body are not visited.
int32_t CInterpreter::RunWithEach(Context& c, const RToken& body, int32_t object, RValue& result) {
  IInstanceList* list = runtime_.instances;
  if (!list) return kNormal;
  bool all = object == kSelectorAll;
  int32_t count = all ? list->Count() : list->ObjectCount(object);
  for (int32_t i = 0; i < count; ++i) {
    CInstance* instance = all ? list->At(i) : list->ObjectAt(object, i);
    if (!IsLive(instance)) continue;
    int32_t code = RunAs(c, instance, c.self, body, result);
    if (code == kBreak) return kNormal;
    if (code != kNormal && code != kContinue) return code;
  }
  return kNormal;
}

// --- Assignment ------------------------------------------------------------------

int32_t CInterpreter::Assign(Context& c, const RToken& n) {
  const RToken& variable = n.children[0];
  Target target;
  if (variable.kind == node::kFixedVariable) {
    target.selector = variable.selector;
    target.id = variable.index;
  } else if (ResolveTarget(c, variable, target) == kError) {
    return kError;
  }
  RValue value;
  double real = 0;
  if (TryReal(c, n.children[1], real)) {
    value.SetReal(real);
  } else if (Evaluate(c, n.children[1], value) == kError) {
    return kError;
  }
  int32_t& hint = variable.hint;
  CVariableList* list = DirectList(c, target.selector, target.id, n.index == tok::kAssign);
  if (n.index == tok::kAssign) {
    if (list) {
      *list->SlotHinted(target.id, target.k, hint) = std::move(value);
      return kNormal;
    }
    if (!Write(c, target.selector, target.id, target.k, hint, value)) {
      return Fail(c, n.position, "Cannot assign to the variable");
    }
    return kNormal;
  }
  // Compound: combine with the current value, in place where it is stored.
  int32_t op = CompoundOperator(n.index);
  RValue current;
  RValue* stored = nullptr;
  if (list) {
    if (list->LookupHinted(target.id, target.k, hint)) stored = list->SlotHinted(target.id, target.k, hint);
  }
  bool found = stored ? true : (!list && Read(c, target.selector, target.id, target.k, hint, current));
  if (!found) {
    if (runtime_.uninitialised == Uninitialised::kNotFound) {
      std::string words = "Unknown variable " + runtime_.names.Name(target.id);
      if (target.k != 0) words += " or array index out of bounds";
      return Fail(c, n.position, words);
    }
    current.Clear();
  }
  if (stored && stored->IsReal() && value.IsReal() && FastRealBinary(op, stored->Real(), value.Real(), real)) {
    stored->SetReal(real);
    return kNormal;
  }
  if (stored && op == tok::kPlus && stored->IsString() && value.IsString()) {
    if (stored->Str().size() + value.Str().size() > kMaxStringLength) return Fail(c, n.position, kStringTooLong);
    stored->MutableStr().append(value.Str());  // no copy of the text built so far
    return kNormal;
  }
  RValue combined;
  if (const char* error = ApplyBinary(op, stored ? *stored : current, value, combined)) {
    return Fail(c, n.position, error);
  }
  if (stored) {
    *stored = std::move(combined);
    return kNormal;
  }
  if (list) {
    *list->SlotHinted(target.id, target.k, hint) = std::move(combined);
    return kNormal;
  }
  if (!Write(c, target.selector, target.id, target.k, hint, combined)) {
    return Fail(c, n.position, "Cannot assign to the variable");
  }
  return kNormal;
}

// --- Expressions -----------------------------------------------------------------

int32_t CInterpreter::Evaluate(Context& c, const RToken& n, RValue& out) {
  switch (n.kind) {
    case node::kConstant: out = n.value; return kNormal;
    case node::kFixedVariable:
    case node::kVariable: return ReadVariable(c, n, out);
    case node::kBinary: {
      double real = 0;
      if (TryReal(c, n, real)) {
        out.SetReal(real);
        return kNormal;
      }
      return EvaluateBinary(c, n, out);
    }
    case node::kCall: return EvaluateCall(c, n, out);
    case node::kUnary: return EvaluateUnary(c, n, out);
    default: return Fail(c, n.position, "(Sub-)expression expected.");
  }
}

int32_t CInterpreter::EvaluateUnary(Context& c, const RToken& n, RValue& out) {
  RValue operand;
  if (Evaluate(c, n.children[0], operand) == kError) return kError;
  if (const char* error = ApplyUnary(n.index, operand, out)) return Fail(c, n.children[0].position, error);
  return kNormal;
}

// Real arithmetic with no values in between: constants, stored reals and
// the fast operators on them. False sends the caller to the general path,
// which evaluates the node again; that is harmless because nothing here has
// an effect (no calls, no writes, no errors recorded).
bool CInterpreter::TryReal(Context& c, const RToken& n, double& out) {
  switch (n.kind) {
    case node::kConstant:
      out = n.value.Real();
      return n.value.IsReal();
    case node::kFixedVariable: return LeafReal(c, n, out);
    case node::kVariable: return TryRealElement(c, n, out);
    case node::kBinary: {
      // Leaves are read here rather than in a call of their own: most
      // operands are constants and plain variables.
      const RToken& l = n.children[0];
      const RToken& r = n.children[1];
      double left = 0;
      double right = 0;
      if (!(IsLeaf(l) ? LeafReal(c, l, left) : TryReal(c, l, left))) return false;
      if (!(IsLeaf(r) ? LeafReal(c, r, right) : TryReal(c, r, right))) return false;
      return FastRealBinary(n.index, left, right, out);
    }
    case node::kUnary: {
      double operand = 0;
      if (!TryReal(c, n.children[0], operand)) return false;
      switch (n.index) {
        case tok::kMinus: out = -operand; return true;
        case tok::kPlus: out = operand; return true;
        case tok::kNot: out = operand < 0.5; return true;
        default: return false;
      }
    }
    default: return false;
  }
}

// A constant or a plain variable holding a real.
bool CInterpreter::LeafReal(Context& c, const RToken& n, double& out) {
  if (n.kind == node::kConstant) {
    out = n.value.Real();
    return n.value.IsReal();
  }
  const RValue* value = PeekStored(c, n.selector, n.index, 0, n.hint);
  if (!value || !value->IsReal()) return false;
  out = value->Real();
  return true;
}

// An array element with a constant selector and real indices in range.
bool CInterpreter::TryRealElement(Context& c, const RToken& n, double& out) {
  const RToken& selector = n.children[0];
  if (selector.kind != node::kConstant || !selector.value.IsReal()) return false;
  double s = selector.value.Real();
  int32_t k = 0;
  for (size_t i = 1; i < n.children.size(); ++i) {
    double index = 0;
    if (!TryReal(c, n.children[i], index)) return false;
    if (!(index > -1 && index < kArrayRowLength)) return false;
    index = RoundSmall(index);
    if (index >= kArrayRowLength) return false;
    k = k * kArrayRowLength + static_cast<int32_t>(index);
  }
  int32_t fixed = s == kSelectorLocal || s == kSelectorUnqualified ? static_cast<int32_t>(s) : RoundToInt32(s);
  const RValue* value = PeekStored(c, fixed, n.index, k, n.hint);
  if (!value || !value->IsReal()) return false;
  out = value->Real();
  return true;
}

// The stored value of a variable where one store holds it directly, or an
// argument slot; null otherwise.
const RValue* CInterpreter::PeekStored(Context& c, int32_t selector, int32_t id, int32_t k, int32_t& hint) {
  if (CVariableList* list = DirectList(c, selector, id, false)) return list->LookupHinted(id, k, hint);
  if (selector == kSelectorUnqualified || selector == kSelectorSelf) return ArgumentSlot(id, k);
  return nullptr;
}

// Both operands are always evaluated: "&&" and "||" do not short-circuit.
int32_t CInterpreter::EvaluateBinary(Context& c, const RToken& n, RValue& out) {
  const RToken& l = n.children[0];
  const RToken& r = n.children[1];
  RValue left_scratch;
  RValue right_scratch;
  const RValue* left = WritesNothing(r) ? Operand(c, l, left_scratch)
                                        : (Evaluate(c, l, left_scratch) == kError ? nullptr : &left_scratch);
  if (!left) return kError;
  const RValue* right = Operand(c, r, right_scratch);
  if (!right) return kError;
  double real = 0;
  if (left->IsReal() && right->IsReal() && FastRealBinary(n.index, left->Real(), right->Real(), real)) {
    out.SetReal(real);
    return kNormal;
  }
  if (const char* error = ApplyBinary(n.index, *left, *right, out)) return Fail(c, r.position, error);
  return kNormal;
}

// The operand's value in place where it is a constant, a stored variable or
// an argument slot, else evaluated into `scratch`; null after an error. The
// pointer is good until the next evaluation.
const RValue* CInterpreter::Operand(Context& c, const RToken& n, RValue& scratch) {
  switch (n.kind) {
    case node::kConstant: return &n.value;
    case node::kFixedVariable: {
      if (CVariableList* list = DirectList(c, n.selector, n.index, false)) {
        if (const RValue* value = list->LookupHinted(n.index, 0, n.hint)) return value;
      } else if (n.selector == kSelectorUnqualified || n.selector == kSelectorSelf) {
        if (RValue* slot = ArgumentSlot(n.index, 0)) return slot;
      }
      break;
    }
    case node::kVariable: {
      Target target;
      if (ResolveTarget(c, n, target) == kError) return nullptr;
      if (CVariableList* list = DirectList(c, target.selector, target.id, false)) {
        if (const RValue* value = list->LookupHinted(target.id, target.k, n.hint)) return value;
      } else if (Read(c, target.selector, target.id, target.k, n.hint, scratch)) {
        return &scratch;
      }
      return NotFound(c, n, n.position, target.k, scratch) == kError ? nullptr : &scratch;
    }
    default: break;
  }
  return Evaluate(c, n, scratch) == kError ? nullptr : &scratch;
}

int32_t CInterpreter::EvaluateCall(Context& c, const RToken& n, RValue& out) {
  if (StackExhausted()) return Fail(c, n.position, kRecursionTooDeep);
  FrameLease frame(AcquireFrame(), frames_used_);
  int32_t count = static_cast<int32_t>(n.children.size());
  for (int32_t i = 0; i < count; ++i) {
    if (Evaluate(c, n.children[i], frame.slots[i]) == kError) return kError;
  }
  int32_t function = n.index;
  if (function >= kExtensionFunctionBase) {
    IExtensionCalls* extensions = runtime_.extensions;
    out.Clear();
    bool ok = extensions && extensions->Call(function - kExtensionFunctionBase, c.self, c.other, frame.slots,
                                             count, out);
    return ok ? kNormal : kError;
  }
  if (function >= kScriptFunctionBase) {
    if (!runtime_.scripts.Exists(function - kScriptFunctionBase)) {
      return Fail(c, n.position, "Trying to execute non-existing script.");
    }
    for (int32_t i = count; i < kMaxArguments; ++i) frame.slots[i].Clear();
    return CallScriptInFrame(function - kScriptFunctionBase, c.self, c.other, frame.slots, out) ? kNormal
                                                                                                : kError;
  }
  out.Clear();
  RFunctionCall call{runtime_, c.self, c.other, function, count, frame.slots, out};
  runtime_.functions.Handler(function)(call);
  return kNormal;
}

// --- Variables -------------------------------------------------------------------

// Selector and element of a variable node: kind 8 holds its selector; kind 7
// evaluates the selector and up to two indices.
int32_t CInterpreter::ResolveTarget(Context& c, const RToken& n, Target& target) {
  target.id = n.index;
  target.k = 0;
  if (n.kind == node::kFixedVariable) {
    target.selector = n.selector;
    return kNormal;
  }
  RValue value;
  const RToken& selector = n.children[0];
  if (selector.kind == node::kConstant && selector.value.IsReal()) {
    target.selector = RoundToInt32(selector.value.Real());
  } else {
    if (Evaluate(c, selector, value) == kError) return kError;
    if (value.IsString()) return Fail(c, selector.position, "Wrong type of variable index");
    target.selector = RoundToInt32(value.Real());
  }
  for (size_t i = 1; i < n.children.size(); ++i) {
    const RToken& index = n.children[i];
    double real = 0;
    if (TryReal(c, index, real)) {
      value.SetReal(real);
    } else if (Evaluate(c, index, value) == kError) {
      return kError;
    }
    if (value.IsString()) return Fail(c, index.position, "Wrong type of array index");
    int32_t k = RoundToInt32(value.Real());
    if (k < 0) return Fail(c, index.position, "Negative array index");
    if (k >= kArrayRowLength) return Fail(c, index.position, "Array index >= 32000");
    target.k = i == 1 ? k : target.k * kArrayRowLength + k;
  }
  return kNormal;
}

int32_t CInterpreter::ReadVariable(Context& c, const RToken& n, RValue& out) {
  Target target;
  if (n.kind == node::kFixedVariable) {
    target.selector = n.selector;
    target.id = n.index;
  } else if (ResolveTarget(c, n, target) == kError) {
    return kError;
  }
  if (CVariableList* list = DirectList(c, target.selector, target.id, false)) {
    if (const RValue* value = list->LookupHinted(target.id, target.k, n.hint)) {
      out = *value;
      return kNormal;
    }
  } else if (Read(c, target.selector, target.id, target.k, n.hint, out)) {
    return kNormal;
  }
  return NotFound(c, n, n.position, target.k, out);
}

int32_t CInterpreter::NotFound(Context& c, const RToken& n, int32_t position, int32_t k, RValue& out) {
  if (runtime_.uninitialised == Uninitialised::kAsZero) {
    out.Clear();
    return kNormal;
  }
  std::string words = "Unknown variable " + runtime_.names.Name(n.index);
  if (k != 0) words += " or array index out of bounds";
  return Fail(c, position, words);
}

// The store behind selectors that name one store directly (local, global,
// self or other for user variables); null for everything else.
CVariableList* CInterpreter::DirectList(Context& c, int32_t selector, int32_t id, bool create) {
  switch (selector) {
    case kSelectorLocal: return create ? &c.local.MakeList() : c.local.List();
    case kSelectorGlobal: return &runtime_.globals.List();
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return &runtime_.globals.List();
      return id >= kFirstStoredVariable ? &c.self->variables : nullptr;
    case kSelectorSelf: return id >= kFirstStoredVariable ? &c.self->variables : nullptr;
    case kSelectorOther: return id >= kFirstStoredVariable ? &c.other->variables : nullptr;
    default: return nullptr;
  }
}

// Reads through any selector (after DirectList declined it).
bool CInterpreter::Read(Context& c, int32_t selector, int32_t id, int32_t k, int32_t& hint, RValue& out) {
  switch (selector) {
    case kSelectorLocal: case kSelectorNoone: return false;
    case kSelectorGlobal: {
      const RValue* value = runtime_.globals.List().LookupHinted(id, k, hint);
      if (value) out = *value;
      return value != nullptr;
    }
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return Read(c, kSelectorGlobal, id, k, hint, out);
      return ReadInstance(*c.self, id, k, hint, out);
    case kSelectorSelf: return ReadInstance(*c.self, id, k, hint, out);
    case kSelectorOther: return ReadInstance(*c.other, id, k, hint, out);
    case kSelectorAll: {
      CInstance* first = FirstLive(kSelectorAll);
      return first && ReadInstance(*first, id, k, hint, out);
    }
    default: {
      CInstance* instance = selector >= kFirstUserVariable ? LiveInstance(selector)
                            : selector >= 0                ? FirstLive(selector)
                                                           : nullptr;
      return instance && ReadInstance(*instance, id, k, hint, out);
    }
  }
}

// Writes through any selector; all and object indices write every live
// instance, the last outcome counting; a missing instance id is no failure.
bool CInterpreter::Write(Context& c, int32_t selector, int32_t id, int32_t k, int32_t& hint, const RValue& value) {
  switch (selector) {
    case kSelectorLocal: *c.local.MakeList().SlotHinted(id, k, hint) = value; return true;
    case kSelectorGlobal: *runtime_.globals.List().SlotHinted(id, k, hint) = value; return true;
    case kSelectorNoone: return false;
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return Write(c, kSelectorGlobal, id, k, hint, value);
      return WriteInstance(*c.self, id, k, hint, value);
    case kSelectorSelf: return WriteInstance(*c.self, id, k, hint, value);
    case kSelectorOther: return WriteInstance(*c.other, id, k, hint, value);
    default: break;
  }
  if (selector >= kFirstUserVariable) {
    CInstance* instance = LiveInstance(selector);
    return !instance || WriteInstance(*instance, id, k, hint, value);
  }
  if (selector < 0 && selector != kSelectorAll) return false;
  IInstanceList* list = runtime_.instances;
  if (!list) return true;
  bool all = selector == kSelectorAll;
  bool ok = true;
  int32_t count = all ? list->Count() : list->ObjectCount(selector);
  for (int32_t i = 0; i < count; ++i) {
    CInstance* instance = all ? list->At(i) : list->ObjectAt(selector, i);
    if (IsLive(instance)) ok = WriteInstance(*instance, id, k, hint, value);
  }
  return ok;
}

bool CInterpreter::ReadInstance(CInstance& instance, int32_t id, int32_t k, int32_t& hint, RValue& out) {
  if (id >= kFirstStoredVariable) {
    const RValue* value = instance.variables.LookupHinted(id, k, hint);
    if (value) out = *value;
    return value != nullptr;
  }
  if (RValue* slot = ArgumentSlot(id, k)) {
    out = *slot;
    return true;
  }
  return runtime_.builtins && runtime_.builtins->Get(instance, id, k, out);
}

bool CInterpreter::WriteInstance(CInstance& instance, int32_t id, int32_t k, int32_t& hint, const RValue& value) {
  if (id >= kFirstStoredVariable) {
    *instance.variables.SlotHinted(id, k, hint) = value;
    return true;
  }
  if (RValue* slot = ArgumentSlot(id, k)) {
    *slot = value;
    return true;
  }
  return runtime_.builtins && runtime_.builtins->Set(instance, id, k, value);
}

// `argument0` .. `argument15` ignore k; `argument[k]` uses slot 0 for k
// outside 0 .. 15.
RValue* CInterpreter::ArgumentSlot(int32_t id, int32_t k) {
  if (argument0_id_ >= 0 && static_cast<uint32_t>(id - argument0_id_) < kMaxArguments) {
    return &arguments_[id - argument0_id_];
  }
  if (id == argument_array_id_ && id >= 0) return &arguments_[k >= 0 && k < kMaxArguments ? k : 0];
  return nullptr;
}

CInstance* CInterpreter::LiveInstance(int32_t id) const {
  CInstance* instance = runtime_.instances ? runtime_.instances->Find(id) : nullptr;
  return IsLive(instance) ? instance : nullptr;
}

CInstance* CInterpreter::FirstLive(int32_t object) const {
  IInstanceList* list = runtime_.instances;
  if (!list) return nullptr;
  bool all = object == kSelectorAll;
  int32_t count = all ? list->Count() : list->ObjectCount(object);
  for (int32_t i = 0; i < count; ++i) {
    CInstance* instance = all ? list->At(i) : list->ObjectAt(object, i);
    if (IsLive(instance)) return instance;
  }
  return nullptr;
}

}  // namespace brixel::code

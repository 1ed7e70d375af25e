// The interpreter's executions, calls and general ways; see Code_Exec.h.
// The functions that run each node, and the rules that choose them, are in
// Code_Exec_Nodes.cpp: they handle the common cases themselves and hand
// everything else to the general ways here, which implement each rule of
// the language once.
#include "code/Code_Exec.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "code/Code_Operator.h"
#include "code/Code_Phase1.h"
#include "code/Code_Runtime.h"

namespace brixel::code {

using namespace completion;

namespace {

bool IsLive(const CInstanceBase* instance) { return instance && !instance->marked; }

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

}  // namespace

CInterpreter::CInterpreter(CRuntime& runtime) : runtime_(runtime) {
  frames_.push_back(std::make_unique<Frame>());
  frame_ = frames_.front().get();
}

// --- Executions ----------------------------------------------------------------

bool CInterpreter::Execute(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result) {
  return RunUnit(self, other, unit, result);
}

bool CInterpreter::RunUnit(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result) {
  CCodeErrorRecorder& recorder = runtime_.recorder;
  recorder.Clear();
  if (!unit.Compiled()) [[unlikely]] {
    recorder.Record(unit, 0, "Internal Error: Executing non-compiled code.");
    return false;
  }
  if (unit.Kind() == CCode::kConstantExpression) [[unlikely]] {
    result = unit.Constant();
    return true;
  }
  if (!self || !other) [[unlikely]] {
    recorder.Record(unit, 0, "Internal Error: Executing code for nil instance.");
    return false;
  }
  DepthScope depth(depth_, stack_base_);
  return RunTree(self, other, unit, result);
}

bool CInterpreter::ExecuteAndReport(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result) {
  if (Execute(self, other, unit, result)) return true;
  std::string message = runtime_.recorder.Message();
  runtime_.recorder.Clear();
  runtime_.ReportAction(message);
  return false;
}

bool CInterpreter::CallScript(int32_t script, CInstanceBase* self, CInstanceBase* other, const RValue* args,
                              int32_t count, RValue& result) {
  Frame* frame = AcquireFrame();
  struct Lease {
    CInterpreter& in;
    ~Lease() { in.ReleaseFrame(); }
  } lease{*this};
  frame->Fill(args, count);
  return CallScriptInFrame(script, self, other, frame, result);
}

bool CInterpreter::CallScriptInFrame(int32_t script, CInstanceBase* self, CInstanceBase* other, Frame* frame,
                                     RValue& result) {
  const CCode* unit = runtime_.scripts.Unit(script);
  if (!unit) {
    // Call nodes and script_execute check first; this is a safe answer only.
    runtime_.recorder.Clear();
    runtime_.recorder.Record(CCode("", CodeSort::kProgram), 0, "Trying to execute non-existing script.");
    result = RValue("ERROR");
    return false;
  }
  return RunScript<Nesting::kOutermost>(*unit, script, self, other, frame, result);
}

CInterpreter::ArgumentScope::ArgumentScope(CInterpreter& interpreter, const RValue* args, int32_t count)
    : interpreter_(interpreter), saved_(interpreter.frame_) {
  Frame* frame = interpreter.AcquireFrame();
  frame->Fill(args, count);
  interpreter.frame_ = frame;
}

CInterpreter::ArgumentScope::~ArgumentScope() {
  interpreter_.frame_ = saved_;
  interpreter_.ReleaseFrame();
}

void CInterpreter::AddFrame() { frames_.push_back(std::make_unique<Frame>()); }

void CInterpreter::Frame::Fill(const RValue* args, int32_t count) {
  for (int32_t i = 0; i < count; ++i) slots[i] = args[i];
  filled = std::max(filled, count);
  ClearFrom(count);
}

void CInterpreter::Frame::ClearFrom(int32_t count) {
  for (int32_t i = count; i < filled; ++i) slots[i].Clear();
  filled = count;
}

int32_t CInterpreter::Stopped(const Context& c, int32_t position) {
  if (runtime_.reporter) runtime_.reporter->Abort();
  return Fail(c, position, "The game was interrupted.");
}

int32_t CInterpreter::Fail(const Context& c, int32_t position, std::string_view words) {
  runtime_.recorder.Record(*c.unit, position, words);
  return kError;
}

// --- Statements ----------------------------------------------------------------

// The statements whose runner is no more than their rule (see
// Nodes::RunnerFor for the others).
int32_t CInterpreter::RunOther(Context& c, const RNode& n) {
  switch (n.kind) {
    case node::kExit: return kExit;
    case node::kBreak: return kBreak;
    case node::kContinue: return kContinue;
    case node::kCase: return Fail(c, n.position, "Case statement only allowed inside switch statement.");
    case node::kDefault: return Fail(c, n.position, "Default statement only allowed inside switch statement.");
    case node::kVar: return kNormal;
    case node::kGlobalVar:
      for (int32_t i = 0; i < n.count; ++i) runtime_.globals.DeclareGlobal(n.Kid(i).index);
      return kNormal;
    default: return Fail(c, n.position, "Statement expected.");
  }
}

int32_t CInterpreter::RunBlock(Context& c, const RNode& n, RValue& result) {
  for (int32_t i = 0; i < n.count; ++i) {
    if (int32_t code = Run(c, n.Kid(i), result); code != kNormal) return code;
  }
  return kNormal;
}

int32_t CInterpreter::Condition(Context& c, const RNode& n, const char* string_error, bool& truth) {
  RValue value;
  RResult r = n.eval(c, n, value);
  if (r.state == RResult::kReal) [[likely]] {
    truth = r.real >= 0.5;
    return kNormal;
  }
  if (r.state == RResult::kFailed) return kError;
  if (value.IsString()) return Fail(c, n.position, string_error);
  truth = value.Real() >= 0.5;
  return kNormal;
}

int32_t CInterpreter::RunDo(Context& c, const RNode& n, RValue& result) {
  const RNode& body = n.Kid(0);
  for (;;) {
    int32_t code = Run(c, body, result);
    if (code == kBreak) return kNormal;
    if (code != kNormal && code != kContinue) return code;
    bool truth = false;
    if (Condition(c, n.Kid(1), "Boolean expression expected", truth) == kError) return kError;
    if (truth) return kNormal;
    if (StopRequested()) return Stopped(c, n.position);
  }
}

int32_t CInterpreter::RunRepeat(Context& c, const RNode& n, RValue& result) {
  RValue count;
  if (Evaluate(c, n.Kid(0), count) == kError) return kError;
  if (count.IsString()) return Fail(c, n.Kid(0).position, "Repeat count must be a number");
  int64_t times = RoundToInt64(count.Real());
  const RNode& body = n.Kid(1);
  for (int64_t i = 0; i < times; ++i) {
    int32_t code = Run(c, body, result);
    if (code == kBreak) return kNormal;
    if (code != kNormal && code != kContinue) return code;
    if (StopRequested()) return Stopped(c, n.position);
  }
  return kNormal;
}

namespace {

// Whether a case label's value matches the switch's: the same real exactly,
// or the same text.
bool Matches(const RValue& value, const RValue& label) {
  return value.IsReal() ? label.IsReal() && label.Real() == value.Real()
                        : label.IsString() && label.Str() == value.Str();
}

}  // namespace

int32_t CInterpreter::RunSwitch(Context& c, const RNode& n, RValue& result) {
  RValue value;
  if (Evaluate(c, n.Kid(0), value) == kError) return kError;
  int32_t start = 0;
  RValue label;
  for (int32_t i = 1; i < n.count && start == 0; ++i) {
    const RNode& statement = n.Kid(i);
    if (statement.kind == node::kDefault) {
      start = i;
    } else if (statement.kind == node::kCase) {
      // A constant label is compared where it is.
      const RNode& expression = statement.Kid(0);
      if (expression.kind == node::kConstant) {
        if (Matches(value, expression.value)) start = i;
        continue;
      }
      if (Evaluate(c, expression, label) == kError) return kError;
      if (Matches(value, label)) start = i;
    }
  }
  if (start == 0) return kNormal;
  for (int32_t i = start + 1; i < n.count; ++i) {
    const RNode& statement = n.Kid(i);
    if (statement.kind == node::kCase || statement.kind == node::kDefault) continue;
    int32_t code = Run(c, statement, result);
    if (code == kBreak) return kNormal;
    if (code != kNormal) return code;
  }
  return kNormal;
}

int32_t CInterpreter::RunAs(Context& c, CInstanceBase* self, CInstanceBase* other, const RNode& body,
                            RValue& result) {
  CInstanceBase* old_self = c.self;
  CInstanceBase* old_other = c.other;
  c.self = self;
  c.other = other;
  int32_t code = Run(c, body, result);
  c.self = old_self;
  c.other = old_other;
  return code;
}

int32_t CInterpreter::RunWith(Context& c, const RNode& n, RValue& result) {
  RValue value;
  if (Evaluate(c, n.Kid(0), value) == kError) return kError;
  if (value.IsString()) return Fail(c, n.Kid(0).position, "Object id expected");
  const RNode& body = n.Kid(1);
  int32_t selector = RoundToInt32(value.Real());
  int32_t code = kNormal;
  switch (selector) {
    case kSelectorSelf: case kSelectorUnqualified: code = RunAs(c, c.self, c.self, body, result); break;
    case kSelectorOther: code = RunAs(c, c.other, c.self, body, result); break;
    case kSelectorAll: code = RunWithEach(c, body, kSelectorAll, result); break;
    case kSelectorNoone: break;
    case kSelectorGlobal: return Fail(c, n.Kid(0).position, "Cannot use global in with statement.");
    case kSelectorLocal: return Fail(c, n.Kid(0).position, "Cannot use local in with statement.");
    default:
      if (selector >= kFirstUserVariable) {
        if (CInstanceBase* instance = LiveInstance(selector)) code = RunAs(c, instance, c.self, body, result);
      } else {
        code = RunWithEach(c, body, selector, result);
      }
  }
  return code == kContinue ? kNormal : code;
}

// Every live instance (object kSelectorAll: the whole list) counted now;
// instances created by the body are not visited.
int32_t CInterpreter::RunWithEach(Context& c, const RNode& body, int32_t object, RValue& result) {
  IInstanceList* list = runtime_.instances;
  if (!list) return kNormal;
  bool all = object == kSelectorAll;
  int32_t count = all ? list->Count() : list->ObjectCount(object);
  CInstanceBase* old_self = c.self;
  CInstanceBase* old_other = c.other;
  int32_t code = kNormal;
  for (int32_t i = 0; i < count; ++i) {
    CInstanceBase* instance = all ? list->At(i) : list->ObjectAt(object, i);
    if (!IsLive(instance)) continue;
    c.self = instance;
    c.other = old_self;
    code = Run(c, body, result);
    if (code == kBreak) {
      code = kNormal;
      break;
    }
    if (code != kNormal && code != kContinue) break;
    code = kNormal;
  }
  c.self = old_self;
  c.other = old_other;
  return code;
}

// --- Assignment ------------------------------------------------------------------

int32_t CInterpreter::Assign(Context& c, const RNode& n) {
  Target target;
  if (ResolveTarget(c, n.Kid(0), target) == kError) return kError;
  RValue value;
  if (Evaluate(c, n.Kid(1), value) == kError) return kError;
  return Store(c, n, target, value);
}

// The rest of assignment `n` once its target is resolved and its value is
// known.
int32_t CInterpreter::Store(Context& c, const RNode& n, const Target& target, RValue& value) {
  const RNode& variable = n.Kid(0);
  bool direct = false;
  if (n.index == tok::kAssign) {
    if (RValue* place = DirectPlace(c, variable, target.selector, target.k, true, direct)) {
      *place = std::move(value);
      return kNormal;
    }
    if (direct || !Write(c, variable, target.selector, target.k, value)) {
      return Fail(c, n.position, "Cannot assign to the variable");
    }
    return kNormal;
  }
  // Compound: combine with the current value, in place where it is stored.
  int32_t op = CompoundOperator(n.index);
  RValue current;
  RValue* stored = DirectPlace(c, variable, target.selector, target.k, false, direct);
  bool found = stored || (!direct && Read(c, variable, target.selector, target.k, current));
  if (!found) {
    if (runtime_.uninitialised == Uninitialised::kNotFound) {
      std::string words = "Unknown variable " + runtime_.names.Name(target.id);
      if (target.k != 0) words += " or array index out of bounds";
      return Fail(c, n.position, words);
    }
    current.Clear();
  }
  const RValue& before = stored ? *stored : current;
  RValue combined;
  double real = 0;
  if (before.IsReal() && value.IsReal() && FastRealBinary(op, before.Real(), value.Real(), real)) {
    if (stored) {
      stored->SetReal(real);
      return kNormal;
    }
    combined.SetReal(real);
  } else if (stored && op == tok::kPlus && stored->IsString() && value.IsString()) {
    if (stored->Str().size() + value.Str().size() > kMaxStringLength) return Fail(c, n.position, kStringTooLong);
    stored->MutableStr().append(value.Str());  // no copy of the text built so far
    return kNormal;
  } else if (const char* error = ApplyBinary(op, before, value, combined)) {
    return Fail(c, n.position, error);
  }
  if (!stored && direct) stored = DirectPlace(c, variable, target.selector, target.k, true, direct);
  if (stored) {
    *stored = std::move(combined);
    return kNormal;
  }
  if (direct || !Write(c, variable, target.selector, target.k, combined)) {
    return Fail(c, n.position, "Cannot assign to the variable");
  }
  return kNormal;
}

// --- Calls -----------------------------------------------------------------------

// The checks that a call from code begins with.
int32_t CInterpreter::CallAllowed(Context& c, const RNode& n) {
  if (StackExhausted()) [[unlikely]] return Fail(c, n.position, kRecursionTooDeep);
  if (StopRequested()) [[unlikely]] return Stopped(c, n.position);
  return kNormal;
}

// Any call: the arguments left to right into a frame, then the extension
// function, the script or the built-in function.
RResult CInterpreter::EvaluateCall(Context& c, const RNode& n, RValue& out) {
  constexpr RResult kFailed{0.0, RResult::kFailed};
  if (CallAllowed(c, n) == kError) return kFailed;
  Frame* frame = AcquireFrame();
  struct Lease {
    CInterpreter& in;
    ~Lease() { in.ReleaseFrame(); }
  } lease{*this};
  const int32_t count = n.count;
  frame->filled = std::max(frame->filled, count);
  for (int32_t i = 0; i < count; ++i) {
    if (Evaluate(c, n.Kid(i), frame->slots[i]) == kError) return kFailed;
  }
  const int32_t function = n.index;
  if (function >= kExtensionFunctionBase) {
    IExtensionCalls* extensions = runtime_.extensions;
    out.Clear();
    bool ok = extensions && extensions->Call(function - kExtensionFunctionBase, c.self, c.other, frame->slots,
                                             count, out);
    return ok ? RResult{0.0, RResult::kValue} : kFailed;
  }
  if (function >= kScriptFunctionBase) {
    const int32_t script = function - kScriptFunctionBase;
    const CCode* unit = runtime_.scripts.Unit(script);
    if (!unit) {
      Fail(c, n.position, "Trying to execute non-existing script.");
      return kFailed;
    }
    frame->ClearFrom(count);
    if (!RunScript<Nesting::kNested>(*unit, script, c.self, c.other, frame, out)) return kFailed;
    return {0.0, RResult::kValue};
  }
  return CallBuiltin(c, n, count, frame->slots, out);
}

// The built-in function of call node `n` with its arguments in place.
RResult CInterpreter::CallBuiltin(Context& c, const RNode& n, int32_t count, const RValue* args, RValue& out) {
  out.Clear();
  RFunctionCall call{runtime_, c.self, c.other, n.index, count, args, out};
  CallSiteScope site(*this, {c.unit, n.position, nullptr});
  runtime_.functions.Handler(n.index)(call);
  return {0.0, RResult::kValue};
}

std::string CInterpreter::CallSiteLocation() const {
  if (call_site_.unit) return CodeLocation(*call_site_.unit, call_site_.position);
  if (call_site_.origin) return "at " + data::OriginText(*call_site_.origin);
  return {};
}

}  // namespace brixel::code

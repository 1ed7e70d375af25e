// The interpreter: runs a compiled CCode by walking its tree.
//
// Statements return completion codes (0 normal, -1 error, -2 exit or return,
// -3 break, -4 continue); a block stops at the first non-zero code. Errors
// are recorded with the failing node's position through the runtime's code
// error recorder, and the first one ends the execution. `return` and every
// function-call statement write the execution's result slot.
//
// Variables are read and written through their instance selector: -7 the
// local store of the execution, -6 global if declared with `globalvar` else
// self, -5 the global store, -4 nobody, -3 all, -2 other, -1 self, object
// indices and instance ids through the world's instance list.
//
// The tree it walks is the unit's prepared form (RProgram), made once when
// the unit is compiled: the nodes of the RToken tree laid out in one array,
// the children of each side by side after it, every name resolved (`var`
// variables and the argument slots to slot numbers), and each node given the
// one function that runs it, chosen by general rules from the node's kind,
// its operator and the kinds of its operands (Code_Exec_Nodes.cpp). An
// expression's function hands a real back in registers and anything else
// through a value of its caller's, so no node is evaluated twice and a call
// or a string in an expression costs no detour.
//
// The sixteen argument slots form a stack of frames: a script call or an
// executed string gets a fresh frame and the caller's comes back after it,
// which is the save-and-restore of the slots without copying them. The
// local stores of the executions under way are one stack of slots too, so
// a script call makes no trip to the heap.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Instance.h"
#include "code/Code_Main.h"
#include "code/Variable_Class.h"
#include "code/Variable_Main.h"

namespace brixel::code {

class CRuntime;

namespace completion {
constexpr int32_t kNormal = 0;
constexpr int32_t kError = -1;
constexpr int32_t kExit = -2;
constexpr int32_t kBreak = -3;
constexpr int32_t kContinue = -4;
}  // namespace completion

inline constexpr const char* kRecursionTooDeep = "Recursion too deep";

struct ExecutionContext;
class CInterpreter;
struct RNode;

// What evaluating an expression node gave: a real in `real` (kReal), a
// value written into the value the caller passed (kValue), or an error that
// has been recorded (kFailed). Sixteen bytes, returned in two registers.
struct RResult {
  static constexpr intptr_t kReal = 0;
  static constexpr intptr_t kValue = 1;
  static constexpr intptr_t kFailed = -1;

  double real;
  intptr_t state;
};

// Evaluates an expression node; `out` receives the value unless it is a real
// handed back in the result. An evaluation may also use `out` as room of its
// own on the way (a node's operands are evaluated into its `out`), so its
// content is meaningful only for kValue.
using NodeEval = RResult (*)(ExecutionContext&, const RNode&, RValue& out);
// Runs a statement node; returns its completion code.
using NodeRun = int32_t (*)(ExecutionContext&, const RNode&, RValue& result);
// Works out a condition: 1 true, 0 false, -1 after an error; a value that
// is no real is an error in `words`, the statement's own.
using NodeTest = int32_t (*)(ExecutionContext&, const RNode&, const char* words);

// How a node's parent reads it: in place, for a real constant, a `var`
// variable without index, an argument slot of self, an arithmetic operator
// ("+", "-", "*", "/") between operands read in place (kArithmetic) and an
// element of a `var` array whose indices are read in place (kElement), up
// to a few levels deep; any other node through its function.
enum class RLeaf : uint8_t { kConstant, kLocal, kArgument, kArithmetic, kElement, kNode };

// One node of a prepared tree. Expression nodes have `eval`, statement nodes
// `run` (a call has both: it is either); conditions also have `test`.
struct RNode {
  NodeEval eval = nullptr;
  NodeRun run = nullptr;
  NodeTest test = nullptr;
  RLeaf leaf = RLeaf::kNode;
  uint8_t depth = 0;     // levels of operands read in place under this node
  int32_t kind = 0;      // the RToken's kind
  int32_t index = 0;     // variable id, function index or operator code
  int32_t selector = 0;  // a variable's fixed selector
  int32_t position = 0;  // in the unit's text, for error messages
  // A variable the local store holds: its slot there; argument0 ..
  // argument15 of self: the argument slot.
  int32_t slot = -1;
  // Variables of a store: where the variable was last found in it (see
  // CVariableList::LookupHinted); only a guess, never trusted.
  mutable int32_t hint = 0;
  int32_t kids = 0;   // the first child lies this many bytes after the node, the others follow it
  int32_t count = 0;  // children
  // Real constants: their value. A `mod` or `div` by a whole constant: the
  // reciprocal of its size, worked out when the unit is prepared.
  double real = 0;
  RValue value;  // constants: their value

  const RNode* Kids() const { return reinterpret_cast<const RNode*>(reinterpret_cast<const char*>(this) + kids); }
  const RNode& Kid(int32_t i) const { return Kids()[i]; }
};

// A compiled unit as the interpreter runs it; nodes[0] is the root.
struct RProgram {
  std::vector<RNode> nodes;
  int32_t local_slots = 0;  // slots of the local store an execution needs
};

// Lays out a compiled tree for running (see above).
std::shared_ptr<const RProgram> PrepareForExecution(const RToken& root, const CVariableNames& names);

// One execution of one code unit: the interpreter, the argument slots of
// the running code, self, other, the unit (for error messages) and the local
// store of its `var` variables.
struct ExecutionContext {
  CInterpreter* interpreter;
  RValue* arguments;  // argument0 .. argument15; they stay for the whole execution
  CInstanceBase* self;
  CInstanceBase* other;
  const CCode* unit;
  CLocalStore local;  // every slot of the unit, missing until written
};

class CInterpreter {
  struct Frame;  // sixteen argument slots

 public:
  static constexpr size_t kDefaultStackBudget = size_t{4} << 20;

  explicit CInterpreter(CRuntime& runtime);

  // Runs the unit with self and other; true unless it ended with an error,
  // whose message the runtime's recorder then holds.
  bool Execute(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result);
  // Execute; a failure goes to the action-error reporter (not fatal) and the
  // recorder is cleared.
  bool ExecuteAndReport(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result);
  // Calls script `script` with up to 16 values in fresh argument slots. On
  // failure the result is "ERROR" and the message is prefixed with the
  // script's name.
  bool CallScript(int32_t script, CInstanceBase* self, CInstanceBase* other, const RValue* args,
                  int32_t count, RValue& result);

  // A variable of an instance as code reads and writes it: the instance's
  // store for user ids, the argument slots or the built-in table for others.
  bool ReadInstanceVariable(CInstanceBase& instance, int32_t id, int32_t k, RValue& out) {
    int32_t hint = 0;
    return ReadInstance(instance, id, k, hint, out);
  }
  bool WriteInstanceVariable(CInstanceBase& instance, int32_t id, int32_t k, const RValue& value) {
    int32_t hint = 0;
    return WriteInstance(instance, id, k, hint, value);
  }

  // The argument slots of the running code (16 values), for reading and
  // writing.
  RValue* Arguments() {
    frame_->filled = kMaxArguments;  // the caller may write any of them
    return frame_->slots;
  }

  // Gives the running code fresh argument slots holding `args` (the rest the
  // real 0) for as long as it lives; the caller's come back afterwards.
  class ArgumentScope {
   public:
    ArgumentScope(CInterpreter& interpreter, const RValue* args, int32_t count);
    ~ArgumentScope();
    ArgumentScope(const ArgumentScope&) = delete;
    ArgumentScope& operator=(const ArgumentScope&) = delete;

   private:
    CInterpreter& interpreter_;
    Frame* saved_;
  };

  // The built-in function being called, for the place that the errors it
  // reports name: its call in code, or the project place of the action
  // that calls it. Set for as long as a CallSiteScope lives.
  struct RCallSite {
    const CCode* unit = nullptr;  // the code holding the call, or none
    int32_t position = 0;         // of the call in the unit's text
    const data::RCodeOrigin* origin = nullptr;  // without a unit: the action's place
  };
  class CallSiteScope {
   public:
    CallSiteScope(CInterpreter& interpreter, RCallSite site)
        : interpreter_(interpreter), saved_(interpreter.call_site_) {
      interpreter.call_site_ = site;
    }
    ~CallSiteScope() { interpreter_.call_site_ = saved_; }
    CallSiteScope(const CallSiteScope&) = delete;
    CallSiteScope& operator=(const CallSiteScope&) = delete;

   private:
    CInterpreter& interpreter_;
    RCallSite saved_;
  };
  // "at FILE:LINE:COLUMN" of the running call, or empty when its place is
  // not known.
  std::string CallSiteLocation() const;

  // How much native stack nested executions may use before a call reports
  // "Recursion too deep".
  void SetStackBudget(size_t bytes) { stack_budget_ = bytes; }
  // A flag that a signal handler may set: once it is non-zero, loops and
  // calls stop and the game ends as after a fatal error, without a message.
  void SetStopFlag(const volatile std::sig_atomic_t* flag) { stop_flag_ = flag ? flag : &kNoStop; }

  // The functions behind RNode::eval and RNode::run, and the rules that
  // choose them (Code_Exec_Nodes.cpp).
  struct Nodes;

 private:
  using Context = ExecutionContext;
  // Where an assignment or a read goes: selector, variable id and element k.
  struct Target {
    int32_t selector = -1;
    int32_t id = 0;
    int32_t k = 0;
  };
  friend class ArgumentScope;
  friend class CallSiteScope;

  // Statements and expressions.
  int32_t Run(Context& c, const RNode& n, RValue& result) { return n.run(c, n, result); }
  int32_t RunBlock(Context& c, const RNode& n, RValue& result);
  int32_t RunDo(Context& c, const RNode& n, RValue& result);
  int32_t RunRepeat(Context& c, const RNode& n, RValue& result);
  int32_t RunSwitch(Context& c, const RNode& n, RValue& result);
  int32_t RunWith(Context& c, const RNode& n, RValue& result);
  int32_t RunWithEach(Context& c, const RNode& body, int32_t object, RValue& result);
  int32_t RunAs(Context& c, CInstanceBase* self, CInstanceBase* other, const RNode& body, RValue& result);
  int32_t RunOther(Context& c, const RNode& n);
  int32_t Assign(Context& c, const RNode& n);
  int32_t Store(Context& c, const RNode& n, const Target& target, RValue& value);
  // The value of an expression node in `out`; the completion code.
  int32_t Evaluate(Context& c, const RNode& n, RValue& out) {
    RResult r = n.eval(c, n, out);
    if (r.state == RResult::kReal) out.SetReal(r.real);
    return r.state == RResult::kFailed ? completion::kError : completion::kNormal;
  }
  // A condition's truth; a string is an error with the statement's own words.
  int32_t Condition(Context& c, const RNode& n, const char* string_error, bool& truth);
  int32_t Fail(const Context& c, int32_t position, std::string_view words);

  // Calls.
  int32_t CallAllowed(Context& c, const RNode& n);
  RResult EvaluateCall(Context& c, const RNode& n, RValue& out);
  RResult CallBuiltin(Context& c, const RNode& n, int32_t count, const RValue* args, RValue& out);

  // Variables.
  int32_t ResolveTarget(Context& c, const RNode& n, Target& target);
  RResult ReadVariable(Context& c, const RNode& n, RValue& out);
  int32_t NotFound(Context& c, int32_t id, int32_t position, int32_t k, RValue& out);
  CVariableList* DirectList(Context& c, int32_t selector, int32_t id);
  RValue* DirectPlace(Context& c, const RNode& n, int32_t selector, int32_t k, bool create, bool& direct);
  bool Read(Context& c, const RNode& n, int32_t selector, int32_t k, RValue& out);
  bool Write(Context& c, const RNode& n, int32_t selector, int32_t k, const RValue& value);
  bool ReadInstance(CInstanceBase& instance, int32_t id, int32_t k, int32_t& hint, RValue& out);
  bool WriteInstance(CInstanceBase& instance, int32_t id, int32_t k, int32_t& hint, const RValue& value);
  RValue* ArgumentSlot(int32_t id, int32_t k);
  CInstanceBase* LiveInstance(int32_t id) const;
  CInstanceBase* FirstLive(int32_t object) const;

  // Argument frames and the native stack.
  struct Frame {
    RValue slots[kMaxArguments];
    int32_t filled = 0;  // slots from here on hold the real 0
    // Puts `count` values into the first slots and the real 0 into the rest.
    void Fill(const RValue* args, int32_t count);
    // After the first `count` slots were written: the real 0 into the rest.
    void ClearFrom(int32_t count);
  };
  Frame* AcquireFrame() {
    if (frames_used_ == static_cast<int32_t>(frames_.size())) AddFrame();
    return frames_[static_cast<size_t>(frames_used_++)].get();
  }
  void AddFrame();
  void ReleaseFrame() { --frames_used_; }
  bool CallScriptInFrame(int32_t script, CInstanceBase* self, CInstanceBase* other, Frame* frame,
                         RValue& result);
  // Whether a script is called by running code or from outside any execution.
  enum class Nesting { kOutermost, kNested };
  template <Nesting kNesting>
  bool RunScript(const CCode& unit, int32_t script, CInstanceBase* self, CInstanceBase* other, Frame* frame,
                 RValue& result);
  bool RunUnit(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result);
  bool RunTree(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result);
  bool StackExhausted() const {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return here < stack_base_ && stack_base_ - here > stack_budget_;
  }
  // Checked on every loop's way back and on every call.
  bool StopRequested() const { return *stop_flag_ != 0; }
  int32_t Stopped(const Context& c, int32_t position);

  CRuntime& runtime_;
  std::vector<std::unique_ptr<Frame>> frames_;  // a frame never moves
  int32_t frames_used_ = 1;
  Frame* frame_;  // the argument slots of the running code
  CLocalStack locals_;  // the local stores of the executions under way
  int32_t depth_ = 0;  // nested executions
  uintptr_t stack_base_ = 0;
  size_t stack_budget_ = kDefaultStackBudget;
  static constexpr std::sig_atomic_t kNoStop = 0;
  const volatile std::sig_atomic_t* stop_flag_ = &kNoStop;
  RCallSite call_site_;
};

}  // namespace brixel::code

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
// The sixteen argument slots form a stack of frames: a script call or an
// executed string gets a fresh frame and the caller's comes back after it,
// which is the save-and-restore of the slots without copying them.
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

// Readies a compiled tree for running: numbers the slots of the local store
// that its variable nodes can reach and chooses each node's shortcut
// functions. Returns the number of local slots.
int32_t PrepareForExecution(RToken& root, const CVariableNames& names);

// One execution of one code unit: self, other, the unit (for error
// messages) and the local store of its `var` variables.
struct ExecutionContext {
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

 private:
  using Context = ExecutionContext;
  struct Target;
  struct Shortcuts;  // the functions behind RToken::real and RToken::run
  friend class ArgumentScope;
  friend class CallSiteScope;

 public:
  struct Preparation;  // chooses them; see PrepareForExecution

 private:

  // Statements and expressions.
  int32_t Run(Context& c, const RToken& n, RValue& result) { return n.run(*this, c, n, result); }
  int32_t RunStatement(Context& c, const RToken& n, RValue& result);
  [[gnu::always_inline]] inline int32_t RunBlock(Context& c, const RToken& n, RValue& result);
  int32_t RunIf(Context& c, const RToken& n, RValue& result);
  int32_t RunDo(Context& c, const RToken& n, RValue& result);
  int32_t RunRepeat(Context& c, const RToken& n, RValue& result);
  int32_t RunSwitch(Context& c, const RToken& n, RValue& result);
  int32_t RunWith(Context& c, const RToken& n, RValue& result);
  int32_t RunWithEach(Context& c, const RToken& body, int32_t object, RValue& result);
  int32_t RunAs(Context& c, CInstanceBase* self, CInstanceBase* other, const RToken& body, RValue& result);
  int32_t Assign(Context& c, const RToken& n);
  // Inlined where it is used: one native frame less per level of nesting,
  // which keeps deep script recursion within the return predictor.
  [[gnu::always_inline]] inline int32_t Evaluate(Context& c, const RToken& n, RValue& out);
  int32_t EvaluateUnary(Context& c, const RToken& n, RValue& out);
  int32_t EvaluateBinary(Context& c, const RToken& n, RValue& out);
  int32_t EvaluateCall(Context& c, const RToken& n, RValue& out);
  // A call of a script from code (its node's function, chosen when the unit
  // was prepared): kArguments is the node's argument count, or -1 for any.
  template <int32_t kArguments>
  int32_t CallScriptNode(Context& c, const RToken& n, RValue& out);
  // A call of a built-in function with kArguments arguments (0-3).
  template <int32_t kArguments>
  int32_t CallBuiltinNode(Context& c, const RToken& n, RValue& out);
  [[gnu::always_inline]] inline int32_t CallBuiltin(Context& c, const RToken& n, int32_t count, const RValue* args,
                                                    RValue& out);
  [[gnu::always_inline]] inline int32_t CallAllowed(Context& c, const RToken& n);
  [[gnu::always_inline]] inline int32_t FillArguments(Context& c, const RToken& n, Frame& frame, int32_t count);
  [[gnu::always_inline]] inline const RValue* Operand(Context& c, const RToken& n, RValue& scratch);
  const RValue* VariableValue(Context& c, const RToken& n, RValue& scratch);
  bool TryReal(Context& c, const RToken& n, double& out) {
    RealOutcome outcome = n.real(*this, c, n);
    out = outcome.value;
    return outcome.ok;
  }
  const RValue* PeekStored(Context& c, const RToken& n, int32_t selector, int32_t k);
  [[gnu::always_inline]] inline int32_t Condition(Context& c, const RToken& n, const char* string_error,
                                                  bool& truth);
  int32_t Fail(const Context& c, int32_t position, std::string_view words);

  // Variables.
  int32_t ResolveTarget(Context& c, const RToken& n, Target& target);
  int32_t ReadVariable(Context& c, const RToken& n, RValue& out);
  int32_t NotFound(Context& c, int32_t id, int32_t position, int32_t k, RValue& out);
  [[gnu::always_inline]] inline CVariableList* DirectList(Context& c, int32_t selector, int32_t id);
  RValue* DirectPlace(Context& c, const RToken& n, int32_t selector, int32_t k, bool create, bool& direct);
  bool Read(Context& c, const RToken& n, int32_t selector, int32_t k, RValue& out);
  bool Write(Context& c, const RToken& n, int32_t selector, int32_t k, const RValue& value);
  bool ReadInstance(CInstanceBase& instance, int32_t id, int32_t k, int32_t& hint, RValue& out);
  bool WriteInstance(CInstanceBase& instance, int32_t id, int32_t k, int32_t& hint, const RValue& value);
  [[gnu::always_inline]] inline RValue* ArgumentSlot(int32_t id, int32_t k);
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
  [[gnu::always_inline]] inline bool RunScript(const CCode& unit, int32_t script, CInstanceBase* self,
                                               CInstanceBase* other, Frame* frame, RValue& result);
  // Execute's work, inlined into the script call.
  [[gnu::always_inline]] inline bool RunUnit(CInstanceBase* self, CInstanceBase* other, const CCode& unit,
                                             RValue& result);
  [[gnu::always_inline]] inline bool RunTree(CInstanceBase* self, CInstanceBase* other, const CCode& unit,
                                             RValue& result);
  bool StackExhausted() const;
  // Checked on every loop's way back and on every call.
  [[gnu::always_inline]] bool StopRequested() const { return *stop_flag_ != 0; }
  int32_t Stopped(const Context& c, int32_t position);

  CRuntime& runtime_;
  std::vector<std::unique_ptr<Frame>> frames_;  // a frame never moves
  int32_t frames_used_ = 1;
  Frame* frame_;  // the argument slots of the running code
  int32_t depth_ = 0;  // nested executions
  uintptr_t stack_base_ = 0;
  size_t stack_budget_ = kDefaultStackBudget;
  static constexpr std::sig_atomic_t kNoStop = 0;
  const volatile std::sig_atomic_t* stop_flag_ = &kNoStop;
  RCallSite call_site_;
};

}  // namespace brixel::code

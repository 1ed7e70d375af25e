// The functions that run the nodes of a prepared tree, and the rules that
// choose one for each node when a unit is prepared (see Code_Exec.h).
//
// The rules are general: a node's function follows from its kind, its
// operator and the kind of each operand, never from a larger shape. Four
// kinds of operand are read in place by the node that uses them, without a
// call: a real constant, a `var` variable, an argument slot (argument0 ..
// argument15 of self) and, for anything else, the operand's own function.
// So `i < n`, `a[j - gap]` or `argument0 * 2` cost one call, and a call, a
// string or a variable of an instance as an operand costs one more, with
// its real handed back in registers. A condition that compares two leaves
// is worked out by its statement, and a for loop that counts a `var`
// variable by a leaf up or down to a leaf tests and steps it itself.
//
// Every function does what the language's rules say for the common case
// (reals, variables that exist) and hands anything else, with what it has
// already evaluated, to the general ways of Code_Exec.cpp and
// Code_Variable.cpp, so that each node is evaluated exactly once and every
// message comes from one place.
#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include "code/Code_Exec.h"
#include "code/Code_Operator.h"
#include "code/Code_Phase1.h"
#include "code/Code_Runtime.h"

namespace brixel::code {

using namespace completion;

namespace {

constexpr RResult kFailed{0.0, RResult::kFailed};
constexpr RResult kInOut{0.0, RResult::kValue};
[[gnu::always_inline]] inline RResult Real(double value) { return {value, RResult::kReal}; }
// A value that was written into `out`: its real handed back, or left there.
[[gnu::always_inline]] inline RResult FromValue(const RValue& out) {
  return out.IsReal() ? Real(out.Real()) : kInOut;
}
// A result into a value of its own.
[[gnu::always_inline]] inline void Settle(RResult r, RValue& value) {
  if (r.state == RResult::kReal) value.SetReal(r.real);
}

// `mod` and `div` of a whole number |l| < 2^31 by a whole number 1 <= |r| <
// 2^22, with exactly the result of FastRealBinary: for such operands the
// quotient there is the exact truncated one, and so is this one. A
// multiplication by 1 / |r| stands in for the division, which is slow and
// lies on the critical path of any loop that carries the value.
[[gnu::always_inline]] inline bool WholeDivisor(double r) {
  const double ra = std::fabs(r);
  return ra >= 1 && ra < 4194304.0 && static_cast<double>(static_cast<int64_t>(ra)) == ra;
}

// The part after the divisor passed WholeDivisor. The quotient: l / |r| is
// k + m / |r| with k whole and m in 0 .. |r| - 1 (for l > 0), and l * (1 /
// |r|) lies within 2^-20 / |r| of it. Moving that towards zero by b = (1 - 1
// / |r|) / 2 and rounding to the nearest whole number (adding and taking
// away 1.5 * 2^52) gives k: the moved value lies in (k - 1/2, k + 1/2), at
// least 1 / (2 |r|) from either end. The remainder l - k |r| is then exact,
// since every term is a whole number below 2^53; the corrections after it
// are a guard that never fires. False for other dividends (and for l = 0,
// whose sign FastRealBinary keeps). `inverse` is 1 / |r|.
template <int32_t Op>
[[gnu::always_inline]] inline bool WholeQuotientWith(double l, double r, double inverse, double& out) {
  if (!(l > -2147483648.0 && l < 2147483648.0)) return false;
  const auto li = static_cast<int64_t>(l);
  if (static_cast<double>(li) != l || li == 0) return false;
  constexpr double kShift = 6755399441055744.0;
  const double ra = std::fabs(r);
  const double towards_zero = 0.5 - 0.5 * inverse;
  double q = 0;
  double rem = 0;
  if (l > 0) {
    q = ((l * inverse - towards_zero) + kShift) - kShift;
    rem = l - q * ra;
    if (rem < 0) [[unlikely]] rem += ra, q -= 1;
    else if (rem >= ra) [[unlikely]] rem -= ra, q += 1;
  } else {
    q = ((l * inverse + towards_zero) + kShift) - kShift;
    rem = l - q * ra;
    if (rem > 0) [[unlikely]] rem -= ra, q += 1;
    else if (rem <= -ra) [[unlikely]] rem += ra, q -= 1;
  }
  if constexpr (Op == tok::kMod) {
    out = rem;  // never -0: l is not 0, and x - x is +0
  } else {
    out = r < 0 ? 0.0 - q : q;  // a zero quotient stays +0
  }
  return true;
}

// One array index as a whole number in 0 .. 31999 (rounded, ties to even).
// Adding 1.5 * 2^52 rounds a value below 2^51 in size to a whole number and
// leaves the sum's bits those of 1.5 * 2^52 plus that number. Any other
// value (a larger one, an infinity, NaN) gives bits that differ by far more
// than 32000, so one unsigned comparison of the difference checks the range.
[[gnu::always_inline]] inline bool IndexInRange(double value, int32_t& out) {
  constexpr double kShift = 6755399441055744.0;
  const uint64_t offset = std::bit_cast<uint64_t>(value + kShift) - std::bit_cast<uint64_t>(kShift);
  out = static_cast<int32_t>(offset);
  return offset < static_cast<uint64_t>(kArrayRowLength);
}

constexpr char kExpressionWords[] = "Expression expected";
constexpr char kBooleanWords[] = "Boolean expression expected";

}  // namespace

struct CInterpreter::Nodes {
  using Leaf = RLeaf;

  // How a node reads one of its operands, known when the unit is prepared:
  // in place (the operand's leaf is not kNode), or through the operand's
  // function. A node whose operands are all read in place calls nothing on
  // its common way, and hands anything else to a general function.
  enum class Way : uint8_t { kPlace, kNode };
  static constexpr Way WayOf(const RNode& n) { return n.leaf == Leaf::kNode ? Way::kNode : Way::kPlace; }

  // --- Operands ------------------------------------------------------------------

  // How many levels of operands a node reads in place at most (see RLeaf).
  static constexpr int kInPlaceDepth = 2;

  [[gnu::always_inline]] static RResult LocalReal(Context& c, const RNode& n) {
    double value = 0;
    return c.local.PlainReal(n.slot, value) ? Real(value) : kInOut;
  }
  [[gnu::always_inline]] static RResult ArgumentReal(Context& c, const RNode& n) {
    const RValue& slot = c.arguments[n.slot];
    return slot.IsReal() ? Real(slot.Real()) : kInOut;
  }

  // A node that its parent reads in place, worked out right there: its
  // real, or kValue (and nothing written) when it gives none that way (a
  // string, a missing variable or element, an index out of range, division
  // by 0, or no node to read in place); the parent then evaluates it
  // through its function, which reads it again and says why. Reading in
  // place has no effects. kDepth levels are left; a node's preparation saw
  // to it that it needs no more.
  template <int kDepth = kInPlaceDepth>
  [[gnu::always_inline]] static RResult Place(Context& c, const RNode& n) {
    const Leaf leaf = n.leaf;
    if (leaf == Leaf::kLocal) return LocalReal(c, n);
    if (leaf == Leaf::kConstant) return Real(n.real);
    if constexpr (kDepth > 0) {
      if (leaf == Leaf::kArithmetic) {
        const RNode* kids = n.Kids();
        RResult a = Place<kDepth - 1>(c, kids[0]);
        if (a.state != RResult::kReal) [[unlikely]] return kInOut;
        RResult b = Place<kDepth - 1>(c, kids[1]);
        if (b.state != RResult::kReal) [[unlikely]] return kInOut;
        const int32_t op = n.index;
        if (op == tok::kPlus) return Real(a.real + b.real);
        if (op == tok::kMinus) return Real(a.real - b.real);
        if (op == tok::kMultiply) return Real(a.real * b.real);
        return b.real != 0 ? Real(a.real / b.real) : kInOut;
      }
      if (leaf == Leaf::kElement) {
        const RNode* kids = n.Kids();
        int32_t row = 0;
        int32_t column = 0;
        RResult first = Place<kDepth - 1>(c, kids[1]);
        if (first.state != RResult::kReal) [[unlikely]] return kInOut;
        if (n.count == 2) {
          if (!IndexInRange(first.real, column)) [[unlikely]] return kInOut;
        } else {
          RResult second = Place<kDepth - 1>(c, kids[2]);
          if (second.state != RResult::kReal || !IndexInRange(first.real, row) ||
              !IndexInRange(second.real, column)) [[unlikely]] {
            return kInOut;
          }
        }
        const RValue* value = c.local.RealElement(n.slot, row, column);
        return value ? Real(value->Real()) : kInOut;
      }
    }
    if (leaf == Leaf::kArgument) return ArgumentReal(c, n);
    return kInOut;
  }

  // The operand's value: its real in the result, or written into `scratch`.
  template <Way W>
  [[gnu::always_inline]] static RResult Fetch(Context& c, const RNode& n, RValue& scratch) {
    if constexpr (W == Way::kPlace) {
      RResult r = Place(c, n);
      if (r.state == RResult::kReal) [[likely]] return r;
    }
    return n.eval(c, n, scratch);
  }
  // The same with the way read from the node.
  [[gnu::always_inline]] static RResult Operand(Context& c, const RNode& n, RValue& scratch) {
    if (n.leaf != Leaf::kNode) {
      RResult r = Place(c, n);
      if (r.state == RResult::kReal) [[likely]] return r;
    }
    return n.eval(c, n, scratch);
  }

  // --- Constants and variables ------------------------------------------------

  static RResult Constant(Context&, const RNode& n, RValue& out) {
    if (n.value.IsReal()) return Real(n.real);
    out = n.value;
    return kInOut;
  }

  // A missing variable: the real 0 when the game says so, else an error.
  [[gnu::noinline]] static RResult Missing(Context& c, const RNode& n, int32_t k, RValue& out) {
    return c.interpreter->NotFound(c, n.index, n.position, k, out) == kError ? kFailed : kInOut;
  }

  // A `var` variable without index.
  static RResult Local(Context& c, const RNode& n, RValue& out) {
    double value = 0;
    if (c.local.PlainReal(n.slot, value)) [[likely]] return Real(value);
    if (const RValue* stored = c.local.Lookup(n.slot, 0)) {
      out = *stored;
      return kInOut;
    }
    return Missing(c, n, 0, out);
  }

  // argument0 .. argument15 of self: always there.
  static RResult Argument(Context& c, const RNode& n, RValue& out) {
    const RValue& slot = c.arguments[n.slot];
    if (slot.IsReal()) return Real(slot.Real());
    out = slot;
    return kInOut;
  }

  // A built-in variable of self without index (not an argument slot).
  static RResult BuiltIn(Context& c, const RNode& n, RValue& out) {
    IBuiltinVariables* builtins = c.interpreter->runtime_.builtins;
    if (builtins && builtins->Get(*c.self, n.index, 0, out)) return FromValue(out);
    return Missing(c, n, 0, out);
  }

  // The store a user variable with a fixed selector lives in (see
  // CInterpreter::DirectList): self, other, global, or global when declared
  // with `globalvar` else self.
  template <int32_t kSelector>
  [[gnu::always_inline]] static CVariableList& StoreOf(Context& c, int32_t id) {
    if constexpr (kSelector == kSelectorSelf) {
      return c.self->variables;
    } else if constexpr (kSelector == kSelectorOther) {
      return c.other->variables;
    } else if constexpr (kSelector == kSelectorGlobal) {
      return c.interpreter->runtime_.globals.List();
    } else {
      static_assert(kSelector == kSelectorUnqualified);
      CGlobalStore& globals = c.interpreter->runtime_.globals;
      return globals.IsDeclaredGlobal(id) ? globals.List() : c.self->variables;
    }
  }

  // A value found in a store: its real handed back, or copied into `out`.
  [[gnu::always_inline]] static RResult Found(const RValue& value, RValue& out) {
    if (value.IsReal()) return Real(value.Real());
    out = value;
    return kInOut;
  }

  // A user variable of a store that its fixed selector names, without index.
  template <int32_t kSelector>
  static RResult Stored(Context& c, const RNode& n, RValue& out) {
    const RValue* value = StoreOf<kSelector>(c, n.index).LookupHinted(n.index, 0, n.hint);
    if (value) [[likely]] return Found(*value, out);
    return Missing(c, n, 0, out);
  }

  // Any other variable: the general way.
  static RResult Variable(Context& c, const RNode& n, RValue& out) { return c.interpreter->ReadVariable(c, n, out); }

  // --- Array indices -------------------------------------------------------------

  // The index that `index` gives, checked as the general way checks it;
  // false after an error.
  template <Way W>
  [[gnu::always_inline]] static bool IndexOf(Context& c, const RNode& index, int32_t& out) {
    RValue scratch;
    RResult r = Fetch<W>(c, index, scratch);
    if (r.state == RResult::kReal && IndexInRange(r.real, out)) [[likely]] return true;
    return IndexChecked(c, index, r, scratch, out);
  }
  [[gnu::noinline]] static bool IndexChecked(Context& c, const RNode& index, RResult r, RValue& value,
                                             int32_t& out) {
    if (r.state == RResult::kFailed) return false;
    Settle(r, value);
    const char* error = nullptr;
    if (value.IsString()) {
      error = "Wrong type of array index";
    } else {
      out = RoundToInt32(value.Real());
      if (out < 0) error = "Negative array index";
      if (out >= kArrayRowLength) error = "Array index >= 32000";
    }
    if (error) c.interpreter->Fail(c, index.position, error);
    return !error;
  }

  // Row and column of a variable node's one or two indices (I, J: how they
  // are read).
  template <Way I, Way J>
  [[gnu::always_inline]] static bool Position(Context& c, const RNode& n, int32_t& row, int32_t& column) {
    if (n.count == 2) {
      row = 0;
      return IndexOf<I>(c, n.Kid(1), column);
    }
    return IndexOf<I>(c, n.Kid(1), row) && IndexOf<J>(c, n.Kid(2), column);
  }

  // An element of a `var` array.
  template <Way I, Way J>
  static RResult LocalElement(Context& c, const RNode& n, RValue& out) {
    int32_t row = 0;
    int32_t column = 0;
    if (!Position<I, J>(c, n, row, column)) return kFailed;
    if (const RValue* value = c.local.Lookup(n.slot, row, column)) [[likely]] return Found(*value, out);
    return Missing(c, n, row * kArrayRowLength + column, out);
  }

  // An element of a user array in a store that its fixed selector names.
  template <int32_t kSelector, Way I, Way J>
  static RResult StoredElement(Context& c, const RNode& n, RValue& out) {
    int32_t row = 0;
    int32_t column = 0;
    if (!Position<I, J>(c, n, row, column)) return kFailed;
    const int32_t k = row * kArrayRowLength + column;
    const RValue* value = StoreOf<kSelector>(c, n.index).LookupHinted(n.index, k, n.hint);
    if (value) [[likely]] return Found(*value, out);
    return Missing(c, n, k, out);
  }

  // --- Operators -----------------------------------------------------------------

  template <int32_t Op>
  [[gnu::always_inline]] static bool Apply(double l, double r, double& out) {
    return FastRealBinary(Op, l, r, out);
  }

  // A binary operator with a fast form on reals (Op), its operands read the
  // ways L and R. Both operands are always evaluated, left first; they use
  // `out` as their room, since the operator's own value comes last.
  template <int32_t Op, Way L, Way R>
  static RResult Binary(Context& c, const RNode& n, RValue& out) {
    const RNode* kids = n.Kids();
    if constexpr (L == Way::kPlace && R == Way::kPlace) {
      // Reading in place has no effects: anything but two reals is read
      // again the general way.
      RResult a = Place(c, kids[0]);
      RResult b = Place(c, kids[1]);
      double value = 0;
      if (a.state == RResult::kReal && b.state == RResult::kReal && Apply<Op>(a.real, b.real, value)) [[likely]] {
        return Real(value);
      }
      return BinaryGeneral(c, n, out);
    } else {
      RResult a = Fetch<L>(c, kids[0], out);
      if (a.state != RResult::kReal) [[unlikely]] return LeftNotReal(c, n, a, out);
      RResult b = Fetch<R>(c, kids[1], out);
      double value = 0;
      if (b.state == RResult::kReal && Apply<Op>(a.real, b.real, value)) [[likely]] return Real(value);
      return RightNotReal(c, n, a.real, b, out);
    }
  }

  // Any binary operator, through the node's operator code.
  static RResult BinaryAny(Context& c, const RNode& n, RValue& out) {
    RResult a = Operand(c, n.Kid(0), out);
    if (a.state != RResult::kReal) [[unlikely]] return LeftNotReal(c, n, a, out);
    RResult b = Operand(c, n.Kid(1), out);
    double value = 0;
    if (b.state == RResult::kReal && FastRealBinary(n.index, a.real, b.real, value)) return Real(value);
    return RightNotReal(c, n, a.real, b, out);
  }

  // Both operands evaluated the general way.
  [[gnu::noinline]] static RResult BinaryGeneral(Context& c, const RNode& n, RValue& out) {
    return LeftNotReal(c, n, n.Kid(0).eval(c, n.Kid(0), out), out);
  }
  // The left operand gave no real (or failed): its value is moved out of
  // `out` before the right operand is evaluated.
  [[gnu::noinline]] static RResult LeftNotReal(Context& c, const RNode& n, RResult a, RValue& out) {
    if (a.state == RResult::kFailed) return a;
    RValue left;
    if (a.state == RResult::kReal) {
      left.SetReal(a.real);
    } else {
      left = std::move(out);
    }
    RValue right;
    RResult b = n.Kid(1).eval(c, n.Kid(1), right);
    if (b.state == RResult::kFailed) return b;
    Settle(b, right);
    return Combine(c, n, left, right, out);
  }
  // The left operand was a real; the right one gave no real, failed, or the
  // operator has no fast form for the two.
  [[gnu::noinline]] static RResult RightNotReal(Context& c, const RNode& n, double a, RResult b, RValue& out) {
    if (b.state == RResult::kFailed) return b;
    RValue left(a);
    RValue right;
    if (b.state == RResult::kReal) {
      right.SetReal(b.real);
    } else {
      right = std::move(out);
    }
    return Combine(c, n, left, right, out);
  }
  // What the fast forms leave: strings, mixed kinds, division by 0, the bit
  // operators. An error is reported at the right operand.
  static RResult Combine(Context& c, const RNode& n, const RValue& left, const RValue& right, RValue& out) {
    if (const char* error = ApplyBinary(n.index, left, right, out)) {
      c.interpreter->Fail(c, n.Kid(1).position, error);
      return kFailed;
    }
    return FromValue(out);
  }

  // `mod` or `div` by a constant that WholeDivisor accepted when the unit
  // was prepared, which left the constant's reciprocal in the node's real.
  template <int32_t Op, Way L>
  static RResult ByWholeConstant(Context& c, const RNode& n, RValue& out) {
    const RNode* kids = n.Kids();
    if constexpr (L == Way::kPlace) {
      RResult a = Place(c, kids[0]);
      const double r = kids[1].real;
      double value = 0;
      if (a.state == RResult::kReal &&
          (WholeQuotientWith<Op>(a.real, r, n.real, value) || FastRealBinary(Op, a.real, r, value))) [[likely]] {
        return Real(value);
      }
      return BinaryGeneral(c, n, out);
    } else {
      RResult a = kids[0].eval(c, kids[0], out);
      const double r = kids[1].real;
      double value = 0;
      if (a.state == RResult::kReal &&
          (WholeQuotientWith<Op>(a.real, r, n.real, value) || FastRealBinary(Op, a.real, r, value))) [[likely]] {
        return Real(value);
      }
      return LeftNotReal(c, n, a, out);
    }
  }

  static RResult Unary(Context& c, const RNode& n, RValue& out) {
    const RNode& operand = n.Kid(0);
    RResult a = Operand(c, operand, out);
    if (a.state == RResult::kReal) [[likely]] {
      switch (n.index) {
        case tok::kMinus: return Real(-a.real);
        case tok::kPlus: return a;
        case tok::kNot: return Real(a.real < 0.5 ? 1.0 : 0.0);
        default: break;
      }
    }
    return UnaryGeneral(c, n, a, out);
  }
  [[gnu::noinline]] static RResult UnaryGeneral(Context& c, const RNode& n, RResult a, RValue& out) {
    if (a.state == RResult::kFailed) return a;
    RValue value;
    if (a.state == RResult::kReal) {
      value.SetReal(a.real);
    } else {
      value = std::move(out);
    }
    if (const char* error = ApplyUnary(n.index, value, out)) {
      c.interpreter->Fail(c, n.Kid(0).position, error);
      return kFailed;
    }
    return FromValue(out);
  }

  static RResult NotAnExpression(Context& c, const RNode& n, RValue&) {
    c.interpreter->Fail(c, n.position, "(Sub-)expression expected.");
    return kFailed;
  }

  // --- Calls ---------------------------------------------------------------------

  // A value into a slot of its own (an argument).
  [[gnu::always_inline]] static bool EvaluateInto(Context& c, const RNode& n, RValue& slot) {
    RResult r = Operand(c, n, slot);
    if (r.state == RResult::kReal) [[likely]] {
      slot.SetReal(r.real);
      return true;
    }
    return r.state != RResult::kFailed;
  }

  // A call that the stack or a stop request refuses.
  [[gnu::noinline]] static RResult Refused(Context& c, const RNode& n) {
    c.interpreter->CallAllowed(c, n);
    return kFailed;
  }

  // A script called from code, with kArguments arguments (-1: any number).
  // The arguments are evaluated straight into the callee's frame.
  template <int32_t kArguments>
  static RResult ScriptCall(Context& c, const RNode& n, RValue& out) {
    CInterpreter& in = *c.interpreter;
    if (in.StackExhausted() || in.StopRequested()) [[unlikely]] return Refused(c, n);
    Frame* frame = in.AcquireFrame();
    struct Lease {
      CInterpreter& in;
      ~Lease() { in.ReleaseFrame(); }
    } lease{in};
    const int32_t count = kArguments >= 0 ? kArguments : n.count;
    if (frame->filled < count) frame->filled = count;
    for (int32_t i = 0; i < count; ++i) {
      if (!EvaluateInto(c, n.Kid(i), frame->slots[i])) [[unlikely]] return kFailed;
    }
    const int32_t script = n.index - kScriptFunctionBase;
    const CCode* unit = in.runtime_.scripts.Unit(script);
    if (!unit) [[unlikely]] {
      in.Fail(c, n.position, "Trying to execute non-existing script.");
      return kFailed;
    }
    if (frame->filled > count) frame->ClearFrom(count);
    return Enter(c, *unit, script, frame, out);
  }

  // The script's unit run with `frame` as its argument slots, from code
  // under way (so with self and other that are there). On failure the
  // result is "ERROR" and the message names the script.
  [[gnu::always_inline]] static RResult Enter(Context& c, const CCode& unit, int32_t script, Frame* frame,
                                              RValue& out) {
    CInterpreter& in = *c.interpreter;
    if (!unit.Compiled() || unit.Kind() != CCode::kProgram) [[unlikely]] {
      return in.RunScript<Nesting::kNested>(unit, script, c.self, c.other, frame, out) ? FromValue(out) : kFailed;
    }
    struct Swap {
      Frame*& current;
      Frame* saved;
      ~Swap() { current = saved; }
    } swap{in.frame_, in.frame_};
    in.frame_ = frame;
    out.Clear();
    in.runtime_.recorder.Clear();
    if (Tree(in, c.self, c.other, unit, out)) [[likely]] return FromValue(out);
    out = RValue("ERROR");
    in.runtime_.recorder.PrefixScript(in.runtime_.scripts.Name(script));
    return kFailed;
  }

  // A compiled unit that is no constant, with self and other.
  [[gnu::always_inline]] static bool Tree(CInterpreter& in, CInstanceBase* self, CInstanceBase* other,
                                          const CCode& unit, RValue& result) {
    const RProgram& program = *unit.Program();
    ExecutionContext c{&in, in.frame_->slots, self, other, &unit, CLocalStore(in.locals_, program.local_slots)};
    const RNode& root = program.nodes.front();
    int32_t code = kNormal;
    try {
      if (unit.IsExpression()) {
        code = in.Evaluate(c, root, result);
      } else if (root.kind == node::kBlock) [[likely]] {
        code = Statements(c, root, result);
      } else if (root.kind != node::kEmptyProgram) {
        code = in.Fail(c, root.position, "This is not a program.");
      }
    } catch (const std::bad_alloc&) {
      in.runtime_.memory_reserve.Release();  // room to compose the message
      code = in.Fail(c, root.position, "Out of memory.");
    } catch (const std::length_error&) {
      code = in.Fail(c, root.position, kStringTooLong);
    }
    return code != kError;
  }

  // A built-in function with kArguments arguments (0 to 3), evaluated into
  // values of the call's own.
  template <int32_t kArguments>
  static RResult BuiltinCall(Context& c, const RNode& n, RValue& out) {
    CInterpreter& in = *c.interpreter;
    if (in.StackExhausted() || in.StopRequested()) [[unlikely]] return Refused(c, n);
    RValue args[kArguments > 0 ? kArguments : 1];
    for (int32_t i = 0; i < kArguments; ++i) {
      if (!EvaluateInto(c, n.Kid(i), args[i])) [[unlikely]] return kFailed;
    }
    out.Clear();
    RFunctionCall call{in.runtime_, c.self, c.other, n.index, kArguments, args, out};
    CallSiteScope site(in, {c.unit, n.position, nullptr});
    in.runtime_.functions.Handler(n.index)(call);
    return FromValue(out);
  }

  // Any other call (an extension function, a built-in one with more
  // arguments): the general way.
  static RResult Call(Context& c, const RNode& n, RValue& out) {
    RResult r = c.interpreter->EvaluateCall(c, n, out);
    return r.state == RResult::kFailed ? r : FromValue(out);
  }

  // --- Statements ----------------------------------------------------------------

  // A call as a statement: its value goes into the result slot.
  static int32_t CallStatement(Context& c, const RNode& n, RValue& result) {
    return n.eval(c, n, result).state == RResult::kFailed ? kError : kNormal;
  }

  static int32_t Block(Context& c, const RNode& n, RValue& result) { return Statements(c, n, result); }
  // The statements of block `n` in turn, up to the first that does not
  // complete normally.
  [[gnu::always_inline]] static int32_t Statements(Context& c, const RNode& n, RValue& result) {
    const RNode* statement = n.Kids();
    const RNode* end = statement + n.count;
    for (; statement != end; ++statement) {
      if (int32_t code = statement->run(c, *statement, result); code != kNormal) return code;
    }
    return kNormal;
  }
  // A statement that a loop runs: a block's statements are run right
  // there, one call less per round.
  [[gnu::always_inline]] static int32_t Body(Context& c, const RNode& body, RValue& result) {
    if (body.run == &Block) return Statements(c, body, result);
    return body.run(c, body, result);
  }

  static int32_t Return(Context& c, const RNode& n, RValue& result) {
    RResult r = Operand(c, n.Kid(0), result);
    if (r.state == RResult::kReal) [[likely]] {
      result.SetReal(r.real);
      return kExit;
    }
    return r.state == RResult::kFailed ? kError : kExit;
  }

  // A condition's truth: 1, 0, or kError after an error (a value that is
  // no real is one, in the statement's own words). Conditions that compare
  // have a function of their own (Compare); any other is evaluated.
  [[gnu::always_inline]] static int32_t Truth(Context& c, const RNode& test, const char* words) {
    if (test.test) return test.test(c, test, words);
    RValue value;
    RResult r = Operand(c, test, value);
    if (r.state == RResult::kReal) [[likely]] return r.real >= 0.5 ? 1 : 0;
    return TruthOf(c, test, r, value, words);
  }
  [[gnu::noinline]] static int32_t TruthOf(Context& c, const RNode& test, RResult r, const RValue& value,
                                           const char* words) {
    if (r.state == RResult::kFailed) return kError;
    if (r.state == RResult::kReal) return r.real >= 0.5 ? 1 : 0;
    if (value.IsString()) return c.interpreter->Fail(c, test.position, words);
    return value.Real() >= 0.5 ? 1 : 0;
  }

  // A comparison as a condition (Op, with operands read the ways L and R):
  // the truth without the real 0 or 1 in between.
  template <int32_t Op, Way L, Way R>
  static int32_t Compare(Context& c, const RNode& n, const char* words) {
    RValue value;
    RResult outcome = Binary<Op, L, R>(c, n, value);
    if (outcome.state == RResult::kReal) [[likely]] return outcome.real >= 0.5 ? 1 : 0;
    return TruthOf(c, n, outcome, value, words);
  }

  // A condition that compares two operands read in place (kOp, which the
  // unit's preparation checked) is worked out in its statement; any other
  // (kOp 0) through Truth. Anything but two reals takes Truth too, which
  // reads the operands again.
  template <int32_t kOp>
  [[gnu::always_inline]] static int32_t Test(Context& c, const RNode& test, const char* words) {
    if constexpr (kOp != 0) {
      const RNode* kids = test.Kids();
      RResult a = Place(c, kids[0]);
      RResult b = Place(c, kids[1]);
      double value = 0;
      if (a.state == RResult::kReal && b.state == RResult::kReal) [[likely]] {
        Apply<kOp>(a.real, b.real, value);
        return value >= 0.5 ? 1 : 0;
      }
    }
    return Truth(c, test, words);
  }

  template <int32_t kOp, bool kElse>
  static int32_t If(Context& c, const RNode& n, RValue& result) {
    const int32_t truth = Test<kOp>(c, n.Kid(0), kExpressionWords);
    if (truth > 0) {
      const RNode& then = n.Kid(1);
      return then.run(c, then, result);
    }
    if (truth < 0) return kError;
    if constexpr (kElse) {
      const RNode& otherwise = n.Kid(2);
      return otherwise.run(c, otherwise, result);
    }
    return kNormal;
  }

  template <int32_t kOp>
  static int32_t While(Context& c, const RNode& n, RValue& result) {
    const RNode& test = n.Kid(0);
    const RNode& body = n.Kid(1);
    for (;;) {
      const int32_t truth = Test<kOp>(c, test, kBooleanWords);
      if (truth <= 0) return truth < 0 ? kError : kNormal;
      int32_t code = Body(c, body, result);
      if (code == kBreak) return kNormal;
      if (code != kNormal && code != kContinue) return code;
      if (c.interpreter->StopRequested()) return c.interpreter->Stopped(c, n.position);
    }
  }

  // The initial and step statements write a scratch result, not the program's.
  template <int32_t kOp>
  static int32_t For(Context& c, const RNode& n, RValue& result) {
    const RNode& start = n.Kid(0);
    const RNode& test = n.Kid(1);
    const RNode& step = n.Kid(2);
    const RNode& body = n.Kid(3);
    RValue scratch;
    if (int32_t code = start.run(c, start, scratch); code != kNormal) return code;
    for (;;) {
      const int32_t truth = Test<kOp>(c, test, kExpressionWords);
      if (truth <= 0) return truth < 0 ? kError : kNormal;
      int32_t code = Body(c, body, result);
      if (code == kBreak) return kNormal;
      if (code != kNormal && code != kContinue) return code;
      if (code = step.run(c, step, scratch); code != kNormal) return code;
      if (c.interpreter->StopRequested()) return c.interpreter->Stopped(c, n.position);
    }
  }

  // A counting loop: its test compares a `var` variable with an operand
  // read in place (kOp) and its step adds such an operand to that variable
  // or takes one from it (kStep).
  // While both are reals, the test and the step work on the variable's slot
  // right here; anything else goes through their nodes as in For.
  template <int32_t kOp, int32_t kStep>
  static int32_t Counting(Context& c, const RNode& n, RValue& result) {
    const RNode& start = n.Kid(0);
    const RNode& test = n.Kid(1);
    const RNode& step = n.Kid(2);
    const RNode& body = n.Kid(3);
    const int32_t counter = test.Kid(0).slot;
    const RNode& bound = test.Kid(1);
    const RNode& amount = step.Kid(1);
    // A constant bound and amount are read once.
    const bool fixed_bound = bound.leaf == Leaf::kConstant;
    const bool fixed_amount = amount.leaf == Leaf::kConstant;
    RValue scratch;
    if (int32_t code = start.run(c, start, scratch); code != kNormal) return code;
    for (;;) {
      double value = 0;
      RResult limit = fixed_bound ? Real(bound.real) : Place(c, bound);
      double compared = 0;
      int32_t truth = 0;
      if (c.local.PlainReal(counter, value) && limit.state == RResult::kReal) [[likely]] {
        Apply<kOp>(value, limit.real, compared);
        truth = compared >= 0.5 ? 1 : 0;
      } else {
        truth = Truth(c, test, kExpressionWords);
      }
      if (truth <= 0) return truth < 0 ? kError : kNormal;
      int32_t code = Body(c, body, result);
      if (code == kBreak) return kNormal;
      if (code != kNormal && code != kContinue) return code;
      RResult by = fixed_amount ? Real(amount.real) : Place(c, amount);
      if (c.local.PlainReal(counter, value) && by.state == RResult::kReal) [[likely]] {
        c.local.ReplaceReal(counter, kStep == tok::kAddAssign ? value + by.real : value - by.real);
      } else if (code = step.run(c, step, scratch); code != kNormal) {
        return code;
      }
      if (c.interpreter->StopRequested()) return c.interpreter->Stopped(c, n.position);
    }
  }

  template <int32_t (CInterpreter::*kRun)(Context&, const RNode&, RValue&)>
  static int32_t Member(Context& c, const RNode& n, RValue& result) {
    return (c.interpreter->*kRun)(c, n, result);
  }
  static int32_t Other(Context& c, const RNode& n, RValue&) { return c.interpreter->RunOther(c, n); }
  static int32_t Nothing(Context&, const RNode&, RValue&) { return kNormal; }
  template <int32_t kCode>
  static int32_t Jump(Context&, const RNode&, RValue&) {
    return kCode;
  }

  // --- Assignments ---------------------------------------------------------------

  static int32_t AssignAny(Context& c, const RNode& n, RValue&) { return c.interpreter->Assign(c, n); }

  // The general rest of an assignment whose value came as `r`.
  [[gnu::noinline]] static int32_t StoreRest(Context& c, const RNode& n, int32_t selector, int32_t k, RResult r,
                                             RValue& value) {
    if (r.state == RResult::kFailed) return kError;
    Settle(r, value);
    return c.interpreter->Store(c, n, Target{selector, n.Kid(0).index, k}, value);
  }

  // Into a `var` variable without index (V: how its value is read).
  template <int32_t Op, Way V>
  static int32_t AssignLocal(Context& c, const RNode& n, RValue& result) {
    const int32_t slot = n.Kid(0).slot;
    if constexpr (V == Way::kPlace) {
      // Nothing but reals in place: anything else takes the general way,
      // which reads the value again.
      RResult r = Place(c, n.Kid(1));
      if (r.state == RResult::kReal) [[likely]] {
        if constexpr (Op == tok::kAssign) {
          if (c.local.ReplaceReal(slot, r.real)) [[likely]] return kNormal;
        } else {
          double stored = 0;
          double combined = 0;
          if (c.local.PlainReal(slot, stored) && FastRealBinary(CompoundOperator(Op), stored, r.real, combined))
              [[likely]] {
            c.local.ReplaceReal(slot, combined);
            return kNormal;
          }
        }
      }
      return AssignAny(c, n, result);
    } else {
      RValue value;
      RResult r = n.Kid(1).eval(c, n.Kid(1), value);
      if (r.state == RResult::kReal) [[likely]] {
        if constexpr (Op == tok::kAssign) {
          if (c.local.ReplaceReal(slot, r.real)) [[likely]] return kNormal;
        } else {
          double stored = 0;
          double combined = 0;
          if (c.local.PlainReal(slot, stored) && FastRealBinary(CompoundOperator(Op), stored, r.real, combined))
              [[likely]] {
            c.local.ReplaceReal(slot, combined);
            return kNormal;
          }
        }
      }
      return StoreRest(c, n, kSelectorLocal, 0, r, value);
    }
  }

  // Into an element of a `var` array (I, J, V: how its indices and value
  // are read).
  template <int32_t Op, Way I, Way J, Way V>
  static int32_t AssignLocalElement(Context& c, const RNode& n, RValue& result) {
    const RNode& target = n.Kid(0);
    if constexpr (I == Way::kPlace && J == Way::kPlace && V == Way::kPlace) {
      // Indices and value in place: anything unusual takes the general way,
      // which reads them again and says what is wrong.
      const RNode* kids = target.Kids();
      int32_t row = 0;
      int32_t column = 0;
      RResult first = Place(c, kids[1]);
      bool ok = first.state == RResult::kReal;
      if (target.count == 2) {
        ok = ok && IndexInRange(first.real, column);
      } else {
        RResult second = Place(c, kids[2]);
        ok = ok && second.state == RResult::kReal && IndexInRange(first.real, row) &&
             IndexInRange(second.real, column);
      }
      RResult r = Place(c, n.Kid(1));
      if (ok && r.state == RResult::kReal) [[likely]] {
        if (RValue* place = c.local.RealElement(target.slot, row, column)) [[likely]] {
          if constexpr (Op == tok::kAssign) {
            place->SetReal(r.real);
            return kNormal;
          } else {
            double combined = 0;
            if (FastRealBinary(CompoundOperator(Op), place->Real(), r.real, combined)) [[likely]] {
              place->SetReal(combined);
              return kNormal;
            }
          }
        }
      }
      return AssignAny(c, n, result);
    } else {
      int32_t row = 0;
      int32_t column = 0;
      if (!Position<I, J>(c, target, row, column)) return kError;
      RValue value;
      RResult r = Fetch<V>(c, n.Kid(1), value);
      if (r.state == RResult::kReal) [[likely]] {
        if (RValue* place = c.local.RealElement(target.slot, row, column)) [[likely]] {
          if constexpr (Op == tok::kAssign) {
            place->SetReal(r.real);
            return kNormal;
          } else {
            double combined = 0;
            if (FastRealBinary(CompoundOperator(Op), place->Real(), r.real, combined)) [[likely]] {
              place->SetReal(combined);
              return kNormal;
            }
          }
        }
      }
      return StoreRest(c, n, kSelectorLocal, row * kArrayRowLength + column, r, value);
    }
  }

  // Into a user variable of a store that its fixed selector names.
  template <int32_t Op, int32_t kSelector>
  static int32_t AssignStored(Context& c, const RNode& n, RValue&) {
    const RNode& target = n.Kid(0);
    RValue value;
    RResult r = Operand(c, n.Kid(1), value);
    if (r.state == RResult::kReal) [[likely]] {
      CVariableList& store = StoreOf<kSelector>(c, target.index);
      if constexpr (Op == tok::kAssign) {
        store.SlotHinted(target.index, 0, target.hint)->SetReal(r.real);
        return kNormal;
      } else {
        RValue* place = const_cast<RValue*>(store.LookupHinted(target.index, 0, target.hint));
        double combined = 0;
        if (place && place->IsReal() && FastRealBinary(CompoundOperator(Op), place->Real(), r.real, combined))
            [[likely]] {
          place->SetReal(combined);
          return kNormal;
        }
      }
    }
    return StoreRest(c, n, kSelector, 0, r, value);
  }

  // Into a built-in variable of self without index (x += hspeed, say).
  template <int32_t Op>
  static int32_t AssignBuiltIn(Context& c, const RNode& n, RValue&) {
    const RNode& target = n.Kid(0);
    RValue value;
    RResult r = Operand(c, n.Kid(1), value);
    IBuiltinVariables* builtins = c.interpreter->runtime_.builtins;
    if (r.state == RResult::kReal && builtins) [[likely]] {
      RValue stored;
      if constexpr (Op == tok::kAssign) {
        stored.SetReal(r.real);
      } else {
        double combined = 0;
        if (!builtins->Get(*c.self, target.index, 0, stored) || !stored.IsReal() ||
            !FastRealBinary(CompoundOperator(Op), stored.Real(), r.real, combined)) {
          return StoreRest(c, n, target.selector, 0, r, value);
        }
        stored.SetReal(combined);
      }
      if (!builtins->Set(*c.self, target.index, 0, stored)) {
        return c.interpreter->Fail(c, n.position, "Cannot assign to the variable");
      }
      return kNormal;
    }
    return StoreRest(c, n, target.selector, 0, r, value);
  }

  // --- Choosing ------------------------------------------------------------------

  // How `n`'s parent reads it, and how deep that goes (n.depth).
  static Leaf LeafFor(RNode& n) {
    n.depth = 0;
    if (n.eval == &Constant && n.value.IsReal()) return Leaf::kConstant;
    if (n.eval == &Local) return Leaf::kLocal;
    if (n.eval == &Argument) return Leaf::kArgument;
    int depth = 0;
    bool in_place = true;
    for (int32_t i = n.kind == node::kVariable ? 1 : 0; i < n.count; ++i) {
      const RNode& kid = n.Kid(i);
      in_place = in_place && kid.leaf != Leaf::kNode;
      depth = std::max(depth, kid.depth + 1);
    }
    if (!in_place || depth > kInPlaceDepth) return Leaf::kNode;
    n.depth = static_cast<uint8_t>(depth);
    if (n.kind == node::kBinary && n.count == 2 &&
        (n.index == tok::kPlus || n.index == tok::kMinus || n.index == tok::kMultiply || n.index == tok::kDivide)) {
      return Leaf::kArithmetic;
    }
    if (n.kind == node::kVariable && n.selector == kSelectorLocal && n.eval != &Variable) return Leaf::kElement;
    n.depth = 0;
    return Leaf::kNode;
  }

  // Calls `f` with how operand `n` is read as a compile-time constant.
  template <class F>
  static auto WithWay(const RNode& n, F&& f) {
    if (n.leaf == Leaf::kNode) return f(std::integral_constant<Way, Way::kNode>{});
    return f(std::integral_constant<Way, Way::kPlace>{});
  }
  // The same for a variable node's one or two indices (the second kPlace
  // when there is none).
  template <class F>
  static auto WithIndices(const RNode& n, F&& f) {
    const RNode& first = n.Kid(1);
    const RNode& second = n.count > 2 ? n.Kid(2) : n.Kid(1);
    return WithWay(first, [&](auto i) { return WithWay(second, [&](auto j) { return f(i, j); }); });
  }

  template <int32_t Op>
  static NodeEval PickBinary(const RNode& l, const RNode& r) {
    return WithWay(l, [&r](auto left) {
      return WithWay(
          r, [](auto right) -> NodeEval { return &Binary<Op, decltype(left)::value, decltype(right)::value>; });
    });
  }

  // Calls `f` with a binary operator that has a fast form as a compile-time
  // constant (equality for both of its spellings), else with 0.
  template <class F>
  static auto WithOperator(int32_t op, F&& f) {
    switch (op) {
      case tok::kPlus: return f(std::integral_constant<int32_t, tok::kPlus>{});
      case tok::kMinus: return f(std::integral_constant<int32_t, tok::kMinus>{});
      case tok::kMultiply: return f(std::integral_constant<int32_t, tok::kMultiply>{});
      case tok::kDivide: return f(std::integral_constant<int32_t, tok::kDivide>{});
      case tok::kMod: return f(std::integral_constant<int32_t, tok::kMod>{});
      case tok::kDiv: return f(std::integral_constant<int32_t, tok::kDiv>{});
      case tok::kLess: return f(std::integral_constant<int32_t, tok::kLess>{});
      case tok::kLessEqual: return f(std::integral_constant<int32_t, tok::kLessEqual>{});
      case tok::kGreater: return f(std::integral_constant<int32_t, tok::kGreater>{});
      case tok::kGreaterEqual: return f(std::integral_constant<int32_t, tok::kGreaterEqual>{});
      case tok::kEqual: case tok::kAssign: return f(std::integral_constant<int32_t, tok::kEqual>{});
      case tok::kNotEqual: return f(std::integral_constant<int32_t, tok::kNotEqual>{});
      case tok::kAnd: return f(std::integral_constant<int32_t, tok::kAnd>{});
      case tok::kOr: return f(std::integral_constant<int32_t, tok::kOr>{});
      case tok::kXor: return f(std::integral_constant<int32_t, tok::kXor>{});
      default: return f(std::integral_constant<int32_t, 0>{});
    }
  }

  static NodeEval BinaryFor(const RNode& n) {
    const RNode& l = n.Kid(0);
    const RNode& r = n.Kid(1);
    const int32_t op = n.index;
    if ((op == tok::kMod || op == tok::kDiv) && r.leaf == Leaf::kConstant && WholeDivisor(r.real)) {
      return WithWay(l, [op](auto left) -> NodeEval {
        constexpr Way kLeft = decltype(left)::value;
        return op == tok::kMod ? &ByWholeConstant<tok::kMod, kLeft> : &ByWholeConstant<tok::kDiv, kLeft>;
      });
    }
    return WithOperator(op, [&l, &r](auto fast) -> NodeEval {
      constexpr int32_t kOp = decltype(fast)::value;
      if constexpr (kOp == 0) {
        return &BinaryAny;
      } else {
        return PickBinary<kOp>(l, r);
      }
    });
  }

  // Calls `f` with a selector whose user variables StoreOf finds as a
  // compile-time constant.
  template <class F>
  static auto ForStore(int32_t selector, F&& f) {
    switch (selector) {
      case kSelectorSelf: return f(std::integral_constant<int32_t, kSelectorSelf>{});
      case kSelectorOther: return f(std::integral_constant<int32_t, kSelectorOther>{});
      case kSelectorGlobal: return f(std::integral_constant<int32_t, kSelectorGlobal>{});
      default: return f(std::integral_constant<int32_t, kSelectorUnqualified>{});
    }
  }
  static bool DirectSelector(int32_t selector) {
    return selector == kSelectorSelf || selector == kSelectorOther || selector == kSelectorGlobal ||
           selector == kSelectorUnqualified;
  }

  static NodeEval VariableFor(const RNode& n, const CVariableNames& names) {
    const int32_t id = n.index;
    if (n.kind == node::kFixedVariable) {
      const bool of_self = n.selector == kSelectorUnqualified || n.selector == kSelectorSelf;
      if (n.selector == kSelectorLocal) return &Local;
      if (of_self && n.slot >= 0) return &Argument;
      if (of_self && id < kFirstStoredVariable && id != names.ArgumentArrayId()) return &BuiltIn;
      if (id >= kFirstStoredVariable && DirectSelector(n.selector)) {
        return ForStore(n.selector, [](auto selector) -> NodeEval { return &Stored<decltype(selector)::value>; });
      }
      return &Variable;
    }
    // Kind 7: a fixed selector and one or two indices, or any other form.
    const RNode& selector = n.Kid(0);
    const bool fixed = selector.kind == node::kConstant && selector.value.IsReal();
    if (!fixed || n.count < 2 || n.count > 3) return &Variable;
    if (n.selector == kSelectorLocal) {
      return WithIndices(n, [](auto i, auto j) -> NodeEval {
        return &LocalElement<decltype(i)::value, decltype(j)::value>;
      });
    }
    if (id >= kFirstStoredVariable && DirectSelector(n.selector)) {
      return ForStore(n.selector, [&n](auto selector) -> NodeEval {
        return WithIndices(n, [](auto i, auto j) -> NodeEval {
          return &StoredElement<decltype(selector)::value, decltype(i)::value, decltype(j)::value>;
        });
      });
    }
    return &Variable;
  }

  static NodeEval CallFor(const RNode& n) {
    if (n.index >= kExtensionFunctionBase) return &Call;
    if (n.index < kScriptFunctionBase) {
      switch (n.count) {
        case 0: return &BuiltinCall<0>;
        case 1: return &BuiltinCall<1>;
        case 2: return &BuiltinCall<2>;
        case 3: return &BuiltinCall<3>;
        default: return &Call;
      }
    }
    switch (n.count) {
      case 0: return &ScriptCall<0>;
      case 1: return &ScriptCall<1>;
      case 2: return &ScriptCall<2>;
      case 3: return &ScriptCall<3>;
      default: return &ScriptCall<-1>;
    }
  }

  static NodeEval EvalFor(const RNode& n, const CVariableNames& names) {
    switch (n.kind) {
      case node::kConstant: return &Constant;
      case node::kFixedVariable: case node::kVariable: return VariableFor(n, names);
      case node::kCall: return CallFor(n);
      case node::kUnary: return n.count == 1 ? &Unary : &NotAnExpression;
      case node::kBinary: return n.count == 2 ? BinaryFor(n) : &NotAnExpression;
      default: return &NotAnExpression;
    }
  }

  // Comparisons have a condition function of their own.
  static NodeTest TestFor(const RNode& n) {
    if (n.kind != node::kBinary || n.count != 2) return nullptr;
    const RNode& l = n.Kid(0);
    const RNode& r = n.Kid(1);
    return WithOperator(n.index, [&l, &r](auto op) -> NodeTest {
      constexpr int32_t kOp = decltype(op)::value;
      if constexpr (kOp == tok::kLess || kOp == tok::kLessEqual || kOp == tok::kGreater ||
                    kOp == tok::kGreaterEqual || kOp == tok::kEqual || kOp == tok::kNotEqual) {
        return WithWay(l, [&r](auto left) {
          return WithWay(r, [](auto right) -> NodeTest {
            return &Compare<kOp, decltype(left)::value, decltype(right)::value>;
          });
        });
      } else {
        return nullptr;
      }
    });
  }

  // Calls `pick` with an assignment operator that has a fast form as a
  // compile-time constant; null for the bitwise ones.
  template <class Pick>
  static NodeRun ForAssignment(int32_t op, Pick pick) {
    switch (op) {
      case tok::kAssign: return pick(std::integral_constant<int32_t, tok::kAssign>{});
      case tok::kAddAssign: return pick(std::integral_constant<int32_t, tok::kAddAssign>{});
      case tok::kSubtractAssign: return pick(std::integral_constant<int32_t, tok::kSubtractAssign>{});
      case tok::kMultiplyAssign: return pick(std::integral_constant<int32_t, tok::kMultiplyAssign>{});
      case tok::kDivideAssign: return pick(std::integral_constant<int32_t, tok::kDivideAssign>{});
      default: return nullptr;
    }
  }

  static NodeRun AssignFor(const RNode& n) {
    const RNode& target = n.Kid(0);
    const RNode& value = n.Kid(1);
    NodeRun run = nullptr;
    if (target.eval == &Local) {
      run = ForAssignment(n.index, [&value](auto op) {
        return WithWay(value,
                       [](auto v) -> NodeRun { return &AssignLocal<decltype(op)::value, decltype(v)::value>; });
      });
    } else if (target.kind == node::kVariable && target.selector == kSelectorLocal && target.eval != &Variable) {
      run = ForAssignment(n.index, [&target, &value](auto op) {
        return WithIndices(target, [&value](auto i, auto j) {
          return WithWay(value, [](auto v) -> NodeRun {
            return &AssignLocalElement<decltype(op)::value, decltype(i)::value, decltype(j)::value,
                                       decltype(v)::value>;
          });
        });
      });
    } else if (target.kind == node::kFixedVariable && target.index >= kFirstStoredVariable &&
               DirectSelector(target.selector)) {
      run = ForAssignment(n.index, [&target](auto op) -> NodeRun {
        return ForStore(target.selector, [](auto selector) -> NodeRun {
          return &AssignStored<decltype(op)::value, decltype(selector)::value>;
        });
      });
    } else if (target.eval == &BuiltIn) {
      run = ForAssignment(n.index, [](auto op) -> NodeRun { return &AssignBuiltIn<decltype(op)::value>; });
    }
    return run ? run : &AssignAny;
  }

  // Calls `f` with the operator of condition `test` as a compile-time
  // constant when it compares two leaves, else with 0.
  template <class F>
  static NodeRun WithComparison(const RNode& test, F&& f) {
    const bool leaves = test.kind == node::kBinary && test.count == 2 && test.Kid(0).leaf != Leaf::kNode &&
                        test.Kid(1).leaf != Leaf::kNode;
    switch (leaves ? test.index : 0) {
      case tok::kLess: return f(std::integral_constant<int32_t, tok::kLess>{});
      case tok::kLessEqual: return f(std::integral_constant<int32_t, tok::kLessEqual>{});
      case tok::kGreater: return f(std::integral_constant<int32_t, tok::kGreater>{});
      case tok::kGreaterEqual: return f(std::integral_constant<int32_t, tok::kGreaterEqual>{});
      case tok::kEqual: case tok::kAssign: return f(std::integral_constant<int32_t, tok::kEqual>{});
      case tok::kNotEqual: return f(std::integral_constant<int32_t, tok::kNotEqual>{});
      default: return f(std::integral_constant<int32_t, 0>{});
    }
  }

  // A for loop whose test compares a `var` variable with an operand read in
  // place and whose step adds such an operand to the same variable, or
  // takes one from it, is a counting loop.
  static NodeRun ForLoopFor(const RNode& n) {
    const RNode& test = n.Kid(1);
    const RNode& step = n.Kid(2);
    const bool counting = test.kind == node::kBinary && test.count == 2 && test.Kid(0).leaf == Leaf::kLocal &&
                          test.Kid(1).leaf != Leaf::kNode && step.kind == node::kAssignment && step.count == 2 &&
                          step.Kid(0).leaf == Leaf::kLocal && step.Kid(0).slot == test.Kid(0).slot &&
                          step.Kid(1).leaf != Leaf::kNode &&
                          (step.index == tok::kAddAssign || step.index == tok::kSubtractAssign);
    return WithComparison(test, [counting, &step](auto op) -> NodeRun {
      constexpr int32_t kOp = decltype(op)::value;
      if constexpr (kOp != 0) {
        if (counting) {
          return step.index == tok::kAddAssign ? &Counting<kOp, tok::kAddAssign>
                                               : &Counting<kOp, tok::kSubtractAssign>;
        }
      }
      return &For<kOp>;
    });
  }

  static NodeRun RunFor(const RNode& n) {
    switch (n.kind) {
      case node::kBlock: return &Block;
      case node::kAssignment: return n.count == 2 ? AssignFor(n) : &AssignAny;
      case node::kCall: return &CallStatement;
      case node::kIf:
        if (n.count < 2 || n.count > 3) return &Other;
        return WithComparison(n.Kid(0), [&n](auto op) -> NodeRun {
          return n.count == 3 ? &If<decltype(op)::value, true> : &If<decltype(op)::value, false>;
        });
      case node::kWhile:
        if (n.count != 2) return &Other;
        return WithComparison(n.Kid(0), [](auto op) -> NodeRun { return &While<decltype(op)::value>; });
      case node::kFor: return n.count == 4 ? ForLoopFor(n) : &Other;
      case node::kDo: return n.count == 2 ? &Member<&CInterpreter::RunDo> : &Other;
      case node::kRepeat: return n.count == 2 ? &Member<&CInterpreter::RunRepeat> : &Other;
      case node::kWith: return n.count == 2 ? &Member<&CInterpreter::RunWith> : &Other;
      case node::kSwitch: return n.count >= 1 ? &Member<&CInterpreter::RunSwitch> : &Other;
      case node::kReturn: return n.count == 1 ? &Return : &Other;
      case node::kExit: return &Jump<kExit>;
      case node::kBreak: return &Jump<kBreak>;
      case node::kContinue: return &Jump<kContinue>;
      case node::kVar: return &Nothing;
      default: return &Other;
    }
  }
};

// --- Executions of a unit's tree -------------------------------------------------

bool CInterpreter::RunTree(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result) {
  return Nodes::Tree(*this, self, other, unit, result);
}

// Runs a script's unit with `frame` as its argument slots. A call from
// running code (kNested) comes from an execution that is under way, with
// self and other that are there: RunUnit's checks of those are left out.
template <CInterpreter::Nesting kNesting>
bool CInterpreter::RunScript(const CCode& unit, int32_t script, CInstanceBase* self, CInstanceBase* other,
                             Frame* frame, RValue& result) {
  struct Swap {
    Frame*& current;
    Frame* saved;
    ~Swap() { current = saved; }
  } swap{frame_, frame_};
  frame_ = frame;
  result.Clear();
  bool ok = false;
  if (kNesting == Nesting::kOutermost) {
    ok = RunUnit(self, other, unit, result);
  } else if (unit.Compiled() && unit.Kind() == CCode::kProgram) [[likely]] {
    runtime_.recorder.Clear();
    ok = RunTree(self, other, unit, result);
  } else {
    ok = Execute(self, other, unit, result);
  }
  if (ok) [[likely]] return true;
  result = RValue("ERROR");
  runtime_.recorder.PrefixScript(runtime_.scripts.Name(script));
  return false;
}

template bool CInterpreter::RunScript<CInterpreter::Nesting::kOutermost>(const CCode&, int32_t, CInstanceBase*,
                                                                          CInstanceBase*, Frame*, RValue&);

// --- Preparing a tree ------------------------------------------------------------

namespace {

// Numbers the local-store slots of one unit in first-met order.
class SlotNumbering {
 public:
  int32_t Of(int32_t id) { return slots_.try_emplace(id, static_cast<int32_t>(slots_.size())).first->second; }
  int32_t Count() const { return static_cast<int32_t>(slots_.size()); }

 private:
  std::unordered_map<int32_t, int32_t> slots_;
};

// Copies `token` into nodes[at] and its subtree after it, each node's
// children side by side.
void LayOut(const RToken& token, std::vector<RNode>& nodes, size_t at) {
  const size_t first = nodes.size();
  {
    RNode& n = nodes[at];
    n.kind = token.kind;
    n.index = token.index;
    n.selector = token.selector;
    n.position = token.position;
    n.value = token.value;
    n.real = token.value.Real();
    n.count = static_cast<int32_t>(token.children.size());
    n.kids = static_cast<int32_t>((first - at) * sizeof(RNode));
  }
  nodes.resize(first + token.children.size());
  for (size_t i = 0; i < token.children.size(); ++i) LayOut(token.children[i], nodes, first + i);
}

// The local slot of a variable node that can reach the local store, and the
// argument slot of argument0 .. argument15 of self.
void NumberSlots(RNode& n, SlotNumbering& slots, const CVariableNames& names) {
  if (n.kind == node::kFixedVariable) {
    const int32_t argument0 = names.FirstArgumentId();
    if (n.selector == kSelectorLocal) {
      n.slot = slots.Of(n.index);
    } else if (argument0 >= 0 && static_cast<uint32_t>(n.index - argument0) < kMaxArguments &&
               (n.selector == kSelectorUnqualified || n.selector == kSelectorSelf)) {
      n.slot = n.index - argument0;
    }
  } else if (n.kind == node::kVariable && n.count > 0) {
    const RNode& selector = n.Kid(0);
    const bool fixed = selector.kind == node::kConstant && selector.value.IsReal();
    n.selector = fixed ? RoundToInt32(selector.value.Real()) : 0;
    // An evaluated selector may name the local store too.
    if (!fixed || n.selector == kSelectorLocal) n.slot = slots.Of(n.index);
  }
}

}  // namespace

std::shared_ptr<const RProgram> PrepareForExecution(const RToken& root, const CVariableNames& names) {
  auto program = std::make_shared<RProgram>();
  std::vector<RNode>& nodes = program->nodes;
  nodes.resize(1);
  LayOut(root, nodes, 0);
  SlotNumbering slots;
  for (RNode& n : nodes) NumberSlots(n, slots, names);
  program->local_slots = slots.Count();
  // Children lie after their parent: going backwards, every node's children
  // have their functions before it gets its own.
  for (size_t i = nodes.size(); i-- > 0;) {
    RNode& n = nodes[i];
    if (n.kind == node::kBinary && (n.index == tok::kMod || n.index == tok::kDiv) && n.count == 2 &&
        n.Kid(1).kind == node::kConstant && n.Kid(1).value.IsReal() && WholeDivisor(n.Kid(1).real)) {
      n.real = 1.0 / std::fabs(n.Kid(1).real);
    }
    n.eval = CInterpreter::Nodes::EvalFor(n, names);
    n.leaf = CInterpreter::Nodes::LeafFor(n);
    n.test = CInterpreter::Nodes::TestFor(n);
    n.run = CInterpreter::Nodes::RunFor(n);
  }
  return program;
}

}  // namespace brixel::code

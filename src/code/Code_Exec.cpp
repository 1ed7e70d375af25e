// The tree-walking interpreter; see Code_Exec.h.
#include "code/Code_Exec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "code/Code_Operator.h"
#include "code/Code_Phase1.h"
#include "code/Code_Runtime.h"

namespace brixel::code {

using namespace completion;


// Where an assignment or a read goes: selector, variable id and element k.
struct CInterpreter::Target {
  int32_t selector = kSelectorSelf;
  int32_t id = 0;
  int32_t k = 0;
};

namespace {

constexpr double kComparisonEpsilon = 1e-13;

bool IsLive(const CInstanceBase* instance) { return instance && !instance->marked; }

// Hands a frame of argument values back when the call is over, also when a
// handler throws.
template <typename Frame>
class FrameLease {
 public:
  FrameLease(Frame* frame, int32_t& used) : frame(frame), slots(frame->slots), used_(used) {}
  ~FrameLease() { --used_; }
  FrameLease(const FrameLease&) = delete;
  FrameLease& operator=(const FrameLease&) = delete;
  Frame* const frame;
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
      double quotient = l / r;
      // Outside this range the truncated quotient wraps: ApplyBinary knows how.
      if (!(quotient > -2147483648.0 && quotient < 2147483648.0)) return false;
      double q = static_cast<double>(static_cast<int32_t>(quotient));  // truncates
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

// `mod` and `div` of a whole number |l| < 2^31 by a whole number 1 <= |r| <
// 2^22, with exactly the result of FastRealBinary: for such operands the
// quotient there is the exact truncated one, and so is this one (see
// WholeQuotientBy). A multiplication by 1 / |r| stands in for the division, which
// is slow and lies on the critical path of any loop that carries the value.
// False for other operands (and for l = 0, whose sign FastRealBinary keeps).
[[gnu::always_inline]] inline bool WholeDivisor(double r) {
  const double ra = std::fabs(r);
  return ra >= 1 && ra < 4194304.0 && static_cast<double>(static_cast<int64_t>(ra)) == ra;
}

// The part after the divisor passed WholeDivisor. All of it stays in
// doubles, which keeps conversions to and from integers off the path from l
// to the result (a loop such as `s = (s + t) mod m` waits on that path).
//
// The quotient: l / |r| is k + m / |r| with k whole and m in 0 .. |r| - 1
// (for l > 0), and l * (1 / |r|) lies within 2^-20 / |r| of it. Moving that
// towards zero by b = (1 - 1 / |r|) / 2 and rounding to the nearest whole
// number (adding and taking away 1.5 * 2^52) gives k: the moved value lies
// in (k - 1/2, k + 1/2), at least 1 / (2 |r|) from either end. The
// remainder l - k |r| is then exact, since every term is a whole number
// below 2^53; the corrections after it are a guard that never fires.
//
// `inverse` is 1 / |r|, which a constant divisor has worked out once.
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

template <int32_t Op>
[[gnu::always_inline]] inline bool WholeQuotientBy(double l, double r, double& out) {
  return WholeQuotientWith<Op>(l, r, 1.0 / std::fabs(r), out);
}

// The remainder of a whole number 0 < |l| < 2^31 by a whole divisor that
// WholeDivisor accepted, with the sign of l: the quotient by a
// multiplication and a shift (for 2^k >= d and m = ceil(2^(31 + k) / d),
// floor(n * m / 2^(31 + k)) is floor(n / d) for every 0 <= n < 2^31, and
// n * m stays below 2^63).
class WholeModulus {
 public:
  explicit WholeModulus(double divisor) {
    if (!WholeDivisor(divisor)) return;  // never used then
    divisor_ = static_cast<uint64_t>(std::fabs(divisor));
    int32_t k = 0;
    while ((uint64_t{1} << k) < divisor_) ++k;
    shift_ = 31 + k;
    multiplier_ = ((uint64_t{1} << shift_) + divisor_ - 1) / divisor_;
  }
  [[gnu::always_inline]] int64_t Of(int64_t l) const {
    const uint64_t n = static_cast<uint64_t>(l < 0 ? -l : l);
    const uint64_t quotient = (n * multiplier_) >> shift_;
    const auto remainder = static_cast<int64_t>(n - quotient * divisor_);
    return l < 0 ? -remainder : remainder;
  }

 private:
  uint64_t divisor_ = 1;
  uint64_t multiplier_ = uint64_t{1} << 31;
  int32_t shift_ = 31;
};

template <int32_t Op>
[[gnu::always_inline]] inline bool WholeQuotient(double l, double r, double& out) {
  return WholeDivisor(r) && WholeQuotientBy<Op>(l, r, out);
}

// Nodes whose evaluation writes no variable and calls nothing, so a pointer
// into a store taken before them stays valid.
bool WritesNothing(const RToken& n) { return n.kind == node::kConstant || n.kind == node::kFixedVariable; }

// A stored real; not ok for a missing variable or a string.
[[gnu::always_inline]] inline RealOutcome RealOf(const RValue* value) {
  if (!value || !value->IsReal()) return {0.0, false};
  return {value->Real(), true};
}

}  // namespace


// --- Shortcuts -------------------------------------------------------------------
//
// Each node gets, when its unit is prepared, a function for reading it as a
// real and one for running it as a statement, specialised to the node's
// shape: the operator and whether each operand is a constant, a local
// variable or anything else. The common arithmetic on locals and constants
// then runs without a switch per node and without building values.

struct CInterpreter::Shortcuts {
  // kElement, kElement2: an element of a local array with one index, with
  // two.
  enum class Leaf { kConstant, kLocal, kArgument, kElement, kElement2, kAny };

  static RealOutcome Never(CInterpreter&, Context&, const RToken&) { return {0.0, false}; }
  static RealOutcome Constant(CInterpreter&, Context&, const RToken& n) { return {n.value.Real(), true}; }
  static RealOutcome Local(CInterpreter&, Context& c, const RToken& n) {
    RealOutcome out;
    out.ok = c.local.PlainReal(n.slot, out.value);
    return out;
  }
  // An element of a local array with one or two indices.
  template <int kIndices>
  static RealOutcome LocalElement(CInterpreter& in, Context& c, const RToken& n) {
    return ElementInPlace<kIndices>(in, c, n);
  }
  template <int kIndices>
  [[gnu::always_inline]] static RealOutcome ElementInPlace(CInterpreter& in, Context& c, const RToken& n) {
    int32_t row = 0;
    int32_t column = 0;
    if (!Position<kIndices>(in, c, n, row, column)) return {0.0, false};
    return RealOf(c.local.RealElement(n.slot, row, column));
  }
  static RealOutcome Argument(CInterpreter& in, Context&, const RToken& n) {
    return RealOf(&in.frame_->slots[n.slot]);
  }
  // A built-in variable of self (not an argument slot).
  static RealOutcome BuiltIn(CInterpreter& in, Context& c, const RToken& n) {
    IBuiltinVariables* builtins = in.runtime_.builtins;
    if (!builtins) return {0.0, false};
    if (const IBuiltinVariables::RRealAccess* access = builtins->RealAccess(n.index))
      return {access->get(*builtins, *c.self), true};
    RValue value;
    if (!builtins->Get(*c.self, n.index, 0, value)) return {0.0, false};
    return RealOf(&value);
  }
  static RealOutcome Stored(CInterpreter& in, Context& c, const RToken& n) {
    return RealOf(in.PeekStored(c, n, n.selector, 0));
  }
  static RealOutcome StoredElement(CInterpreter& in, Context& c, const RToken& n) {
    int32_t k = 0;
    if (!Element(in, c, n, k)) return {0.0, false};
    return RealOf(in.PeekStored(c, n, n.selector, k));
  }

  template <Leaf L>
  [[gnu::always_inline]] static RealOutcome Fetch(CInterpreter& in, Context& c, const RToken& n) {
    if constexpr (L == Leaf::kConstant) {
      return {n.value.Real(), true};
    } else if constexpr (L == Leaf::kLocal) {
      return Local(in, c, n);
    } else if constexpr (L == Leaf::kArgument) {
      return RealOf(&in.frame_->slots[n.slot]);
    } else if constexpr (L == Leaf::kElement) {
      return LocalElement<1>(in, c, n);
    } else if constexpr (L == Leaf::kElement2) {
      return ElementInPlace<2>(in, c, n);
    } else {
      // Never a local or a constant: LeafOf would have said so, and a node's
      // shortcut is chosen before its parent's.
      return n.real(in, c, n);
    }
  }

  template <int32_t Op, Leaf L, Leaf R>
  static RealOutcome Binary(CInterpreter& in, Context& c, const RToken& n) {
    RealOutcome left = Fetch<L>(in, c, n.children[0]);
    if (!left.ok) return left;
    RealOutcome right = Fetch<R>(in, c, n.children[1]);
    if (!right.ok) return right;
    RealOutcome out{0.0, true};
    if constexpr (Op == tok::kMod || Op == tok::kDiv) {
      if (WholeQuotient<Op>(left.value, right.value, out.value)) return out;
    }
    out.ok = FastRealBinary(Op, left.value, right.value, out.value);
    return out;
  }

  // `mod` or `div` by a constant that WholeDivisor accepted when the unit
  // was prepared, which left the constant's reciprocal in the node's value.
  template <int32_t Op, Leaf L>
  static RealOutcome ByWholeConstant(CInterpreter& in, Context& c, const RToken& n) {
    RealOutcome left = Fetch<L>(in, c, n.children[0]);
    if (!left.ok) return left;
    const double r = n.children[1].value.Real();
    RealOutcome out{0.0, true};
    if (WholeQuotientWith<Op>(left.value, r, n.value.Real(), out.value)) return out;
    out.ok = FastRealBinary(Op, left.value, r, out.value);
    return out;
  }

  template <int32_t Op>
  static RealOutcome Unary(CInterpreter& in, Context& c, const RToken& n) {
    RealOutcome operand = n.children[0].real(in, c, n.children[0]);
    if (!operand.ok) return operand;
    if constexpr (Op == tok::kMinus) operand.value = -operand.value;
    if constexpr (Op == tok::kNot) operand.value = operand.value < 0.5;
    return operand;
  }

  // One index as a whole number in 0 .. 31999 (rounded, ties to even).
  [[gnu::always_inline]] static bool Index(RealOutcome index, int32_t& out) {
    // Adding 1.5 * 2^52 rounds a value below 2^51 in size to a whole number
    // (ties to even) and leaves the sum's bits those of 1.5 * 2^52 plus that
    // number. Any other value (a larger one, an infinity, NaN) gives bits
    // that differ by far more than 32000, so one unsigned comparison of the
    // difference checks the range.
    constexpr double kShift = 6755399441055744.0;
    const uint64_t offset = std::bit_cast<uint64_t>(index.value + kShift) - std::bit_cast<uint64_t>(kShift);
    if (!index.ok || offset >= static_cast<uint64_t>(kArrayRowLength)) return false;
    out = static_cast<int32_t>(offset);
    return true;
  }



  // An index's value: a local, a constant, or a local plus or minus a
  // constant or local (`a[i - 1]`, `a[j - gap]`) computed here rather than
  // through the node's function; anything else through the node. The shapes
  // are tried in the order loops use them most: each miss costs a compare,
  // and a constant index is rare there.
  [[gnu::always_inline]] static RealOutcome IndexValue(CInterpreter& in, Context& c, const RToken& n) {
    const RealShortcut f = n.real;
    if (f == &Local) return Fetch<Leaf::kLocal>(in, c, n);
    if (f == &Binary<tok::kMinus, Leaf::kLocal, Leaf::kLocal>) return Offset<tok::kMinus, Leaf::kLocal>(in, c, n);
    if (f == &Binary<tok::kMinus, Leaf::kLocal, Leaf::kConstant>) return Offset<tok::kMinus, Leaf::kConstant>(in, c, n);
    if (f == &Binary<tok::kPlus, Leaf::kLocal, Leaf::kConstant>) return Offset<tok::kPlus, Leaf::kConstant>(in, c, n);
    if (f == &Binary<tok::kPlus, Leaf::kLocal, Leaf::kLocal>) return Offset<tok::kPlus, Leaf::kLocal>(in, c, n);
    if (f == &Constant) return Fetch<Leaf::kConstant>(in, c, n);
    return f(in, c, n);
  }
  // What Binary<Op, kLocal, R> computes for "+" and "-".
  template <int32_t Op, Leaf R>
  [[gnu::always_inline]] static RealOutcome Offset(CInterpreter& in, Context& c, const RToken& n) {
    RealOutcome left = Fetch<Leaf::kLocal>(in, c, n.children[0]);
    RealOutcome right = Fetch<R>(in, c, n.children[1]);
    if (!left.ok || !right.ok) return {0.0, false};
    return {Op == tok::kPlus ? left.value + right.value : left.value - right.value, true};
  }

  // The element k of an array node whose indices are reals in range.
  static bool Element(CInterpreter& in, Context& c, const RToken& n, int32_t& k) {
    k = 0;
    for (size_t i = 1; i < n.children.size(); ++i) {
      int32_t index = 0;
      if (!Index(IndexValue(in, c, n.children[i]), index)) return false;
      k = k * kArrayRowLength + index;
    }
    return true;
  }

  // Row and column of a variable node with no, one or two indices whose
  // indices are reals in range.
  template <int kIndices>
  [[gnu::always_inline]] static bool Position(CInterpreter& in, Context& c, const RToken& n, int32_t& row,
                                              int32_t& column) {
    if constexpr (kIndices == 1) {
      return Index(IndexValue(in, c, n.children[1]), column);
    } else if constexpr (kIndices == 2) {
      return Index(IndexValue(in, c, n.children[1]), row) && Index(IndexValue(in, c, n.children[2]), column);
    }
    return true;
  }



  // Calls `f` with the leaf as a compile-time constant. Elements with two
  // indices count as any other node unless kTwoIndices (they are fetched in
  // place only by arithmetic, as in a[i - 1, j] + a[i, j], to keep the
  // number of shortcut functions down).
  template <bool kTwoIndices = false, class F>
  static auto WithLeaf(Leaf leaf, F&& f) {
    switch (leaf) {
      case Leaf::kConstant: return f(std::integral_constant<Leaf, Leaf::kConstant>{});
      case Leaf::kLocal: return f(std::integral_constant<Leaf, Leaf::kLocal>{});
      case Leaf::kArgument: return f(std::integral_constant<Leaf, Leaf::kArgument>{});
      case Leaf::kElement: return f(std::integral_constant<Leaf, Leaf::kElement>{});
      case Leaf::kElement2:
        if constexpr (kTwoIndices) return f(std::integral_constant<Leaf, Leaf::kElement2>{});
        [[fallthrough]];
      default: return f(std::integral_constant<Leaf, Leaf::kAny>{});
    }
  }

  template <int32_t Op>
  static RealShortcut PickBinary(Leaf l, Leaf r) {
    constexpr bool kArithmetic = Op == tok::kPlus || Op == tok::kMinus || Op == tok::kMultiply || Op == tok::kDivide;
    return WithLeaf<kArithmetic>(l, [r](auto left) {
      using Left = decltype(left);
      return WithLeaf<kArithmetic>(
          r, [](auto right) -> RealShortcut { return &Binary<Op, Left::value, decltype(right)::value>; });
    });
  }

  static RealShortcut ByWholeConstantFor(int32_t op, Leaf l) {
    return WithLeaf(l, [op](auto left) -> RealShortcut {
      constexpr Leaf kLeft = decltype(left)::value;
      return op == tok::kMod ? &ByWholeConstant<tok::kMod, kLeft> : &ByWholeConstant<tok::kDiv, kLeft>;
    });
  }

  static RealShortcut BinaryFor(int32_t op, Leaf l, Leaf r) {
    switch (op) {
      case tok::kPlus: return PickBinary<tok::kPlus>(l, r);
      case tok::kMinus: return PickBinary<tok::kMinus>(l, r);
      case tok::kMultiply: return PickBinary<tok::kMultiply>(l, r);
      case tok::kDivide: return PickBinary<tok::kDivide>(l, r);
      case tok::kMod: return PickBinary<tok::kMod>(l, r);
      case tok::kDiv: return PickBinary<tok::kDiv>(l, r);
      case tok::kLess: return PickBinary<tok::kLess>(l, r);
      case tok::kLessEqual: return PickBinary<tok::kLessEqual>(l, r);
      case tok::kGreater: return PickBinary<tok::kGreater>(l, r);
      case tok::kGreaterEqual: return PickBinary<tok::kGreaterEqual>(l, r);
      case tok::kEqual: case tok::kAssign: return PickBinary<tok::kEqual>(l, r);
      case tok::kNotEqual: return PickBinary<tok::kNotEqual>(l, r);
      case tok::kAnd: return PickBinary<tok::kAnd>(l, r);
      case tok::kOr: return PickBinary<tok::kOr>(l, r);
      case tok::kXor: return PickBinary<tok::kXor>(l, r);
      default: return &Never;
    }
  }

  static RealShortcut UnaryFor(int32_t op) {
    switch (op) {
      case tok::kMinus: return &Unary<tok::kMinus>;
      case tok::kPlus: return &Unary<tok::kPlus>;
      case tok::kNot: return &Unary<tok::kNot>;
      default: return &Never;
    }
  }

  static Leaf LeafOf(const RToken& n) {
    if (n.real == &Constant) return Leaf::kConstant;
    if (n.real == &Local) return Leaf::kLocal;
    if (n.real == &Argument) return Leaf::kArgument;
    if (n.real == &LocalElement<1>) return Leaf::kElement;
    if (n.real == &LocalElement<2>) return Leaf::kElement2;
    return Leaf::kAny;
  }

  // Statements. A real into a local variable goes straight into its slot;
  // anything else takes the general path.
  template <int32_t Op, int kIndices, Leaf V>
  static int32_t AssignLocal(CInterpreter& in, Context& c, const RToken& n, RValue&) {
    const RToken& target = n.children[0];
    int32_t row = 0;
    int32_t column = 0;
    if (!Position<kIndices>(in, c, target, row, column)) return in.Assign(c, n);
    RealOutcome value = Fetch<V>(in, c, n.children[1]);
    if (!value.ok) return in.Assign(c, n);
    // Every way out other than the fast one is a tail call, so that the
    // value need not be kept across a call (a loop carrying it through this
    // statement would wait on its trip through memory).
    if constexpr (Op == tok::kAssign) {
      if constexpr (kIndices == 0) {
        if (c.local.ReplaceReal(target.slot, value.value)) return kNormal;
      } else if (RValue* place = c.local.RealElement(target.slot, row, column)) {
        place->SetReal(value.value);
        return kNormal;
      }
      return SetLocal(in, c, n, row, column, value.value);
    } else {
      double combined = 0;
      if constexpr (kIndices == 0) {
        double stored = 0;
        if (c.local.PlainReal(target.slot, stored) &&
            FastRealBinary(CompoundOperator(Op), stored, value.value, combined)) {
          c.local.ReplaceReal(target.slot, combined);
          return kNormal;
        }
      } else {
        RValue* stored = c.local.RealElement(target.slot, row, column);
        if (stored && FastRealBinary(CompoundOperator(Op), stored->Real(), value.value, combined)) {
          stored->SetReal(combined);
          return kNormal;
        }
      }
    }
    return in.Assign(c, n);
  }

  // A real into a local's element that holds no real yet (or is missing).
  [[gnu::noinline]] static int32_t SetLocal(CInterpreter& in, Context& c, const RToken& n, int32_t row,
                                            int32_t column, double value) {
    if (RValue* place = c.local.Slot(n.children[0].slot, row, column)) {
      place->SetReal(value);
      return kNormal;
    }
    return in.Assign(c, n);
  }

  template <int32_t Op, int kIndices>
  static StatementRunner AssignLocalFor(Leaf v) {
    return WithLeaf(v, [](auto value) -> StatementRunner {
      return &AssignLocal<Op, kIndices, decltype(value)::value>;
    });
  }

  template <int32_t Op>
  static StatementRunner AssignLocalFor(int indices, Leaf v) {
    switch (indices) {
      case 0: return AssignLocalFor<Op, 0>(v);
      case 1: return AssignLocalFor<Op, 1>(v);
      default: return AssignLocalFor<Op, 2>(v);
    }
  }

  // How many indices a local target has, or -1 when it is no local target
  // that the shortcuts know.
  static int LocalIndices(const RToken& target) {
    if (target.real == &Local) return 0;
    if (target.real == &LocalElement<1>) return 1;
    if (target.real == &LocalElement<2>) return 2;
    return -1;
  }

  // A real into a built-in variable of self (x += hspeed, say): read, combine
  // and write through the built-in table without the general path's search
  // of the stores. Anything unusual takes the general path, which evaluates
  // the (effect-free) value again and reports as always.
  template <int32_t Op>
  static int32_t AssignBuiltIn(CInterpreter& in, Context& c, const RToken& n, RValue&) {
    const RToken& target = n.children[0];
    IBuiltinVariables* builtins = in.runtime_.builtins;
    const RToken& source = n.children[1];
    RealOutcome value = source.real(in, c, source);
    if (!value.ok || !builtins || target.index == in.runtime_.names.ArgumentArrayId()) return in.Assign(c, n);
    if (const IBuiltinVariables::RRealAccess* access = builtins->RealAccess(target.index); access && access->set) {
      double combined = value.value;
      if constexpr (Op != tok::kAssign) {
        if (!FastRealBinary(CompoundOperator(Op), access->get(*builtins, *c.self), value.value, combined))
          return in.Assign(c, n);
      }
      access->set(*builtins, *c.self, combined);
      return kNormal;
    }
    RValue stored;
    if constexpr (Op == tok::kAssign) {
      stored.SetReal(value.value);
    } else {
      double combined = 0;
      if (!builtins->Get(*c.self, target.index, 0, stored) || !stored.IsReal() ||
          !FastRealBinary(CompoundOperator(Op), stored.Real(), value.value, combined)) {
        return in.Assign(c, n);
      }
      stored.SetReal(combined);
    }
    if (!builtins->Set(*c.self, target.index, 0, stored)) return in.Fail(c, n.position, "Cannot assign to the variable");
    return kNormal;
  }

  // A real into a variable that one store holds directly (`n += 1` on a
  // variable of self, say): combined in place, found through the node's
  // hint. A missing variable, a string and every other selector take the
  // general path, as in AssignBuiltIn.
  template <int32_t Op>
  static int32_t AssignStored(CInterpreter& in, Context& c, const RToken& n, RValue&) {
    const RToken& target = n.children[0];
    const RToken& source = n.children[1];
    RealOutcome value = source.real(in, c, source);
    if (!value.ok) return in.Assign(c, n);
    bool direct = false;
    RValue* place = in.DirectPlace(c, target, target.selector, 0, Op == tok::kAssign, direct);
    if (!place) return in.Assign(c, n);
    if constexpr (Op == tok::kAssign) {
      place->SetReal(value.value);
      return kNormal;
    } else {
      double combined = 0;
      if (!place->IsReal() || !FastRealBinary(CompoundOperator(Op), place->Real(), value.value, combined)) {
        return in.Assign(c, n);
      }
      place->SetReal(combined);
      return kNormal;
    }
  }

  // Calls `pick` with an assignment operator that has a shortcut as a
  // compile-time constant; the general runner for the bitwise ones.
  template <class Pick>
  static StatementRunner ForOperator(int32_t op, Pick pick) {
    switch (op) {
      case tok::kAssign: return pick(std::integral_constant<int32_t, tok::kAssign>{});
      case tok::kAddAssign: return pick(std::integral_constant<int32_t, tok::kAddAssign>{});
      case tok::kSubtractAssign: return pick(std::integral_constant<int32_t, tok::kSubtractAssign>{});
      case tok::kMultiplyAssign: return pick(std::integral_constant<int32_t, tok::kMultiplyAssign>{});
      case tok::kDivideAssign: return pick(std::integral_constant<int32_t, tok::kDivideAssign>{});
      default: return &AssignStatement;
    }
  }

  static StatementRunner AssignFor(const RToken& n) {
    const RToken& target = n.children[0];
    int indices = LocalIndices(target);
    if (indices >= 0) {
      Leaf v = LeafOf(n.children[1]);
      return ForOperator(n.index, [indices, v](auto op) { return AssignLocalFor<decltype(op)::value>(indices, v); });
    }
    if (n.children[1].real == &Never) return &AssignStatement;
    if (target.real == &BuiltIn) {
      return ForOperator(n.index, [](auto op) -> StatementRunner { return &AssignBuiltIn<decltype(op)::value>; });
    }
    if (target.real == &Stored) {
      return ForOperator(n.index, [](auto op) -> StatementRunner { return &AssignStored<decltype(op)::value>; });
    }
    return &AssignStatement;
  }

  template <int32_t (CInterpreter::*kRun)(Context&, const RToken&, RValue&)>
  static int32_t Statement(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    return (in.*kRun)(c, n, result);
  }
  static int32_t AssignStatement(CInterpreter& in, Context& c, const RToken& n, RValue&) { return in.Assign(c, n); }
  static int32_t Return(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    return in.Evaluate(c, n.children[0], result) == kError ? kError : kExit;
  }
  // `return` of a value with a real shortcut that Evaluate would take, of a
  // binary without one, and of a call: the value goes into the result
  // without Evaluate's choice of the node's kind.
  static int32_t ReturnReal(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    const RToken& value = n.children[0];
    RealOutcome real = value.real(in, c, value);
    if (!real.ok) [[unlikely]] return Return(in, c, n, result);
    result.SetReal(real.value);
    return kExit;
  }
  static int32_t ReturnBinary(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    const RToken& value = n.children[0];
    return value.run(in, c, value, result) == kError ? kError : kExit;
  }
  static int32_t ReturnCall(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    const RToken& call = n.children[0];
    return call.run(in, c, call, result) == kError ? kError : kExit;
  }
  static StatementRunner ReturnFor(const RToken& n) {
    if (n.children.size() != 1) return &Return;
    const RToken& value = n.children[0];
    switch (value.kind) {
      case node::kConstant: case node::kFixedVariable: case node::kVariable:
        return value.real == &Never ? &Return : &ReturnReal;
      case node::kBinary: return value.real == &Never ? &ReturnBinary : &ReturnReal;
      case node::kCall: return &ReturnCall;
      default: return &Return;
    }
  }

  // Binary nodes without a real shortcut (an operand that is a call, a
  // string or may be either) are evaluated through their run function, as
  // call nodes are. An operand that is a call or another such binary runs
  // through its own run function, any other through Evaluate; both
  // operands are evaluated, left first, as EvaluateBinary does.
  enum class Way { kRun, kAny };
  static Way WayOf(const RToken& n) {
    return n.kind == node::kCall || (n.kind == node::kBinary && n.real == &Never) ? Way::kRun : Way::kAny;
  }
  template <Way W>
  [[gnu::always_inline]] static int32_t OperandValue(CInterpreter& in, Context& c, const RToken& n, RValue& out) {
    if constexpr (W == Way::kRun) {
      return n.run(in, c, n, out);
    } else {
      return in.Evaluate(c, n, out);
    }
  }
  // kOp is the operator, or -1 to read it from the node.
  template <int32_t kOp, Way L, Way R>
  static int32_t BinaryValue(CInterpreter& in, Context& c, const RToken& n, RValue& out) {
    const RToken& l = n.children[0];
    const RToken& r = n.children[1];
    RValue left;
    if (OperandValue<L>(in, c, l, left) == kError) [[unlikely]] return kError;
    // Nothing runs after the right operand: a variable or constant is read
    // in place.
    RValue scratch;
    const RValue* right = &scratch;
    if constexpr (R == Way::kRun) {
      if (r.run(in, c, r, scratch) == kError) [[unlikely]] return kError;
    } else {
      right = in.Operand(c, r, scratch);
      if (!right) [[unlikely]] return kError;
    }
    double real = 0;
    if (left.IsReal() && right->IsReal() &&
        FastRealBinary(kOp >= 0 ? kOp : n.index, left.Real(), right->Real(), real)) [[likely]] {
      out.SetReal(real);
      return kNormal;
    }
    return Combine(in, c, n, left, *right, out);
  }
  // What FastRealBinary leaves: strings, mixed kinds, division by 0.
  [[gnu::noinline]] static int32_t Combine(CInterpreter& in, Context& c, const RToken& n, const RValue& left,
                                           const RValue& right, RValue& out) {
    if (const char* error = ApplyBinary(n.index, left, right, out)) return in.Fail(c, n.children[1].position, error);
    return kNormal;
  }
  template <int32_t kOp>
  static StatementRunner BinaryValueFor(Way l, Way r) {
    if (l == Way::kRun) {
      return r == Way::kRun ? &BinaryValue<kOp, Way::kRun, Way::kRun> : &BinaryValue<kOp, Way::kRun, Way::kAny>;
    }
    return &BinaryValue<kOp, Way::kAny, Way::kRun>;
  }
  static StatementRunner BinaryFor(const RToken& n) {
    // A binary with a real shortcut is evaluated through that (see
    // Evaluate), never through this.
    if (n.children.size() != 2 || n.real != &Never) return &Statement<&CInterpreter::EvaluateBinary>;
    const Way l = WayOf(n.children[0]);
    const Way r = WayOf(n.children[1]);
    // Two variables or constants: EvaluateBinary reads them in place.
    if (l == Way::kAny && r == Way::kAny) return &Statement<&CInterpreter::EvaluateBinary>;
    switch (n.index) {
      case tok::kPlus: return BinaryValueFor<tok::kPlus>(l, r);
      case tok::kMinus: return BinaryValueFor<tok::kMinus>(l, r);
      case tok::kMultiply: return BinaryValueFor<tok::kMultiply>(l, r);
      default: return BinaryValueFor<-1>(l, r);
    }
  }

  // The test and the step through the nodes' own functions.
  static RealOutcome ThroughNode(CInterpreter& in, Context& c, const RToken& n) { return n.real(in, c, n); }
  static int32_t RunThroughNode(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    return n.run(in, c, n, result);
  }

  // A for loop. The initial and step statements write a scratch result, not
  // the program's. Loops whose test compares a local with a constant or local
  // and whose step adds to or takes from a local get their test and step
  // called directly; the rest go through the nodes.
  template <RealShortcut kTest, StatementRunner kStep>
  static int32_t For(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    const RToken& start = n.children[0];
    const RToken& test = n.children[1];
    const RToken& step = n.children[2];
    const RToken& body = Unwrapped(n.children[3]);
    RValue scratch;
    if (int32_t code = start.run(in, c, start, scratch); code != kNormal) return code;
    for (;;) {
      RealOutcome outcome = kTest(in, c, test);
      bool truth = outcome.value >= 0.5;
      if (!outcome.ok && in.Condition(c, test, "Expression expected", truth) == kError) return kError;
      if (!truth) return kNormal;
      int32_t code = body.run(in, c, body, result);
      if (code == kBreak) return kNormal;
      if (code != kNormal && code != kContinue) return code;
      if (code = kStep(in, c, step, scratch); code != kNormal) return code;
      if (in.StopRequested()) return in.Stopped(c, n.position);
    }
  }

  // The body of a counting loop through a statement runner.
  //
  // Every body kind is made when the loop starts, with the counter's slot
  // when the loop holds the counter in a register (else -1), and is called
  // with the held value in each round; Release says that the rounds go on
  // without a held value. Writes tells whether the body may assign to a
  // local slot (any body kind that does not know says yes), and Freeze that
  // nothing but the body and the step (which writes `step_slot`) runs in
  // the loop, so that locals neither writes keep their values.
  template <StatementRunner kRun>
  struct Through {
    Through(Context&, const RToken&, int32_t) {}
    [[gnu::always_inline]] int32_t operator()(CInterpreter& in, Context& c, const RToken& body, RValue& result,
                                              double) {
      return kRun(in, c, body, result);
    }
    void Release() {}
    static bool Writes(int32_t) { return true; }
    void Freeze(Context&, int32_t) {}
  };

  // Where a real that a body reads in every round comes from (an index, an
  // operand), worked out when the loop starts: the held counter, a local or
  // a constant, or two of these with "+", "-" or "*" between them (`a[i]`,
  // `a[j - lo]`, `i * j`); anything else through IndexValue, which gives
  // what the node's own function gives. Values, failures and the order of
  // the operands are those of Binary's.
  struct Plan {
    enum class From : uint8_t { kCounter, kLocal, kConstant, kNode };
    struct Operand {
      From from = From::kNode;
      int32_t slot = -1;
      double constant = 0;
    };

    Plan(const RToken& n, int32_t counter) : node(n) {
      if (Leaf leaf = LeafOf(n); leaf == Leaf::kLocal || leaf == Leaf::kConstant) {
        left = OperandOf(n, counter);
        return;
      }
      if (n.kind != node::kBinary) return;
      for (int32_t candidate : {tok::kPlus, tok::kMinus, tok::kMultiply}) {
        if (n.real == BinaryOfLeaves(candidate, n)) {
          op = candidate;
          left = OperandOf(n.children[0], counter);
          right = OperandOf(n.children[1], counter);
        }
      }
    }
    // The Binary function for `op` between constants and locals, if `n`'s
    // operands are such.
    static RealShortcut BinaryOfLeaves(int32_t op, const RToken& n) {
      const Leaf l = LeafOf(n.children[0]);
      const Leaf r = LeafOf(n.children[1]);
      const bool simple = (l == Leaf::kLocal || l == Leaf::kConstant) && (r == Leaf::kLocal || r == Leaf::kConstant);
      return simple ? BinaryFor(op, l, r) : nullptr;
    }
    static Operand OperandOf(const RToken& n, int32_t counter) {
      if (LeafOf(n) == Leaf::kConstant) return {From::kConstant, -1, n.value.Real()};
      return {n.slot == counter ? From::kCounter : From::kLocal, n.slot, 0.0};
    }
    // The held counter is no longer there: its slot has its value.
    void Release() {
      if (left.from == From::kCounter) left.from = From::kLocal;
      if (right.from == From::kCounter) right.from = From::kLocal;
    }
    // Locals other than `written` and `stepped` keep their values while the
    // loop runs: their reals are read once, now (one that is no real stays
    // as it is and takes the general way each round, as before).
    void Freeze(Context& c, int32_t written, int32_t stepped) {
      for (Operand* operand : {&left, &right}) {
        double value = 0;
        if (operand->from == From::kLocal && operand->slot != written && operand->slot != stepped &&
            c.local.PlainReal(operand->slot, value)) {
          *operand = {From::kConstant, -1, value};
        }
      }
    }

    [[gnu::always_inline]] static bool Get(const Operand& operand, Context& c, double held, double& out) {
      switch (operand.from) {
        case From::kCounter: out = held; return true;
        case From::kLocal: return c.local.PlainReal(operand.slot, out);
        default: out = operand.constant; return true;
      }
    }
    [[gnu::always_inline]] RealOutcome Value(CInterpreter& in, Context& c, double held) const {
      if (left.from == From::kNode) return IndexValue(in, c, node);
      double l = 0;
      if (!Get(left, c, held, l)) return {0.0, false};
      if (op == 0) return {l, true};
      double r = 0;
      if (!Get(right, c, held, r)) return {0.0, false};
      switch (op) {
        case tok::kPlus: return {l + r, true};
        case tok::kMinus: return {l - r, true};
        default: return {l * r, true};
      }
    }

    const RToken& node;
    Operand left;
    Operand right;
    int32_t op = 0;  // none: the left operand alone
  };

  // A body `a[index] = value`, a a local array with one index: the index
  // as planned when the loop starts, then the value, then the element that
  // holds a real. Anything else takes the assignment's own runner.
  template <Leaf V>
  struct ElementStore {
    static constexpr StatementRunner kGeneral = &AssignLocal<tok::kAssign, 1, V>;

    ElementStore(Context&, const RToken& body, int32_t counter)
        : array(body.children[0].slot), index(body.children[0].children[1], counter), value_node(body.children[1]) {}
    [[gnu::always_inline]] int32_t operator()(CInterpreter& in, Context& c, const RToken& body, RValue& result,
                                              double held) {
      int32_t column = 0;
      if (Index(index.Value(in, c, held), column)) {
        RealOutcome value = Fetch<V>(in, c, value_node);
        if (value.ok) {
          if (RValue* place = c.local.RealElement(array, 0, column)) {
            place->SetReal(value.value);
            return kNormal;
          }
        }
      }
      return kGeneral(in, c, body, result);
    }
    void Release() { index.Release(); }
    // Its own runner writes the array and nothing else.
    bool Writes(int32_t slot) const { return slot == array; }
    void Freeze(Context& c, int32_t step_slot) { index.Freeze(c, array, step_slot); }

    const int32_t array;
    Plan index;
    const RToken& value_node;
  };

  // A body `if (a[index] op x) statement` without else, a a local array with
  // one index, op a comparison and x a constant or local (R): the index as
  // planned when the loop starts. Anything else takes the if statement's
  // own runner, which tests again (a test has no effects) and reports.
  template <Leaf R>
  struct ElementTest {
    ElementTest(Context&, const RToken& body, int32_t counter)
        : test(body.children[0]),
          array(test.children[0].slot),
          index(test.children[0].children[1], counter),
          op(test.index),
          then(body.children[1]) {}
    [[gnu::always_inline]] int32_t operator()(CInterpreter& in, Context& c, const RToken& body, RValue& result,
                                              double held) {
      int32_t column = 0;
      if (Index(index.Value(in, c, held), column)) {
        const RValue* element = c.local.RealElement(array, 0, column);
        RealOutcome right = Fetch<R>(in, c, test.children[1]);
        double compared = 0;
        if (element && right.ok && FastRealBinary(op, element->Real(), right.value, compared)) {
          return compared >= 0.5 ? then.run(in, c, then, result) : kNormal;
        }
      }
      return body.run(in, c, body, result);
    }
    void Release() { index.Release(); }
    static bool Writes(int32_t) { return true; }
    void Freeze(Context&, int32_t) {}

    // Whether `body` is such an if statement.
    static bool Fits(const RToken& body) {
      if (body.kind != node::kIf || body.children.size() != 2) return false;
      const RealShortcut test = body.children[0].real;
      return test == &Binary<tok::kEqual, Leaf::kElement, R> || test == &Binary<tok::kNotEqual, Leaf::kElement, R> ||
             test == &Binary<tok::kLess, Leaf::kElement, R> || test == &Binary<tok::kLessEqual, Leaf::kElement, R> ||
             test == &Binary<tok::kGreater, Leaf::kElement, R> ||
             test == &Binary<tok::kGreaterEqual, Leaf::kElement, R>;
    }

    const RToken& test;
    const int32_t array;
    Plan index;
    const int32_t op;
    const RToken& then;
  };

  // A body `v = (v op x) mod d` or `div d`, v a plain local that nothing
  // else in the loop writes and d a constant that WholeDivisor accepted
  // (`s = (s + i * j) mod 1000007`). Each round depends on the one before
  // only through v, so v is carried from round to round in a register; it
  // is also stored every round, for x and the test to read. Whatever is not
  // a real on the way takes the assignment's own runner, after which v is
  // read back from its slot.
  //
  // With `mod`, v is also carried as a whole number while v, x and v op x
  // are whole numbers below 2^31 in size and v op x is not 0: the remainder
  // is then the exact one that WholeQuotientBy gives, and the way from one
  // round to the next needs neither conversions nor a division (see
  // WholeModulus).
  template <int32_t kOp, int32_t kQuotientOp>
  struct Carried {
    static constexpr StatementRunner kGeneral = &AssignLocal<tok::kAssign, 0, Leaf::kAny>;
    static constexpr bool kWhole = kQuotientOp == tok::kMod;

    Carried(Context& c, const RToken& body, int32_t counter)
        : slot(body.children[0].slot),
          operand(body.children[1].children[0].children[1], counter),
          divisor(body.children[1].children[1].value.Real()),
          modulus(divisor) {
      held = c.local.PlainReal(slot, value);
      Settle();
    }
    [[gnu::always_inline]] int32_t operator()(CInterpreter& in, Context& c, const RToken& body, RValue& result,
                                              double counter) {
      if constexpr (kWhole) {
        if (whole) [[likely]] {
          RealOutcome x = operand.Value(in, c, counter);
          int64_t xi = 0;
          if (x.ok && WholeBelow2To31(x.value, xi)) {
            const int64_t l = kOp == tok::kPlus ? carried + xi : carried * xi;
            if (l != 0 && l > -kTwoTo31 && l < kTwoTo31) {
              carried = modulus.Of(l);
              value = static_cast<double>(carried);
              c.local.ReplaceReal(slot, value);  // holds a real: only this body writes it
              return kNormal;
            }
          }
        }
      }
      if (held) [[likely]] {
        RealOutcome x = operand.Value(in, c, counter);
        double combined = 0;
        double out = 0;
        if (x.ok && FastRealBinary(kOp, value, x.value, combined) &&
            (WholeQuotientBy<kQuotientOp>(combined, divisor, out) ||
             FastRealBinary(kQuotientOp, combined, divisor, out))) {
          c.local.ReplaceReal(slot, out);  // holds a real: only this body writes it
          value = out;
          Settle();
          return kNormal;
        }
      }
      int32_t code = kGeneral(in, c, body, result);
      held = c.local.PlainReal(slot, value);
      Settle();
      return code;
    }
    // Whether v, now `value`, can be carried as a whole number.
    void Settle() {
      if constexpr (kWhole) {
        whole = held && WholeBelow2To31(value, carried);
      }
    }
    static constexpr int64_t kTwoTo31 = int64_t{1} << 31;
    [[gnu::always_inline]] static bool WholeBelow2To31(double x, int64_t& out) {
      if (!(x > -2147483648.0 && x < 2147483648.0)) return false;
      out = static_cast<int64_t>(x);
      return static_cast<double>(out) == x;
    }

    void Release() { operand.Release(); }
    // Its own runner writes v and nothing else.
    bool Writes(int32_t written) const { return written == slot; }
    void Freeze(Context& c, int32_t step_slot) { operand.Freeze(c, slot, step_slot); }

    const int32_t slot;
    Plan operand;
    const double divisor;
    const WholeModulus modulus;
    double value = 0;
    int64_t carried = 0;  // value, while `whole`
    bool held = false;
    bool whole = false;
  };

  // The bound of a counting loop's test, evaluated again on every round
  // (a constant one read once, before the loop).
  template <Leaf kBound>
  [[gnu::always_inline]] static RealOutcome Bound(CInterpreter& in, Context& c, const RToken& n, double fixed) {
    if constexpr (kBound == Leaf::kLocal) {
      return Local(in, c, n);
    } else if constexpr (kBound == Leaf::kConstant) {
      return {fixed, true};
    } else {
      return n.real(in, c, n);
    }
  }

  // A counting for loop: its test compares a local with a constant, a local
  // or any expression that has a real shortcut (`n - 1`), and its step adds
  // to or takes from a local a constant or local. While those hold reals,
  // the test and the step work on the variables' slots directly; otherwise
  // they go through their nodes as in For. Constants are reals here (they
  // would have no real shortcut otherwise), read once.
  //
  // Body runs the body: its own runner where the body is one of the
  // commonest (an assignment of a real to a local or one of its elements),
  // called directly so that it can be inlined here; else the call through
  // the node.
  //
  // kHeld: the test and the step name the same counter and nothing in the
  // body assigns to it (see AssignsSlot), so the counter's real is kept in a
  // register from round to round and stored after every step for the body
  // to read; a round trip through memory is then no longer on the path from
  // one round to the next. A bound or amount that is no real hands the loop
  // over to the general rounds below, which read the slot again.
  template <int32_t kTestOp, Leaf kBound, int32_t kStepOp, Leaf kAmount, class Body = Through<&RunThroughNode>,
            bool kHeld = false>
  static int32_t CountingFor(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    const RToken& start = n.children[0];
    const RToken& test = n.children[1];
    const RToken& step = n.children[2];
    const RToken& body = Unwrapped(n.children[3]);
    const int32_t counter = test.children[0].slot;
    const RToken& bound_node = test.children[1];
    const int32_t target = step.children[0].slot;
    const RToken& amount_node = step.children[1];
    const double fixed_bound = kBound == Leaf::kConstant ? bound_node.value.Real() : 0.0;
    const double fixed_amount = kAmount == Leaf::kConstant ? amount_node.value.Real() : 0.0;
    RValue scratch;
    if (int32_t code = start.run(in, c, start, scratch); code != kNormal) return code;
    Body run_body(c, body, kHeld ? counter : -1);
    bool stepping = false;  // whether the general rounds begin with the step
    if constexpr (kHeld) {
      double held = 0;
      if (c.local.PlainReal(counter, held)) {
        // Locals that only the test and the step read keep their values too.
        run_body.Freeze(c, counter);
        double bound = fixed_bound;
        const bool fixed = kBound == Leaf::kLocal && bound_node.slot != counter &&
                           !run_body.Writes(bound_node.slot) && c.local.PlainReal(bound_node.slot, bound);
        double amount = fixed_amount;
        const bool steady = kAmount == Leaf::kLocal && amount_node.slot != counter &&
                            !run_body.Writes(amount_node.slot) && c.local.PlainReal(amount_node.slot, amount);
        for (;;) {
          RealOutcome right = fixed ? RealOutcome{bound, true} : Bound<kBound>(in, c, bound_node, fixed_bound);
          double compared = 0;
          if (!right.ok || !FastRealBinary(kTestOp, held, right.value, compared)) break;
          if (compared < 0.5) return kNormal;
          int32_t code = run_body(in, c, body, result, held);
          if (code == kBreak) return kNormal;
          if (code != kNormal && code != kContinue) return code;
          double by = amount;
          if (kAmount == Leaf::kLocal && !steady && !c.local.PlainReal(amount_node.slot, by)) {
            stepping = true;
            break;
          }
          held = kStepOp == tok::kAddAssign ? held + by : held - by;
          c.local.ReplaceReal(counter, held);  // holds a real: only the step writes it
          if (in.StopRequested()) return in.Stopped(c, n.position);
        }
      }
      run_body.Release();
    }
    for (;; stepping = true) {
      if (stepping) {
        double stepped = 0;
        double by = fixed_amount;
        double combined = 0;
        if (c.local.PlainReal(target, stepped) &&
            (kAmount != Leaf::kLocal || c.local.PlainReal(amount_node.slot, by)) &&
            FastRealBinary(CompoundOperator(kStepOp), stepped, by, combined)) {
          c.local.ReplaceReal(target, combined);
        } else if (int32_t code = step.run(in, c, step, scratch); code != kNormal) {
          return code;
        }
        if (in.StopRequested()) return in.Stopped(c, n.position);
      }
      double left = 0;
      const bool left_ok = c.local.PlainReal(counter, left);
      RealOutcome right = Bound<kBound>(in, c, bound_node, fixed_bound);
      bool truth = false;
      double compared = 0;
      if (left_ok && right.ok && FastRealBinary(kTestOp, left, right.value, compared)) {
        truth = compared >= 0.5;
      } else {
        RealOutcome outcome = test.real(in, c, test);
        truth = outcome.value >= 0.5;
        if (!outcome.ok && in.Condition(c, test, "Expression expected", truth) == kError) return kError;
      }
      if (!truth) return kNormal;
      int32_t code = run_body(in, c, body, result, 0.0);
      if (code == kBreak) return kNormal;
      if (code != kNormal && code != kContinue) return code;
    }
  }

  // Whether any assignment in the subtree of `n` can write local `slot`
  // (its plain value or an element). Nothing else writes a local: an
  // expression assigns nothing, and the functions and scripts that it calls
  // run with local stores of their own.
  static bool AssignsSlot(const RToken& n, int32_t slot) {
    if (n.kind == node::kAssignment && n.children[0].slot == slot) return true;
    for (const RToken& child : n.children) {
      if (AssignsSlot(child, slot)) return true;
    }
    return false;
  }

  // The loop with body runner Body, its counter held where `n` allows.
  template <int32_t kTestOp, Leaf kBound, int32_t kStepOp, Leaf kAmount, class Body = Through<&RunThroughNode>>
  static StatementRunner Counting(const RToken& n) {
    const int32_t counter = n.children[1].children[0].slot;
    if (counter == n.children[2].children[0].slot && !AssignsSlot(n.children[3], counter)) {
      return &CountingFor<kTestOp, kBound, kStepOp, kAmount, Body, true>;
    }
    return &CountingFor<kTestOp, kBound, kStepOp, kAmount, Body>;
  }

  // Whether the body of counting loop `n` has the shape that Carried runs
  // with `kOp` and `kQuotientOp`: v = (v op x) mod/div d, where v is not
  // what the step writes.
  template <int32_t kOp, int32_t kQuotientOp>
  static bool CarriedShape(const RToken& n, const RToken& body) {
    if (body.run != &AssignLocal<tok::kAssign, 0, Leaf::kAny>) return false;
    const RToken& value = body.children[1];
    if (value.real != &ByWholeConstant<kQuotientOp, Leaf::kAny>) return false;
    const RToken& inner = value.children[0];
    if (inner.kind != node::kBinary || inner.index != kOp || inner.children[0].real != &Local) return false;
    const int32_t slot = body.children[0].slot;
    return inner.children[0].slot == slot && n.children[2].children[0].slot != slot;
  }

  // The commonest loops (`i < n; i += 1`) also get their commonest bodies
  // inlined.
  template <int32_t kTestOp, Leaf kBound, Leaf kAmount>
  static StatementRunner WithBody(const RToken& n) {
    constexpr int32_t kAdd = tok::kAddAssign;
    constexpr int32_t kSet = tok::kAssign;
    const RToken& node = Unwrapped(n.children[3]);
    const StatementRunner body = node.run;
    if constexpr (kTestOp == tok::kLess || kTestOp == tok::kLessEqual) {
      if (CarriedShape<tok::kPlus, tok::kMod>(n, node)) {
        return Counting<kTestOp, kBound, kAdd, kAmount, Carried<tok::kPlus, tok::kMod>>(n);
      }
      if (CarriedShape<tok::kMultiply, tok::kMod>(n, node)) {
        return Counting<kTestOp, kBound, kAdd, kAmount, Carried<tok::kMultiply, tok::kMod>>(n);
      }
      if (body == &AssignLocal<kSet, 0, Leaf::kAny>) {
        return Counting<kTestOp, kBound, kAdd, kAmount, Through<&AssignLocal<kSet, 0, Leaf::kAny>>>(n);
      }
      if (body == &AssignLocal<kAdd, 0, Leaf::kAny>) {
        return Counting<kTestOp, kBound, kAdd, kAmount, Through<&AssignLocal<kAdd, 0, Leaf::kAny>>>(n);
      }
      if (body == &AssignLocal<kSet, 1, Leaf::kConstant>) {
        return Counting<kTestOp, kBound, kAdd, kAmount, ElementStore<Leaf::kConstant>>(n);
      }
      if (body == &AssignLocal<kSet, 1, Leaf::kAny>) {
        return Counting<kTestOp, kBound, kAdd, kAmount, ElementStore<Leaf::kAny>>(n);
      }
      if (body == &AssignLocal<kSet, 2, Leaf::kAny>) {
        return Counting<kTestOp, kBound, kAdd, kAmount, Through<&AssignLocal<kSet, 2, Leaf::kAny>>>(n);
      }
      if (StatementRunner loop = ForBlock(body, [&n](auto block) {
            return Counting<kTestOp, kBound, kAdd, kAmount, Through<decltype(block)::value>>(n);
          })) {
        return loop;
      }
      if (ElementTest<Leaf::kConstant>::Fits(node)) {
        return Counting<kTestOp, kBound, kAdd, kAmount, ElementTest<Leaf::kConstant>>(n);
      }
      if (ElementTest<Leaf::kLocal>::Fits(node)) return Counting<kTestOp, kBound, kAdd, kAmount, ElementTest<Leaf::kLocal>>(n);
    }
    return Counting<kTestOp, kBound, kAdd, kAmount>(n);
  }

  template <int32_t kTestOp, Leaf kBound>
  static StatementRunner CountingForWithStep(const RToken& n) {
    constexpr auto kConstant = Leaf::kConstant;
    constexpr auto kLocal = Leaf::kLocal;
    const StatementRunner step = n.children[2].run;
    if (step == &AssignLocal<tok::kAddAssign, 0, kConstant>) return WithBody<kTestOp, kBound, kConstant>(n);
    if (step == &AssignLocal<tok::kAddAssign, 0, kLocal>) return WithBody<kTestOp, kBound, kLocal>(n);
    if (step == &AssignLocal<tok::kSubtractAssign, 0, kConstant>) {
      return Counting<kTestOp, kBound, tok::kSubtractAssign, kConstant>(n);
    }
    if (step == &AssignLocal<tok::kSubtractAssign, 0, kLocal>) {
      return Counting<kTestOp, kBound, tok::kSubtractAssign, kLocal>(n);
    }
    return nullptr;
  }

  template <int32_t Op>
  static StatementRunner ForWithTest(const RToken& n) {
    const RealShortcut test = n.children[1].real;
    if (test == &Binary<Op, Leaf::kLocal, Leaf::kConstant>) return CountingForWithStep<Op, Leaf::kConstant>(n);
    if (test == &Binary<Op, Leaf::kLocal, Leaf::kLocal>) return CountingForWithStep<Op, Leaf::kLocal>(n);
    if (test == &Binary<Op, Leaf::kLocal, Leaf::kAny>) return CountingForWithStep<Op, Leaf::kAny>(n);
    return nullptr;
  }

  static StatementRunner ForLoopFor(const RToken& n) {
    StatementRunner loop = ForWithTest<tok::kLess>(n);
    if (!loop) loop = ForWithTest<tok::kLessEqual>(n);
    if (!loop) loop = ForWithTest<tok::kGreater>(n);
    if (!loop) loop = ForWithTest<tok::kGreaterEqual>(n);
    if (!loop) loop = ForWithTest<tok::kNotEqual>(n);
    return loop ? loop : &For<&ThroughNode, &RunThroughNode>;
  }

  // A block of several statements.
  static int32_t Block(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    for (const RToken& statement : n.children) {
      if (int32_t code = statement.run(in, c, statement, result); code != kNormal) return code;
    }
    return kNormal;
  }
  // A block of two to four statements: each is called from a place of its
  // own, which the processor's branch prediction tells apart better than
  // one call in a loop that goes to each statement in turn.
  template <size_t kCount>
  static int32_t BlockOf(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    return RunFrom<0, kCount>(in, c, n.children.data(), result);
  }
  template <size_t kAt, size_t kCount>
  [[gnu::always_inline]] static int32_t RunFrom(CInterpreter& in, Context& c, const RToken* statements,
                                                RValue& result) {
    const RToken& statement = statements[kAt];
    if constexpr (kAt + 1 == kCount) {
      return statement.run(in, c, statement, result);
    } else {
      if (int32_t code = statement.run(in, c, statement, result); code != kNormal) return code;
      return RunFrom<kAt + 1, kCount>(in, c, statements, result);
    }
  }
  static StatementRunner BlockFor(const RToken& n) {
    switch (n.children.size()) {
      case 1: return &Single;
      case 2: return &BlockOf<2>;
      case 3: return &BlockOf<3>;
      case 4: return &BlockOf<4>;
      default: return &Block;
    }
  }
  // The loops' runners for a block body, with it inlined; kPick(kRun) makes
  // one for a block runner.
  template <class Pick>
  static StatementRunner ForBlock(StatementRunner body, Pick pick) {
    if (body == &Block) return pick(std::integral_constant<StatementRunner, &Block>{});
    if (body == &BlockOf<2>) return pick(std::integral_constant<StatementRunner, &BlockOf<2>>{});
    if (body == &BlockOf<3>) return pick(std::integral_constant<StatementRunner, &BlockOf<3>>{});
    if (body == &BlockOf<4>) return pick(std::integral_constant<StatementRunner, &BlockOf<4>>{});
    return nullptr;
  }
  // A block of one statement runs that statement.
  static int32_t Single(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    const RToken& statement = n.children[0];
    return statement.run(in, c, statement, result);
  }
  // The statement a loop runs: a block of one statement is that statement.
  static const RToken& Unwrapped(const RToken& body) { return body.run == &Single ? body.children[0] : body; }

  static int32_t Break(CInterpreter&, Context&, const RToken&, RValue&) { return kBreak; }
  static int32_t Continue(CInterpreter&, Context&, const RToken&, RValue&) { return kContinue; }
  static int32_t Exit(CInterpreter&, Context&, const RToken&, RValue&) { return kExit; }

  // A while loop, its test called directly where it is a known comparison;
  // a block for a body runs its statements here (kBody), one call less per
  // round.
  template <RealShortcut kTest, StatementRunner kBody = &RunThroughNode>
  static int32_t While(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    const RToken& test = n.children[0];
    const RToken& body = Unwrapped(n.children[1]);
    for (;;) {
      RealOutcome outcome = kTest(in, c, test);
      bool truth = outcome.value >= 0.5;
      if (!outcome.ok && in.Condition(c, test, "Boolean expression expected", truth) == kError) return kError;
      if (!truth) return kNormal;
      int32_t code = kBody(in, c, body, result);
      if (code == kBreak) return kNormal;
      if (code != kNormal && code != kContinue) return code;
      if (in.StopRequested()) return in.Stopped(c, n.position);
    }
  }

  template <RealShortcut kTest>
  static StatementRunner WhileWithBody(StatementRunner body) {
    if (StatementRunner loop = ForBlock(body, [](auto block) -> StatementRunner {
          return &While<kTest, decltype(block)::value>;
        })) {
      return loop;
    }
    return &While<kTest>;
  }

  template <int32_t Op>
  static StatementRunner WhileWithTest(RealShortcut test, StatementRunner body) {
    if (test == &Binary<Op, Leaf::kLocal, Leaf::kConstant>) {
      return WhileWithBody<&Binary<Op, Leaf::kLocal, Leaf::kConstant>>(body);
    }
    if (test == &Binary<Op, Leaf::kLocal, Leaf::kLocal>) return WhileWithBody<&Binary<Op, Leaf::kLocal, Leaf::kLocal>>(body);
    return nullptr;
  }

  static StatementRunner WhileLoopFor(const RToken& n) {
    RealShortcut test = n.children[0].real;
    StatementRunner body = Unwrapped(n.children[1]).run;
    StatementRunner loop = WhileWithTest<tok::kLess>(test, body);
    if (!loop) loop = WhileWithTest<tok::kLessEqual>(test, body);
    if (!loop) loop = WhileWithTest<tok::kGreater>(test, body);
    if (!loop) loop = WhileWithTest<tok::kGreaterEqual>(test, body);
    if (!loop) loop = WhileWithTest<tok::kNotEqual>(test, body);
    return loop ? loop : &While<&ThroughNode>;
  }

  // An if statement, its test called directly: a known comparison inlined,
  // any other real shortcut through the node; a test that is no real there
  // takes Condition, as in RunIf.
  template <RealShortcut kTest, bool kElse>
  static int32_t If(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    const RToken& test = n.children[0];
    RealOutcome outcome = kTest(in, c, test);
    if (!outcome.ok) [[unlikely]] return IfByCondition<kElse>(in, c, n, result);
    return IfBranch<kElse>(in, c, n, outcome.value >= 0.5, result);
  }
  // The branch that the truth of the test chooses.
  template <bool kElse>
  [[gnu::always_inline]] static int32_t IfBranch(CInterpreter& in, Context& c, const RToken& n, bool truth,
                                                 RValue& result) {
    if (truth) {
      const RToken& then = n.children[1];
      return then.run(in, c, then, result);
    }
    if constexpr (kElse) {
      const RToken& otherwise = n.children[2];
      return otherwise.run(in, c, otherwise, result);
    }
    return kNormal;
  }
  // A test that is no real along its shortcut, kept out of If so that the
  // common way through needs no registers saved (a script's body often
  // opens with an if).
  template <bool kElse>
  [[gnu::noinline]] static int32_t IfByCondition(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    bool truth = false;
    if (in.Condition(c, n.children[0], "Expression expected", truth) == kError) return kError;
    return IfBranch<kElse>(in, c, n, truth, result);
  }

  template <RealShortcut kTest>
  static StatementRunner IfWith(const RToken& n) {
    if (n.children.size() > 2) return &If<kTest, true>;
    switch (Unwrapped(n.children[1]).kind) {
      case node::kBreak: return &IfJump<kTest, kBreak>;
      case node::kContinue: return &IfJump<kTest, kContinue>;
      case node::kExit: return &IfJump<kTest, kExit>;
      default: return &If<kTest, false>;
    }
  }
  // `if (test) break;` (or continue, or exit) without an else: the jump's
  // code straight from the test.
  template <RealShortcut kTest, int32_t kCode>
  static int32_t IfJump(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    RealOutcome outcome = kTest(in, c, n.children[0]);
    if (!outcome.ok) [[unlikely]] return IfByCondition<false>(in, c, n, result);
    return outcome.value >= 0.5 ? kCode : kNormal;
  }

  // The comparisons that if statements of loops test most.
  template <int32_t Op>
  static StatementRunner IfWithTest(const RToken& n) {
    RealShortcut test = n.children[0].real;
    if (test == &Binary<Op, Leaf::kLocal, Leaf::kConstant>) return IfWith<&Binary<Op, Leaf::kLocal, Leaf::kConstant>>(n);
    if (test == &Binary<Op, Leaf::kLocal, Leaf::kLocal>) return IfWith<&Binary<Op, Leaf::kLocal, Leaf::kLocal>>(n);
    if (test == &Binary<Op, Leaf::kElement, Leaf::kConstant>) {
      return IfWith<&Binary<Op, Leaf::kElement, Leaf::kConstant>>(n);
    }
    if (test == &Binary<Op, Leaf::kElement, Leaf::kLocal>) return IfWith<&Binary<Op, Leaf::kElement, Leaf::kLocal>>(n);
    if (test == &Binary<Op, Leaf::kArgument, Leaf::kConstant>) {
      return IfWith<&Binary<Op, Leaf::kArgument, Leaf::kConstant>>(n);
    }
    return nullptr;
  }

  static StatementRunner IfFor(const RToken& n) {
    if (n.children.size() < 2 || n.children.size() > 3) return &Statement<&CInterpreter::RunIf>;
    // A test that is never a real along a shortcut (a call, a string)
    // goes straight to Condition.
    if (n.children[0].real == &Never) {
      return n.children.size() > 2 ? &IfByCondition<true> : &IfByCondition<false>;
    }
    StatementRunner run = IfWithTest<tok::kLess>(n);
    if (!run) run = IfWithTest<tok::kLessEqual>(n);
    if (!run) run = IfWithTest<tok::kGreater>(n);
    if (!run) run = IfWithTest<tok::kGreaterEqual>(n);
    if (!run) run = IfWithTest<tok::kEqual>(n);
    if (!run) run = IfWithTest<tok::kNotEqual>(n);
    return run ? run : IfWith<&ThroughNode>(n);
  }

  // Calls of scripts get a runner of their own, fixed to their argument
  // count where it is small; calls of extension functions and calls of
  // built-in functions with more arguments take EvaluateCall.
  template <int32_t kArguments>
  static int32_t ScriptCall(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    return in.CallScriptNode<kArguments>(c, n, result);
  }
  // Calls of built-in functions with up to three arguments likewise.
  template <int32_t kArguments>
  static int32_t BuiltinCall(CInterpreter& in, Context& c, const RToken& n, RValue& result) {
    return in.CallBuiltinNode<kArguments>(c, n, result);
  }
  static StatementRunner CallFor(const RToken& n) {
    if (n.index >= kExtensionFunctionBase) return &Statement<&CInterpreter::EvaluateCall>;
    if (n.index < kScriptFunctionBase) {
      switch (n.children.size()) {
        case 0: return &BuiltinCall<0>;
        case 1: return &BuiltinCall<1>;
        case 2: return &BuiltinCall<2>;
        case 3: return &BuiltinCall<3>;
        default: return &Statement<&CInterpreter::EvaluateCall>;
      }
    }
    switch (n.children.size()) {
      case 0: return &ScriptCall<0>;
      case 1: return &ScriptCall<1>;
      case 2: return &ScriptCall<2>;
      case 3: return &ScriptCall<3>;
      default: return &ScriptCall<-1>;
    }
  }

  static StatementRunner RunnerFor(const RToken& n) {
    switch (n.kind) {
      case node::kBlock: return BlockFor(n);
      case node::kIf: return IfFor(n);
      case node::kWhile: return WhileLoopFor(n);
      case node::kBreak: return &Break;
      case node::kContinue: return &Continue;
      case node::kExit: return &Exit;
      case node::kFor: return ForLoopFor(n);
      case node::kCall: return CallFor(n);
      case node::kReturn: return ReturnFor(n);
      case node::kAssignment: return AssignFor(n);
      case node::kBinary: return BinaryFor(n);  // evaluates; never a statement
      default: return &Statement<&CInterpreter::RunStatement>;
    }
  }
};

namespace {

// Numbers the local-store slots of one unit in first-met order.
class SlotNumbering {
 public:
  int32_t Of(int32_t id) { return slots_.try_emplace(id, static_cast<int32_t>(slots_.size())).first->second; }
  int32_t Count() const { return static_cast<int32_t>(slots_.size()); }

 private:
  std::unordered_map<int32_t, int32_t> slots_;
};

}  // namespace

// The labels of a switch up to its first label that is not a constant:
// each value's first case, and the first `default`. A switch takes the first
// of its cases and defaults that matches, so among these the earlier of the
// value's case and the default wins; past `scan_from` the labels are tried
// one by one. (Equal reals hash alike, 0 and -0 included; a NaN matches
// nothing, as with ==.)
struct RCaseTable {
  static constexpr size_t kNone = SIZE_MAX;
  std::unordered_map<double, size_t> reals;
  std::unordered_map<std::string, size_t> texts;
  size_t first_default = kNone;
  size_t scan_from = 0;

  // The child where the switch starts among the tabled ones, or kNone.
  size_t Start(const RValue& value) const {
    size_t found = kNone;
    if (value.IsReal()) {
      if (auto it = reals.find(value.Real()); it != reals.end()) found = it->second;
    } else if (auto it = texts.find(value.Str()); it != texts.end()) {
      found = it->second;
    }
    return std::min(found, first_default);
  }

  static std::shared_ptr<const RCaseTable> For(const RToken& n) {
    auto table = std::make_shared<RCaseTable>();
    size_t i = 1;
    for (; i < n.children.size(); ++i) {
      const RToken& statement = n.children[i];
      if (statement.kind == node::kDefault) {
        table->first_default = std::min(table->first_default, i);
      } else if (statement.kind == node::kCase) {
        const RToken& label = statement.children[0];
        if (label.kind != node::kConstant) break;
        if (label.value.IsReal()) {
          table->reals.emplace(label.value.Real(), i);  // keeps the first
        } else {
          table->texts.emplace(label.value.Str(), i);
        }
      }
    }
    table->scan_from = i;
    return table;
  }
};

struct CInterpreter::Preparation {
  using S = CInterpreter::Shortcuts;

  static bool AllReal(const std::vector<RToken>& nodes, size_t from) {
    for (size_t i = from; i < nodes.size(); ++i) {
      if (nodes[i].real == &S::Never) return false;
    }
    return true;
  }

  static void Prepare(RToken& n, SlotNumbering& slots, int32_t argument0) {
    for (RToken& child : n.children) Prepare(child, slots, argument0);
    n.real = &S::Never;
    switch (n.kind) {
      case node::kConstant:
        if (n.value.IsReal()) n.real = &S::Constant;
        break;
      case node::kFixedVariable:
        if (n.selector == kSelectorLocal) {
          n.slot = slots.Of(n.index);
          n.real = &S::Local;
        } else if (argument0 >= 0 && static_cast<uint32_t>(n.index - argument0) < kMaxArguments &&
                   (n.selector == kSelectorUnqualified || n.selector == kSelectorSelf)) {
          n.slot = n.index - argument0;  // argument0 .. argument15 are slots of the running code
          n.real = &S::Argument;
        } else if (n.index < kFirstStoredVariable &&
                   (n.selector == kSelectorUnqualified || n.selector == kSelectorSelf)) {
          n.real = &S::BuiltIn;
        } else {
          n.real = &S::Stored;
        }
        break;
      case node::kVariable: {
        const RToken& selector = n.children[0];
        bool fixed = selector.kind == node::kConstant && selector.value.IsReal();
        int32_t value = fixed ? RoundToInt32(selector.value.Real()) : 0;
        // An evaluated selector may name the local store too.
        if (!fixed || value == kSelectorLocal) n.slot = slots.Of(n.index);
        if (fixed && AllReal(n.children, 1)) {
          n.selector = value;
          n.real = value != kSelectorLocal   ? &S::StoredElement
                   : n.children.size() == 2 ? &S::LocalElement<1>
                   : n.children.size() == 3 ? &S::LocalElement<2>
                                            : &S::Never;
        }
        break;
      }
      case node::kBinary:
        if (!AllReal(n.children, 0)) break;
        if ((n.index == tok::kMod || n.index == tok::kDiv) && n.children[1].real == &S::Constant &&
            WholeDivisor(n.children[1].value.Real())) {
          n.real = S::ByWholeConstantFor(n.index, S::LeafOf(n.children[0]));
          n.value.SetReal(1.0 / std::fabs(n.children[1].value.Real()));
        } else {
          n.real = S::BinaryFor(n.index, S::LeafOf(n.children[0]), S::LeafOf(n.children[1]));
        }
        break;
      case node::kUnary:
        if (AllReal(n.children, 0)) n.real = S::UnaryFor(n.index);
        break;
      case node::kSwitch:
        n.cases = RCaseTable::For(n);
        break;
      default: break;
    }
    n.run = S::RunnerFor(n);
  }
};

int32_t PrepareForExecution(RToken& root, const CVariableNames& names) {
  SlotNumbering slots;
  CInterpreter::Preparation::Prepare(root, slots, names.FirstArgumentId());
  return slots.Count();
}

CInterpreter::CInterpreter(CRuntime& runtime) : runtime_(runtime) {
  frames_.push_back(std::make_unique<Frame>());
  frame_ = frames_.front().get();
}

// --- Executions ----------------------------------------------------------------

bool CInterpreter::Execute(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result) {
  return RunUnit(self, other, unit, result);
}

inline bool CInterpreter::RunUnit(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result) {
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

// The tree of a compiled unit that is no constant, with self and other.
inline bool CInterpreter::RunTree(CInstanceBase* self, CInstanceBase* other, const CCode& unit, RValue& result) {
  ExecutionContext c{self, other, &unit, CLocalStore(unit.LocalSlots())};
  const RToken& root = unit.Root();
  int32_t code = kNormal;
  try {
    if (unit.IsExpression()) {
      code = Evaluate(c, root, result);
    } else if (root.kind == node::kBlock) [[likely]] {
      code = RunBlock(c, root, result);
    } else if (root.kind != node::kEmptyProgram) {
      code = Fail(c, root.position, "This is not a program.");
    }
  } catch (const std::bad_alloc&) {
    runtime_.memory_reserve.Release();  // room to compose the message
    code = Fail(c, root.position, "Out of memory.");
  } catch (const std::length_error&) {
    code = Fail(c, root.position, kStringTooLong);
  }
  return code != kError;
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
  FrameLease frame(AcquireFrame(), frames_used_);
  frame.frame->Fill(args, count);
  return CallScriptInFrame(script, self, other, frame.frame, result);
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

// Runs a script's unit with `frame` as its argument slots. A call from
// running code (kNested) comes from an execution that is under way, with
// self and other that are there: RunUnit's checks of those are left out.
template <CInterpreter::Nesting kNesting>
inline bool CInterpreter::RunScript(const CCode& unit, int32_t script, CInstanceBase* self, CInstanceBase* other,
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

bool CInterpreter::StackExhausted() const {
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here < stack_base_ && stack_base_ - here > stack_budget_;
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

// The statements that have no runner of their own (blocks, assignments,
// calls, if, while, for, return, break, continue and exit have; see
// Shortcuts::RunnerFor).
int32_t CInterpreter::RunStatement(Context& c, const RToken& n, RValue& result) {
  switch (n.kind) {
    case node::kDo: return RunDo(c, n, result);
    case node::kRepeat: return RunRepeat(c, n, result);
    case node::kExit: return kExit;
    case node::kBreak: return kBreak;
    case node::kContinue: return kContinue;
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

inline int32_t CInterpreter::RunBlock(Context& c, const RToken& n, RValue& result) {
  for (const RToken& statement : n.children) {
    if (int32_t code = Run(c, statement, result); code != kNormal) return code;
  }
  return kNormal;
}

// Evaluates a condition; a string is an error with the statement's own words.
inline int32_t CInterpreter::Condition(Context& c, const RToken& n, const char* string_error, bool& truth) {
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

int32_t CInterpreter::RunDo(Context& c, const RToken& n, RValue& result) {
  for (;;) {
    int32_t code = Run(c, n.children[0], result);
    if (code == kBreak) return kNormal;
    if (code != kNormal && code != kContinue) return code;
    bool truth = false;
    if (Condition(c, n.children[1], "Boolean expression expected", truth) == kError) return kError;
    if (truth) return kNormal;
    if (StopRequested()) return Stopped(c, n.position);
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
    if (StopRequested()) return Stopped(c, n.position);
  }
  return kNormal;
}

namespace {

// Whether a case label's value matches the switch's: the same real exactly,
// or the same text.
bool CaseMatches(const RValue& value, const RValue& label) {
  return value.IsReal() ? label.IsReal() && label.Real() == value.Real()
                        : label.IsString() && label.Str() == value.Str();
}

}  // namespace

int32_t CInterpreter::RunSwitch(Context& c, const RToken& n, RValue& result) {
  RValue value;
  if (Evaluate(c, n.children[0], value) == kError) return kError;
  size_t start = 0;
  size_t from = 1;
  if (n.cases) {
    if (size_t tabled = n.cases->Start(value); tabled != RCaseTable::kNone) start = tabled;
    from = n.cases->scan_from;
  }
  RValue label;
  for (size_t i = from; i < n.children.size() && start == 0; ++i) {
    const RToken& statement = n.children[i];
    if (statement.kind == node::kDefault) {
      start = i;
    } else if (statement.kind == node::kCase) {
      // A constant label is compared where it is, without a copy.
      const RToken& expression = statement.children[0];
      if (expression.kind == node::kConstant) {
        if (CaseMatches(value, expression.value)) start = i;
        continue;
      }
      if (Evaluate(c, expression, label) == kError) return kError;
      if (CaseMatches(value, label)) start = i;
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

int32_t CInterpreter::RunAs(Context& c, CInstanceBase* self, CInstanceBase* other, const RToken& body, RValue& result) {
  CInstanceBase* old_self = c.self;
  CInstanceBase* old_other = c.other;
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
        if (CInstanceBase* instance = LiveInstance(selector)) code = RunAs(c, instance, c.self, body, result);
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
    CInstanceBase* instance = all ? list->At(i) : list->ObjectAt(object, i);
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
  const RToken& source = n.children[1];
  double real = 0;
  Target target;
  if (ResolveTarget(c, variable, target) == kError) return kError;
  RValue value;
  if (TryReal(c, source, real)) {
    value.SetReal(real);
  } else if (Evaluate(c, source, value) == kError) {
    return kError;
  }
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

// --- Expressions -----------------------------------------------------------------

inline int32_t CInterpreter::Evaluate(Context& c, const RToken& n, RValue& out) {
  switch (n.kind) {
    case node::kConstant: out = n.value; return kNormal;
    case node::kFixedVariable:
    case node::kVariable:
    case node::kBinary: {
      // A real along the node's shortcut, else the general path.
      if (n.real == &Shortcuts::Never) {
        return n.kind == node::kBinary ? n.run(*this, c, n, out) : ReadVariable(c, n, out);
      }
      RealOutcome real = n.real(*this, c, n);
      if (real.ok) {
        out.SetReal(real.value);
        return kNormal;
      }
      return n.kind == node::kBinary ? EvaluateBinary(c, n, out) : ReadVariable(c, n, out);
    }
    case node::kCall:
      // Calls through their node's own runner (see Shortcuts::CallFor).
      if (n.run != &Shortcuts::Statement<&CInterpreter::EvaluateCall>) return n.run(*this, c, n, out);
      return EvaluateCall(c, n, out);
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

// The stored value of a variable where one store holds it directly, or an
// argument slot; null otherwise.
const RValue* CInterpreter::PeekStored(Context& c, const RToken& n, int32_t selector, int32_t k) {
  bool direct = false;
  if (const RValue* value = DirectPlace(c, n, selector, k, false, direct)) return value;
  if (!direct && (selector == kSelectorUnqualified || selector == kSelectorSelf)) return ArgumentSlot(n.index, k);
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
inline const RValue* CInterpreter::Operand(Context& c, const RToken& n, RValue& scratch) {
  if (n.kind == node::kConstant) return &n.value;
  if (n.kind != node::kFixedVariable && n.kind != node::kVariable) {
    return Evaluate(c, n, scratch) == kError ? nullptr : &scratch;
  }
  return VariableValue(c, n, scratch);
}

// A variable's value in place where one store or an argument slot holds it,
// else read into `scratch`; null after an error (a missing variable is one
// unless uninitialised variables read as 0).
const RValue* CInterpreter::VariableValue(Context& c, const RToken& n, RValue& scratch) {
  Target target;
  if (ResolveTarget(c, n, target) == kError) return nullptr;
  bool direct = false;
  if (const RValue* value = DirectPlace(c, n, target.selector, target.k, false, direct)) return value;
  if (!direct) {
    if (target.selector == kSelectorUnqualified || target.selector == kSelectorSelf) {
      if (RValue* slot = ArgumentSlot(n.index, target.k)) return slot;
    }
    if (Read(c, n, target.selector, target.k, scratch)) return &scratch;
  }
  return NotFound(c, n.index, n.position, target.k, scratch) == kError ? nullptr : &scratch;
}

int32_t CInterpreter::EvaluateCall(Context& c, const RToken& n, RValue& out) {
  if (StackExhausted()) return Fail(c, n.position, kRecursionTooDeep);
  if (StopRequested()) return Stopped(c, n.position);
  FrameLease frame(AcquireFrame(), frames_used_);
  int32_t count = static_cast<int32_t>(n.children.size());
  frame.frame->filled = std::max(frame.frame->filled, count);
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
    const int32_t script = function - kScriptFunctionBase;
    const CCode* unit = runtime_.scripts.Unit(script);
    if (!unit) return Fail(c, n.position, "Trying to execute non-existing script.");
    frame.frame->ClearFrom(count);
    return RunScript<Nesting::kNested>(*unit, script, c.self, c.other, frame.frame, out) ? kNormal : kError;
  }
  return CallBuiltin(c, n, count, frame.slots, out);
}

// The built-in function of call node `n` with its arguments in place.
inline int32_t CInterpreter::CallBuiltin(Context& c, const RToken& n, int32_t count, const RValue* args, RValue& out) {
  out.Clear();
  RFunctionCall call{runtime_, c.self, c.other, n.index, count, args, out};
  CallSiteScope site(*this, {c.unit, n.position, nullptr});
  runtime_.functions.Handler(n.index)(call);
  return kNormal;
}

// The checks that a call from code begins with.
inline int32_t CInterpreter::CallAllowed(Context& c, const RToken& n) {
  if (StackExhausted()) [[unlikely]] return Fail(c, n.position, kRecursionTooDeep);
  if (StopRequested()) [[unlikely]] return Stopped(c, n.position);
  return kNormal;
}

// The call node's `count` arguments into the first slots of its frame.
inline int32_t CInterpreter::FillArguments(Context& c, const RToken& n, Frame& frame, int32_t count) {
  if (frame.filled < count) frame.filled = count;
  for (int32_t i = 0; i < count; ++i) {
    if (Evaluate(c, n.children[i], frame.slots[i]) == kError) [[unlikely]] return kError;
  }
  return kNormal;
}

template <int32_t kArguments>
int32_t CInterpreter::CallScriptNode(Context& c, const RToken& n, RValue& out) {
  if (int32_t code = CallAllowed(c, n); code != kNormal) [[unlikely]] return code;
  FrameLease lease(AcquireFrame(), frames_used_);
  Frame& frame = *lease.frame;
  const int32_t count = kArguments >= 0 ? kArguments : static_cast<int32_t>(n.children.size());
  if (FillArguments(c, n, frame, count) == kError) [[unlikely]] return kError;
  const int32_t script = n.index - kScriptFunctionBase;
  const CCode* unit = runtime_.scripts.Unit(script);
  if (!unit) [[unlikely]] return Fail(c, n.position, "Trying to execute non-existing script.");
  if (frame.filled > count) frame.ClearFrom(count);
  return RunScript<Nesting::kNested>(*unit, script, c.self, c.other, &frame, out) ? kNormal : kError;
}

template <int32_t kArguments>
int32_t CInterpreter::CallBuiltinNode(Context& c, const RToken& n, RValue& out) {
  if (int32_t code = CallAllowed(c, n); code != kNormal) [[unlikely]] return code;
  FrameLease lease(AcquireFrame(), frames_used_);
  Frame& frame = *lease.frame;
  if (FillArguments(c, n, frame, kArguments) == kError) [[unlikely]] return kError;
  return CallBuiltin(c, n, kArguments, frame.slots, out);
}

std::string CInterpreter::CallSiteLocation() const {
  if (call_site_.unit) return CodeLocation(*call_site_.unit, call_site_.position);
  if (call_site_.origin) return "at " + data::OriginText(*call_site_.origin);
  return {};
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
  const RValue* value = VariableValue(c, n, out);
  if (!value) return kError;
  if (value != &out) out = *value;
  return kNormal;
}

int32_t CInterpreter::NotFound(Context& c, int32_t id, int32_t position, int32_t k, RValue& out) {
  if (runtime_.uninitialised == Uninitialised::kAsZero) {
    out.Clear();
    return kNormal;
  }
  std::string words = "Unknown variable " + runtime_.names.Name(id);
  if (k != 0) words += " or array index out of bounds";
  return Fail(c, position, words);
}

// The store behind selectors that name one variable list directly (global,
// or self or other for user variables); null for everything else.
CVariableList* CInterpreter::DirectList(Context& c, int32_t selector, int32_t id) {
  switch (selector) {
    case kSelectorGlobal: return &runtime_.globals.List();
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return &runtime_.globals.List();
      return id >= kFirstStoredVariable ? &c.self->variables : nullptr;
    case kSelectorSelf: return id >= kFirstStoredVariable ? &c.self->variables : nullptr;
    case kSelectorOther: return id >= kFirstStoredVariable ? &c.other->variables : nullptr;
    default: return nullptr;
  }
}

// The element of a variable in a store that the interpreter reaches directly
// (the local store, the global store, a user variable of self or other),
// created when `create`; `direct` tells whether the selector names such a
// store. Null when the element is missing or the store is not direct.
RValue* CInterpreter::DirectPlace(Context& c, const RToken& n, int32_t selector, int32_t k, bool create,
                                  bool& direct) {
  if (selector == kSelectorLocal) {
    direct = true;
    return create ? c.local.Slot(n.slot, k) : c.local.Existing(n.slot, k);
  }
  CVariableList* list = DirectList(c, selector, n.index);
  direct = list != nullptr;
  if (!list) return nullptr;
  if (create) return list->SlotHinted(n.index, k, n.hint);
  return const_cast<RValue*>(list->LookupHinted(n.index, k, n.hint));
}

// Reads through any selector (after DirectPlace declined it).
bool CInterpreter::Read(Context& c, const RToken& n, int32_t selector, int32_t k, RValue& out) {
  int32_t id = n.index;
  int32_t& hint = n.hint;
  switch (selector) {
    case kSelectorLocal: {
      const RValue* value = c.local.Lookup(n.slot, k);
      if (value) out = *value;
      return value != nullptr;
    }
    case kSelectorNoone: return false;
    case kSelectorGlobal: {
      const RValue* value = runtime_.globals.List().LookupHinted(id, k, hint);
      if (value) out = *value;
      return value != nullptr;
    }
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return Read(c, n, kSelectorGlobal, k, out);
      return ReadInstance(*c.self, id, k, hint, out);
    case kSelectorSelf: return ReadInstance(*c.self, id, k, hint, out);
    case kSelectorOther: return ReadInstance(*c.other, id, k, hint, out);
    case kSelectorAll: {
      CInstanceBase* first = FirstLive(kSelectorAll);
      return first && ReadInstance(*first, id, k, hint, out);
    }
    default: {
      CInstanceBase* instance = selector >= kFirstUserVariable ? LiveInstance(selector)
                            : selector >= 0                ? FirstLive(selector)
                                                           : nullptr;
      return instance && ReadInstance(*instance, id, k, hint, out);
    }
  }
}

// Writes through any selector; all and object indices write every live
// instance, the last outcome counting; a missing instance id is no failure.
bool CInterpreter::Write(Context& c, const RToken& n, int32_t selector, int32_t k, const RValue& value) {
  int32_t id = n.index;
  int32_t& hint = n.hint;
  switch (selector) {
    case kSelectorLocal: {
      RValue* place = c.local.Slot(n.slot, k);
      if (place) *place = value;
      return place != nullptr;
    }
    case kSelectorGlobal: *runtime_.globals.List().SlotHinted(id, k, hint) = value; return true;
    case kSelectorNoone: return false;
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return Write(c, n, kSelectorGlobal, k, value);
      return WriteInstance(*c.self, id, k, hint, value);
    case kSelectorSelf: return WriteInstance(*c.self, id, k, hint, value);
    case kSelectorOther: return WriteInstance(*c.other, id, k, hint, value);
    default: break;
  }
  if (selector >= kFirstUserVariable) {
    CInstanceBase* instance = LiveInstance(selector);
    return !instance || WriteInstance(*instance, id, k, hint, value);
  }
  if (selector < 0 && selector != kSelectorAll) return false;
  IInstanceList* list = runtime_.instances;
  if (!list) return true;
  bool all = selector == kSelectorAll;
  bool ok = true;
  int32_t count = all ? list->Count() : list->ObjectCount(selector);
  for (int32_t i = 0; i < count; ++i) {
    CInstanceBase* instance = all ? list->At(i) : list->ObjectAt(selector, i);
    if (IsLive(instance)) ok = WriteInstance(*instance, id, k, hint, value);
  }
  return ok;
}

bool CInterpreter::ReadInstance(CInstanceBase& instance, int32_t id, int32_t k, int32_t& hint, RValue& out) {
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

bool CInterpreter::WriteInstance(CInstanceBase& instance, int32_t id, int32_t k, int32_t& hint, const RValue& value) {
  if (id >= kFirstStoredVariable) {
    *instance.variables.SlotHinted(id, k, hint) = value;
    return true;
  }
  if (RValue* slot = ArgumentSlot(id, k)) {
    *slot = value;
    frame_->filled = kMaxArguments;  // any slot may hold a value now
    return true;
  }
  return runtime_.builtins && runtime_.builtins->Set(instance, id, k, value);
}

// `argument0` .. `argument15` ignore k; `argument[k]` uses slot 0 for k
// outside 0 .. 15.
RValue* CInterpreter::ArgumentSlot(int32_t id, int32_t k) {
  // The argument slots are built-in variables of the game; the interpreter
  // reaches them directly rather than through the world's table.
  const CVariableNames& names = runtime_.names;
  const int32_t first = names.FirstArgumentId();
  if (first >= 0 && static_cast<uint32_t>(id - first) < kMaxArguments) return &frame_->slots[id - first];
  if (id == names.ArgumentArrayId() && id >= 0) return &frame_->slots[k >= 0 && k < kMaxArguments ? k : 0];
  return nullptr;
}

CInstanceBase* CInterpreter::LiveInstance(int32_t id) const {
  CInstanceBase* instance = runtime_.instances ? runtime_.instances->Find(id) : nullptr;
  return IsLive(instance) ? instance : nullptr;
}

CInstanceBase* CInterpreter::FirstLive(int32_t object) const {
  IInstanceList* list = runtime_.instances;
  if (!list) return nullptr;
  bool all = object == kSelectorAll;
  int32_t count = all ? list->Count() : list->ObjectCount(object);
  for (int32_t i = 0; i < count; ++i) {
    CInstanceBase* instance = all ? list->At(i) : list->ObjectAt(object, i);
    if (IsLive(instance)) return instance;
  }
  return nullptr;
}

}  // namespace brixel::code

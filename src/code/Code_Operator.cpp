// The operators of the game language; see Code_Operator.h.
#include "code/Code_Operator.h"

#include <cmath>
#include <limits>

#include "code/Code_Phase1.h"

namespace brixel::code {

namespace {

// Real comparisons treat differences within this margin as equal, so 0.1 + 0.2 == 0.3 holds even
// though the difference is about 5.5e-17.
constexpr double kEpsilon = 1e-13;

// The threshold is 0.5: 0.4 and every negative value are false, while 0.5 is true.
bool Truth(double value) { return value >= 0.5; }
double Bool(bool value) { return value ? 1.0 : 0.0; }

// L / R truncated toward zero and kept as a 32-bit integer (low 32 bits of
// the truncated quotient, as an integer register would hold it).
int32_t TruncatedQuotient(double left, double right) {
  // The quotient is truncated toward zero, so 7 / -2 = -3.5 gives -3.
  double q = std::trunc(left / right);
  // NaN can still arise here, for example from infinity divided by infinity; it yields 0.
  if (std::isnan(q)) return 0;
  // The 9.2e18 bound keeps the int64 cast defined. It is just below 2^63 and also catches
  // infinities.
  if (q >= 9.2e18 || q <= -9.2e18) return 0;  // no bits of it fit below 2^63
  // Only the low 32 bits survive, so a quotient of 4294967301 (2^32 + 5) gives 5.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(q))));
}

// The three-way result of a comparison: L - R, or the byte order of two strings.
bool Difference(const RValue& left, const RValue& right, double& d) {
  // Mixed operand types give false, and the caller then reports a type error.
  if (left.IsReal() && right.IsReal()) {
    d = left.Real() - right.Real();
    return true;
  }
  if (left.IsString() && right.IsString()) {
    // The byte comparison is reduced to -1, 0 or 1 so that Compare can apply the same margin test
    // as for reals.
    int c = left.Str().compare(right.Str());
    d = c < 0 ? -1.0 : (c > 0 ? 1.0 : 0.0);
    return true;
  }
  return false;
}

bool Compare(int32_t op, double d) {
  switch (op) {
    case tok::kLess: return d < -kEpsilon;
    case tok::kLessEqual: return d <= kEpsilon;
    // In an expression, = compares just as == does, so kAssign shares the equality test.
    case tok::kEqual: case tok::kAssign: return d > -kEpsilon && d < kEpsilon;
    case tok::kNotEqual: return d < -kEpsilon || d > kEpsilon;
    case tok::kGreaterEqual: return d >= -kEpsilon;
    default: return d > kEpsilon;  // tok::kGreater
  }
}

const char* Repeat(double count, const std::string& text, RValue& result) {
  int64_t n = RoundToInt64(count);
  // A count that rounds to 0 or below, or an empty text, gives an empty string and no error.
  if (n <= 0 || text.empty()) {
    result = RValue(std::string());
    return nullptr;
  }
  // The bound is checked by division, so n * size is never computed and cannot overflow.
  if (static_cast<uint64_t>(n) > kMaxStringLength / text.size()) return kStringTooLong;
  result = RValue(RepeatText(text, static_cast<size_t>(n)));
  return nullptr;
}

const char* Concatenate(const std::string& left, const std::string& right, RValue& result) {
  if (left.size() + right.size() > kMaxStringLength) return kStringTooLong;
  std::string out;
  out.reserve(left.size() + right.size());
  out.append(left).append(right);
  result = RValue(std::move(out));
  return nullptr;
}

uint64_t Shift(int32_t op, int64_t value, int64_t count) {
  uint64_t bits = static_cast<uint64_t>(value);
  // Masking keeps the count in 0 to 127, so -1 becomes 127. Any count of 64 or more gives 0, which
  // avoids shifting a 64-bit value by its full width.
  int64_t n = count & 127;
  if (n >= 64) return 0;
  // The shift works on unsigned bits, so right shifts fill with zeros: -8 >> 1 gives
  // 9223372036854775804.
  return op == tok::kShiftLeft ? bits << n : bits >> n;
}

const char* TypeError(int32_t op) {
  switch (op) {
    case tok::kPlus: return "Wrong type of arguments to +.";
    case tok::kMinus: return "Wrong type of arguments to -.";
    case tok::kMultiply: return "Wrong type of arguments to *.";
    case tok::kDivide: return "Wrong type of arguments to /.";
    case tok::kDiv: return "Wrong type of arguments to div.";
    case tok::kMod: return "Wrong type of arguments to mod.";
    case tok::kAnd: return "Wrong type of arguments for &&.";
    case tok::kOr: return "Wrong type of arguments for ||.";
    case tok::kXor: return "Wrong type of arguments for ^^.";
    case tok::kBitOr: return "Wrong type of arguments for |.";
    case tok::kBitAnd: return "Wrong type of arguments for &.";
    case tok::kBitXor: return "Wrong type of arguments for ^.";
    case tok::kShiftLeft: return "Wrong type of arguments for <<.";
    case tok::kShiftRight: return "Wrong type of arguments for >>.";
    // Comparison operators reach this default, so they all share this message.
    default: return "Cannot compare arguments.";
  }
}

// Both operands real.
const char* RealBinary(int32_t op, double l, double r, RValue& result) {
  switch (op) {
    case tok::kPlus: result = l + r; return nullptr;
    case tok::kMinus: result = l - r; return nullptr;
    case tok::kMultiply: result = l * r; return nullptr;
    case tok::kDivide:
      // The test is for exactly zero, so tiny non-zero divisors pass.
      if (r == 0) return "Division by 0.";
      result = l / r;
      return nullptr;
    case tok::kDiv:
      if (r == 0) return "Division by 0.";
      result = static_cast<double>(TruncatedQuotient(l, r));
      return nullptr;
    case tok::kMod:
      if (r == 0) return "Modulo by 0.";
      // The remainder takes the sign of the left operand: -7 mod 3 gives a quotient of -2 and a
      // result of -7 + 6 = -1.
      result = l - static_cast<double>(TruncatedQuotient(l, r)) * r;
      return nullptr;
    case tok::kAnd: result = Bool(Truth(l) && Truth(r)); return nullptr;
    case tok::kOr: result = Bool(Truth(l) || Truth(r)); return nullptr;
    case tok::kXor: result = Bool(Truth(l) != Truth(r)); return nullptr;
    // Each operand is first rounded to int64 with ties to even, so 2.5 | 0 gives 2.
    case tok::kBitOr: result = static_cast<double>(RoundToInt64(l) | RoundToInt64(r)); return nullptr;
    case tok::kBitAnd: result = static_cast<double>(RoundToInt64(l) & RoundToInt64(r)); return nullptr;
    case tok::kBitXor: result = static_cast<double>(RoundToInt64(l) ^ RoundToInt64(r)); return nullptr;
    case tok::kShiftLeft: case tok::kShiftRight:
      result = static_cast<double>(static_cast<int64_t>(Shift(op, RoundToInt64(l), RoundToInt64(r))));
      return nullptr;
    case tok::kLess: case tok::kLessEqual: case tok::kEqual: case tok::kAssign: case tok::kNotEqual:
    case tok::kGreaterEqual: case tok::kGreater:
      result = Bool(Compare(op, l - r));
      return nullptr;
    default: return "Internal error: unknown binary operator.";
  }
}

bool IsComparison(int32_t op) {
  return op == tok::kLess || op == tok::kLessEqual || op == tok::kEqual || op == tok::kAssign ||
         op == tok::kNotEqual || op == tok::kGreaterEqual || op == tok::kGreater;
}

}  // namespace

int64_t RoundToInt64(double value) {
  if (std::isnan(value)) return 0;
  // With the default rounding mode, 2.5 rounds to 2 and 3.5 to 4.
  double rounded = std::nearbyint(value);  // the default mode rounds ties to even
  // 9223372036854775807.0 is stored as 2^63 exactly, so anything at or above it saturates. Every
  // value below it converts without overflow.
  if (rounded >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (rounded <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(rounded);
}

std::string RepeatText(const std::string& text, size_t count) {
  std::string out;
  if (count == 0) return out;
  // The text keeps doubling itself while that stays within the total, and the rest is then copied
  // from its own front. For "ab" times 3 the total is 6: "ab" becomes "abab", and 2 more chars
  // give "ababab".
  size_t total = text.size() * count;
  out.reserve(total);
  out = text;
  while (out.size() * 2 <= total) out.append(out);
  out.append(out, 0, total - out.size());
  return out;
}

const char* ApplyUnary(int32_t op, const RValue& operand, RValue& result) {
  // A string operand is rejected for every unary operator.
  if (!operand.IsReal()) return "Wrong type of arguments to unary operator.";
  double v = operand.Real();
  switch (op) {
    case tok::kNot: result = Bool(!Truth(v)); return nullptr;
    case tok::kMinus: result = -v; return nullptr;
    case tok::kPlus: result = v; return nullptr;
    case tok::kBitNot: result = static_cast<double>(~RoundToInt64(v)); return nullptr;
    default: return "Internal error: unknown unary operator.";
  }
}

const char* ApplyBinary(int32_t op, const RValue& left, const RValue& right, RValue& result) {
  // The order matters. Two reals always take the arithmetic path. Mixed or string operands are
  // then handled as comparisons, as string + string, or as real * string. Only the real may come
  // first: 3 * "ab" gives "ababab", while "ab" * 3 falls through to the type error below.
  if (left.IsReal() && right.IsReal()) return RealBinary(op, left.Real(), right.Real(), result);
  if (IsComparison(op)) {
    double d = 0;
    if (!Difference(left, right, d)) return TypeError(op);
    result = Bool(Compare(op, d));
    return nullptr;
  }
  if (op == tok::kPlus && left.IsString() && right.IsString()) {
    return Concatenate(left.Str(), right.Str(), result);
  }
  if (op == tok::kMultiply && left.IsReal() && right.IsString()) {
    return Repeat(left.Real(), right.Str(), result);
  }
  // Known operators with the wrong types get their own message; any other code is reported as an
  // internal error.
  switch (op) {
    case tok::kPlus: case tok::kMinus: case tok::kMultiply: case tok::kDivide: case tok::kDiv:
    case tok::kMod: case tok::kAnd: case tok::kOr: case tok::kXor: case tok::kBitOr: case tok::kBitAnd:
    case tok::kBitXor: case tok::kShiftLeft: case tok::kShiftRight:
      return TypeError(op);
    default: return "Internal error: unknown binary operator.";
  }
}

bool COperatorRules::Unary(int32_t op, const RValue& operand, RValue& result, std::string& error) const {
  const char* message = ApplyUnary(op, operand, result);
  // error is written only on failure, and every failing path returns before result is assigned.
  if (message) error = message;
  return message == nullptr;
}

bool COperatorRules::Binary(int32_t op, const RValue& left, const RValue& right, RValue& result,
                            std::string& error) const {
  const char* message = ApplyBinary(op, left, right, result);
  if (message) error = message;
  return message == nullptr;
}

}  // namespace brixel::code

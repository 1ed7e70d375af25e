// The operator rules, as the compiler needs them for constant folding.
//
// Folding applies exactly the rules the interpreter applies at run time, so
// the compiler borrows them through this interface: an operator code of the
// lexer, the operand values, and either a result or the operator's own error
// message ("Division by 0.", "Wrong type of arguments to +.", ...).
//
// The rules themselves: truth is a real of 0.5 or more; comparisons take
// reals that differ by less than 1e-13 as equal and compare strings byte by
// byte; there is no implicit conversion between reals and strings, except
// that a real times a string repeats the string; div and mod truncate the
// quotient to a 32-bit integer; bit operations and shifts work on the
// operands rounded to 64-bit integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "code/Variable_Class.h"

namespace brixel::code {

class IOperatorRules {
 public:
  virtual ~IOperatorRules() = default;
  // Unary "!", "+", "-", "~" (codes 203, 210, 211, 220).
  virtual bool Unary(int32_t op, const RValue& operand, RValue& result, std::string& error) const = 0;
  // Binary operators, "=" (101) meaning equality.
  virtual bool Binary(int32_t op, const RValue& left, const RValue& right, RValue& result,
                      std::string& error) const = 0;
};

// Applies an operator. Returns null on success, else the operator's message.
// `result` may not alias an operand.
const char* ApplyUnary(int32_t op, const RValue& operand, RValue& result);
const char* ApplyBinary(int32_t op, const RValue& left, const RValue& right, RValue& result);

// A real as a 64-bit integer: nearest, ties to even, saturating; NaN is 0.
int64_t RoundToInt64(double value);

// The longest string an operator or a built-in function will build; past it
// they report kStringTooLong instead of exhausting memory.
constexpr size_t kMaxStringLength = size_t{1} << 28;
inline constexpr const char* kStringTooLong = "Resulting string is too long.";

// The text `count` times over, built by doubling; the caller checks the length.
std::string RepeatText(const std::string& text, size_t count);

class COperatorRules : public IOperatorRules {
 public:
  bool Unary(int32_t op, const RValue& operand, RValue& result, std::string& error) const override;
  bool Binary(int32_t op, const RValue& left, const RValue& right, RValue& result,
              std::string& error) const override;
};

}  // namespace brixel::code

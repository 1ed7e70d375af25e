// The operator rules, as the compiler needs them for constant folding.
//
// Folding applies exactly the rules the interpreter applies at run time, so
// the compiler borrows them through this interface: an operator code of the
// lexer, the operand values, and either a result or the operator's own error
// message ("Division by 0.", "Wrong type of arguments to +.", ...).
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace brixel::code

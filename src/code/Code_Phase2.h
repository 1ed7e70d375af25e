// The parser: the second phase of the compiler.
//
// Three steps over the tokens of the lexer, each stopping at the first error:
//  - Resolve: every identifier becomes a function (before "("), a constant
//    (resources, trigger constants, the constant table) or a variable id;
//    literals become constants.
//  - Parse: programs and expressions, nine precedence levels from "&&" (the
//    loosest) to primaries, every binary level left-associative.
//  - Post-pass: marks `var` names local, fixes constant instance selectors
//    (kind 8) and folds constant sub-expressions with the operator rules.
//
// Source text is outside input: nesting is bounded so that no text, however
// deep or long, can exhaust the stack of the parser, the post-pass or the
// interpreter; past the bound the compilation fails with kNestedTooDeeply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "code/Code_Main.h"
#include "code/Code_Phase1.h"

namespace brixel::code {

struct CompileError {
  int32_t position = 0;
  std::string words;
};

// A resolved token: kind 5 constant (value), 6 function (index: function
// index), 7 variable (index: variable id), or the lexer's code otherwise.
struct RToken2 {
  int32_t kind = tok::kEndOfText;
  int32_t index = 0;
  RValue value;
  int32_t position = 0;
};
using RTokenList2 = std::vector<RToken2>;

// How deep statements and expressions may nest while parsing, and how tall
// the finished tree may be (a long chain "a + b + c ..." is a tall tree).
constexpr int32_t kMaxNesting = 400;
constexpr int32_t kMaxTreeHeight = 3000;
inline constexpr std::string_view kNestedTooDeeply = "Code is nested too deeply.";

bool ResolveTokens(const RTokenList1& tokens, const CompileEnvironment& environment,
                   RTokenList2& resolved, CompileError& error);

// The program rule, or the expression rule for expression units.
bool ParseTokens(const RTokenList2& tokens, CodeSort sort, const FunctionTables& functions,
                 RToken& root, CompileError& error);

bool PostPass(RToken& root, const IOperatorRules& operators, CompileError& error);

}  // namespace brixel::code

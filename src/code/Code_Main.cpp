// The code unit: held source, the compile pipeline, and tree dumps.
#include "code/Code_Main.h"

#include <array>
#include <charconv>

#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Phase1.h"
#include "code/Code_Phase2.h"

namespace brixel::code {

namespace {

// The source is held through a fixed byte permutation (b * 167 + 29, a
// bijection because 167 is odd), so the plain text sits in memory only while
// it is in use.
struct SubstitutionTables {
  std::array<uint8_t, 256> forward{};
  std::array<uint8_t, 256> inverse{};
};

// Both tables are built at compile time. The inverse is filled by indexing it with each forward
// value, and every slot is written exactly once because the forward map is a bijection.
constexpr SubstitutionTables MakeSubstitution() {
  SubstitutionTables tables;
  for (int b = 0; b < 256; ++b) {
    tables.forward[b] = static_cast<uint8_t>((b * 167 + 29) & 0xFF);
    tables.inverse[tables.forward[b]] = static_cast<uint8_t>(b);
  }
  return tables;
}

constexpr SubstitutionTables kSubstitution = MakeSubstitution();

// The output has the same length as the input. Each char is cast to uint8_t before indexing, so
// bytes with the high bit set use slots 128 to 255 and not a negative index.
std::string Substitute(std::string_view text, const std::array<uint8_t, 256>& table) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(table[static_cast<uint8_t>(text[i])]);
  return out;
}

// --- Dumps -----------------------------------------------------------------

std::string OperatorText(int32_t op) {
  // An unknown code prints as "op" followed by its number, so a dump never fails on an operator it
  // does not know.
  switch (op) {
    case tok::kAssign: return "=";
    case tok::kAddAssign: return "+=";
    case tok::kSubtractAssign: return "-=";
    case tok::kMultiplyAssign: return "*=";
    case tok::kDivideAssign: return "/=";
    case tok::kOrAssign: return "|=";
    case tok::kAndAssign: return "&=";
    case tok::kXorAssign: return "^=";
    case tok::kAnd: return "&&";
    case tok::kOr: return "||";
    case tok::kNot: return "!";
    case tok::kLess: return "<";
    case tok::kLessEqual: return "<=";
    case tok::kEqual: return "==";
    case tok::kNotEqual: return "!=";
    case tok::kGreaterEqual: return ">=";
    case tok::kGreater: return ">";
    case tok::kPlus: return "+";
    case tok::kMinus: return "-";
    case tok::kMultiply: return "*";
    case tok::kDivide: return "/";
    case tok::kDiv: return "div";
    case tok::kMod: return "mod";
    case tok::kXor: return "^^";
    case tok::kBitOr: return "|";
    case tok::kBitAnd: return "&";
    case tok::kBitXor: return "^";
    case tok::kBitNot: return "~";
    case tok::kShiftLeft: return "<<";
    case tok::kShiftRight: return ">>";
    default: return "op" + std::to_string(op);
  }
}

// The tree holds only resolved ids, so calls and variables print numbers: the function index, or
// the variable id followed by "@" and the fixed selector. Assignment, unary and binary nodes take
// their text from the operator code in index.
std::string NodeName(const RToken& n) {
  switch (n.kind) {
    case node::kEmptyProgram: return "empty-program";
    case node::kEmptyStatement: return "empty";
    case node::kCall: return "call " + std::to_string(n.index);
    case node::kVariable: return "variable " + std::to_string(n.index);
    case node::kFixedVariable:
      return "variable " + std::to_string(n.index) + " @" + std::to_string(n.selector);
    case node::kIf: return "if";
    case node::kWhile: return "while";
    case node::kDo: return "do";
    case node::kFor: return "for";
    case node::kRepeat: return "repeat";
    case node::kExit: return "exit";
    case node::kBreak: return "break";
    case node::kContinue: return "continue";
    case node::kWith: return "with";
    case node::kReturn: return "return";
    case node::kSwitch: return "switch";
    case node::kCase: return "case";
    case node::kDefault: return "default";
    case node::kVar: return "var";
    case node::kGlobalVar: return "globalvar";
    case node::kAssignment: return "assign " + OperatorText(n.index);
    case node::kBlock: return "block";
    case node::kUnary: case node::kBinary: return OperatorText(n.index);
    default: return "kind" + std::to_string(n.kind);
  }
}

// Strings are put in quotes without escaping. to_chars without a format gives the shortest text
// that reads back to the same double, so 7 prints as "7" and 0.5 as "0.5"; 32 bytes hold any such
// form.
void DumpValue(const RValue& value, std::string& out) {
  if (value.IsString()) {
    out.append("\"").append(value.Str()).append("\"");
    return;
  }
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value.Real());
  out.append(buffer, result.ptr);
}

void DumpNode(const RToken& n, std::string& out) {
  // Constants print bare, without parentheses, which gives forms like "(assign = (variable 100000
  // @-6) 7)".
  if (n.kind == node::kConstant) {
    DumpValue(n.value, out);
    return;
  }
  out.append("(").append(NodeName(n));
  for (const RToken& child : n.children) {
    out.append(" ");
    // The names of var and globalvar are constants that hold ids.
    if ((n.kind == node::kVar || n.kind == node::kGlobalVar) && child.kind == node::kConstant) {
      // These children carry the variable id in index and not in value, so printing them as
      // constants would lose the id.
      out.append(std::to_string(child.index));
    } else {
      DumpNode(child, out);
    }
  }
  out.append(")");
}

}  // namespace

std::string RToken::Dump() const {
  std::string out;
  DumpNode(*this, out);
  return out;
}

// --- CCode -----------------------------------------------------------------

CCode::CCode(std::string_view source, CodeSort sort)
    : kind_(sort == CodeSort::kExpression ? kExpression : kProgram),
      source_(Substitute(source, kSubstitution.forward)) {}

// Decodes the whole text on every call and returns a fresh string.
std::string CCode::Source() const { return Substitute(source_, kSubstitution.inverse); }

bool CCode::Compile(const CompileEnvironment& environment, CCodeErrorRecorder& errors) {
  // The recorder is cleared first, so afterwards it holds only the outcome of this attempt.
  errors.Clear();
  if (compiled_) {
    // A second Compile on the same unit is refused, and the error is recorded at position 0.
    errors.Record(*this, 0, "Internal Error: Recompiling compiled code.");
    return false;
  }
  if (!CompilePhases(environment, errors)) {
    // A failed parse can leave a partial tree, so the root is reset and a failed unit keeps an
    // empty tree.
    root_ = RToken();
    return false;
  }
  // A kind 3 unit still goes through preparation below and is marked compiled; callers can read
  // Constant() instead of running the tree.
  if (kind_ == kExpression && root_.kind == node::kConstant) {
    kind_ = kConstantExpression;
    constant_ = root_.value;
  }
  // This needs environment.variables to be set; the slot count it returns sizes the local store of
  // each execution.
  local_slots_ = PrepareForExecution(root_, *environment.variables);
  compiled_ = true;
  return true;
}

bool CCode::CompilePhases(const CompileEnvironment& environment, CCodeErrorRecorder& errors) {
  std::string source = Source();
  // The length is checked on the decoded text before any tokenizing, and the error is reported at
  // position 1.
  if (source.size() > kMaxSourceLength) {
    errors.Record(*this, 1, kCodeTooLong);
    return false;
  }
  CompileError error;
  bool ok = false;
  {
    // The token lists live only for the phases that need them.
    RTokenList1 tokens;
    RTokenList2 resolved;
    ok = Tokenize(source, tokens, error.position);
    // Tokenize fills only the position, so the message is supplied here.
    if (!ok) error.words = kUnexpectedSymbol;
    // Each && stops the chain at the first phase that fails, so error keeps that phase's position
    // and words.
    ok = ok && ResolveTokens(tokens, environment, resolved, error);
    // The raw tokens are no longer needed once they are resolved, so they are released before
    // parsing.
    tokens = RTokenList1();
    CodeSort sort = IsExpression() ? CodeSort::kExpression : CodeSort::kProgram;
    ok = ok && ParseTokens(resolved, sort, environment.functions, root_, error);
  }
  // This runs after the inner scope has closed, so neither token list is alive while the tree is
  // folded with the operator rules.
  ok = ok && PostPass(root_, *environment.operators, error);
  // Only one error is ever recorded: the one from the phase that failed.
  if (!ok) errors.Record(*this, error.position, error.words);
  return ok;
}

}  // namespace brixel::code

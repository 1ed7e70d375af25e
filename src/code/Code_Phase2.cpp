// The parser: token resolution, the grammar and the post-pass.
#include "code/Code_Phase2.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace brixel::code {

namespace {

// Kinds of resolved tokens; they share no value with the lexer's codes.
constexpr int32_t kConstantToken = node::kConstant;
constexpr int32_t kFunctionToken = node::kCall;
constexpr int32_t kVariableToken = node::kVariable;

// The binary precedence table: level 1 binds loosest, 0 is no binary operator.
int BinaryLevel(int32_t code) {
  // Each level parses its right side at level + 1, so operators of one level group to the left: "a
  // or b and c" is (a or b) and c, and "1 - 2 - 3" is (1 - 2) - 3.
  switch (code) {
    case tok::kAnd: case tok::kOr: case tok::kXor:
      return 1;
    case tok::kLess: case tok::kLessEqual: case tok::kEqual: case tok::kNotEqual:
    case tok::kGreaterEqual: case tok::kGreater: case tok::kAssign:
      return 2;
    case tok::kBitOr: case tok::kBitAnd: case tok::kBitXor:
      return 3;
    case tok::kShiftLeft: case tok::kShiftRight:
      return 4;
    case tok::kPlus: case tok::kMinus:
      return 5;
    case tok::kMultiply: case tok::kDivide: case tok::kDiv: case tok::kMod:
      return 6;
    default:
      return 0;
  }
}

// "-" and "+" are also binary operators; Unary only sees them where an operand starts, so they are
// unary there.
bool IsUnaryOperator(int32_t code) {
  return code == tok::kNot || code == tok::kMinus || code == tok::kPlus || code == tok::kBitNot;
}

// Relies on the code ranges 101..105 (":=" "+=" "-=" "*=" "/=") and 114..116 ("|=" "&=" "^=") each
// being contiguous.
bool IsAssignmentOperator(int32_t code) {
  return (code >= tok::kAssign && code <= tok::kDivideAssign) ||
         (code >= tok::kOrAssign && code <= tok::kXorAssign);
}

// Builds the node tree by recursive descent over the resolved tokens. Only the first failure is
// kept in error_. After it, every rule sees failed_ and returns early, so the tree returned is
// partial.
class Parser {
 public:
  Parser(const RTokenList2& tokens, const FunctionTables& functions, CompileError& error)
      : tokens_(tokens), functions_(functions), error_(error) {}

  bool Failed() const { return failed_; }

  // program -> END | block END | { statement } END
  RToken Program() {
    if (At(tok::kEndOfText)) return Node(node::kEmptyProgram, Cur().position);
    // A program that starts with "{" must be that one block. For example, "{ a = 1 } b = 2" fails
    // at b, while a program without a leading brace is a list of statements wrapped in a block.
    if (At(tok::kBegin)) {
      RToken block = Statement();
      if (!failed_ && !At(tok::kEndOfText)) Fail(Cur().position, "Program ends before end of the code.");
      return block;
    }
    RToken block = Node(node::kBlock, Cur().position);
    while (!failed_ && !At(tok::kEndOfText)) Add(block, Statement());
    return block;
  }

  // expression unit -> END | expression ...   (tokens after it are ignored)
  RToken ExpressionUnit() {
    // Empty text yields the constant 0. Tokens after the expression are never checked.
    if (!At(tok::kEndOfText)) return Expression();
    RToken zero = Node(node::kConstant, Cur().position);
    zero.value = 0.0;
    return zero;
  }

 private:
  // Counts one level of recursion for as long as it lives.
  class Nest {
   public:
    // Statement, Expression and Unary each hold one Nest, which bounds the recursion at
    // kMaxNesting. The destructor runs even after a failure, so depth_ stays balanced.
    explicit Nest(Parser& parser) : parser_(parser) {
      if (++parser_.depth_ > kMaxNesting) parser_.Fail(parser_.Cur().position, kNestedTooDeeply);
    }
    ~Nest() { --parser_.depth_; }

   private:
    Parser& parser_;
  };

  // --- Tokens and nodes ----------------------------------------------------

  const RToken2& Cur() const { return tokens_[pos_]; }
  bool At(int32_t kind) const { return Cur().kind == kind; }
  // Never moves past the last token, which is the end token after a successful Tokenize. Cur
  // therefore stays valid, and At(kEndOfText) keeps answering true. This needs a non-empty list,
  // which ParseTokens checks.
  void Advance() {
    if (pos_ + 1 < tokens_.size()) ++pos_;
  }
  bool Accept(int32_t kind) {
    if (!At(kind)) return false;
    Advance();
    return true;
  }
  bool Expect(int32_t kind, std::string_view words) {
    if (Accept(kind)) return true;
    Fail(Cur().position, words);
    return false;
  }
  void Fail(int32_t position, std::string_view words) {
    if (failed_) return;
    failed_ = true;
    error_.position = position;
    error_.words = words;
  }

  static RToken Node(int32_t kind, int32_t position) {
    RToken n;
    n.kind = kind;
    n.position = position;
    return n;
  }
  // Keyword statements take the position of the token after the keyword.
  RToken KeywordNode(int32_t kind) {
    Advance();
    return Node(kind, Cur().position);
  }
  // A node's height is one more than its deepest child. Heights start at 0 for leaves, so a binary
  // node over two constants has height 1, and this check bounds the whole tree.
  void Add(RToken& parent, RToken child) {
    parent.height = std::max(parent.height, child.height + 1);
    if (parent.height > kMaxTreeHeight) Fail(child.position, kNestedTooDeeply);
    parent.children.push_back(std::move(child));
  }

  // items -> [ item { "," item } [","] ] closer
  // Returns the closer's position, or 0 after an error.
  template <class ParseItem>
  int32_t List(int32_t closer, std::string_view unclosed, std::string_view bad_separator,
               ParseItem item) {
    // A comma is followed by another pass of the loop, which allows a trailing comma as in "f(a,
    // b,)". Two items with no comma between them fail with bad_separator. End of text fails with
    // `unclosed`, unless an earlier message was already kept.
    while (!failed_) {
      if (At(closer)) {
        int32_t position = Cur().position;
        Advance();
        return position;
      }
      if (At(tok::kEndOfText)) break;
      item();
      if (failed_ || Accept(tok::kComma) || At(closer)) continue;
      if (!At(tok::kEndOfText)) Fail(Cur().position, bad_separator);
    }
    Fail(Cur().position, unclosed);
    return 0;
  }

  // --- Statements ----------------------------------------------------------

  // statement -> simple-statement { ";" }
  RToken Statement() {
    // Trailing semicolons are absorbed here, so "a = 1;;;" is one statement. A leading ";" is
    // parsed as an empty statement instead.
    Nest nest(*this);
    if (failed_) return {};
    RToken statement = SimpleStatement();
    while (!failed_ && At(tok::kSemicolon)) Advance();
    return statement;
  }

  // simple-statement -> ";" | block | call | if | while | do | for | repeat | with
  //   | switch | case | default | "exit" | "break" | "continue" | return | var
  //   | assignment
  RToken SimpleStatement() {
    // Any other first token starts an assignment, so a bare expression statement such as "1 + 2"
    // fails in Assignment.
    switch (Cur().kind) {
      case tok::kEndOfText:
        Fail(Cur().position, "Unexpected end of code reached.");
        return {};
      case tok::kSemicolon: {
        RToken empty = Node(node::kEmptyStatement, Cur().position);
        Advance();
        return empty;
      }
      case tok::kBegin: return Block();
      case kFunctionToken: return Call();
      case tok::kIf: return If();
      case tok::kWhile: return WhileOrWith(node::kWhile);
      case tok::kWith: return WhileOrWith(node::kWith);
      case tok::kDo: return DoUntil();
      case tok::kFor: return For();
      case tok::kRepeat: return Repeat();
      case tok::kSwitch: return Switch();
      case tok::kCase: return Case();
      case tok::kDefault: return Default();
      case tok::kReturn: return Return();
      case tok::kVar: case tok::kGlobalVar: return VarList();
      // These nodes take the keyword code itself as their kind.
      case tok::kExit: case tok::kBreak: case tok::kContinue: {
        RToken jump = Node(Cur().kind, Cur().position);
        Advance();
        return jump;
      }
      default: return Assignment();
    }
  }

  // block -> "{" { statement } "}"
  RToken Block() {
    RToken block = KeywordNode(node::kBlock);
    StatementsUntilEnd(block);
    return block;
  }

  void StatementsUntilEnd(RToken& parent) {
    // Accept consumes the closing "}" when the loop ends normally.
    while (!failed_ && !Accept(tok::kEnd)) {
      if (At(tok::kEndOfText)) {
        Fail(Cur().position, "Symbol } expected.");
        return;
      }
      Add(parent, Statement());
    }
  }

  // if -> "if" expression ["then"] statement ["else" statement]
  RToken If() {
    // "then" is optional. An "else" attaches to the nearest "if", because the inner statement is
    // parsed first and takes it.
    RToken n = KeywordNode(node::kIf);
    Add(n, Expression());
    if (failed_) return n;
    Accept(tok::kThen);
    Add(n, Statement());
    if (!failed_ && Accept(tok::kElse)) Add(n, Statement());
    return n;
  }

  // while -> "while" expression ["do"] statement
  // with  -> "with" expression ["do"] statement
  RToken WhileOrWith(int32_t kind) {
    RToken n = KeywordNode(kind);
    Add(n, Expression());
    if (failed_) return n;
    Accept(tok::kDo);
    Add(n, Statement());
    return n;
  }

  // do -> "do" statement "until" expression
  RToken DoUntil() {
    RToken n = KeywordNode(node::kDo);
    Add(n, Statement());
    if (!failed_ && Expect(tok::kUntil, "Keyword until expected.")) Add(n, Expression());
    return n;
  }

  // for -> "for" "(" statement [";"] expression [";"] statement ")" statement
  RToken For() {
    // The children are init, condition, step and body, in that order. The init statement absorbs
    // its own semicolons in Statement; the condition is an expression and does not, which is why
    // the second Accept is needed.
    RToken n = KeywordNode(node::kFor);
    if (!Expect(tok::kOpenParen, "Symbol ( expected.")) return n;
    Add(n, Statement());
    if (failed_) return n;
    Accept(tok::kSemicolon);
    Add(n, Expression());
    if (failed_) return n;
    Accept(tok::kSemicolon);
    Add(n, Statement());
    if (!failed_ && Expect(tok::kCloseParen, "Symbol ) expected.")) Add(n, Statement());
    return n;
  }

  // repeat -> "repeat" expression statement
  RToken Repeat() {
    RToken n = KeywordNode(node::kRepeat);
    Add(n, Expression());
    if (!failed_) Add(n, Statement());
    return n;
  }

  // switch -> "switch" expression "{" { statement } "}"
  RToken Switch() {
    // "case" and "default" are parsed as ordinary statements of this list and are not nested under
    // the switch.
    RToken n = KeywordNode(node::kSwitch);
    Add(n, Expression());
    if (!failed_ && Expect(tok::kBegin, "Symbol { expected.")) StatementsUntilEnd(n);
    return n;
  }

  // case -> "case" expression ":"
  RToken Case() {
    // Nothing here requires a case label to stand inside a switch.
    RToken n = KeywordNode(node::kCase);
    Add(n, Expression());
    if (!failed_) Expect(tok::kColon, "Symbol : expected.");
    return n;
  }

  // default -> "default" ":"
  RToken Default() {
    RToken n = KeywordNode(node::kDefault);
    Expect(tok::kColon, "Symbol : expected.");
    return n;
  }

  // return -> "return" expression
  RToken Return() {
    RToken n = KeywordNode(node::kReturn);
    Add(n, Expression());
    return n;
  }

  // var -> ("var" | "globalvar") { NAME [","] }
  RToken VarList() {
    // The node kind is the keyword itself, var or globalvar. Each name becomes a constant node
    // whose index is the variable id. Commas are optional, and the list ends at the first token
    // that is not a variable, so a bare "var" is allowed.
    RToken n = KeywordNode(Cur().kind);
    while (!failed_ && At(kVariableToken)) {
      if (Cur().index < kFirstUserVariable) {
        Fail(Cur().position, "Cannot redeclare a builtin variable.");
        break;
      }
      RToken name = Node(node::kConstant, Cur().position);
      name.index = Cur().index;
      Add(n, std::move(name));
      Advance();
      Accept(tok::kComma);
    }
    return n;
  }

  // assignment -> postfix ("=" | "+=" | "-=" | "*=" | "/=" | "|=" | "&=" | "^=") expression
  RToken Assignment() {
    // Postfix may yield a constant or a call, which fails here. The operator code goes into
    // n.index, and the children are the target and then the value. Since "=" is kAssign, "a = b =
    // c" assigns the equality test b = c.
    RToken n = Node(node::kAssignment, Cur().position);
    RToken target = Postfix();
    if (failed_) return n;
    if (target.kind != node::kVariable) {
      Fail(Cur().position, "Variable name expected.");
      return n;
    }
    if (!IsAssignmentOperator(Cur().kind)) {
      Fail(Cur().position, "Assignment operator expected.");
      return n;
    }
    n.index = Cur().kind;
    Advance();
    Add(n, std::move(target));
    Add(n, Expression());
    return n;
  }

  // --- Expressions ---------------------------------------------------------

  // expression -> binary(1)
  RToken Expression() {
    Nest nest(*this);
    if (failed_) return {};
    return Binary(1);
  }

  // binary(n) -> unary { op binary(level(op) + 1) }   for ops with level(op) >= n
  RToken Binary(int min_level) {
    // For example, in "1 + 2 * 3", "+" (level 5) parses its right side with Binary(6), which takes
    // 2 * 3 because "*" is level 6. That gives +(1, *(2, 3)). Binary nodes take the position of
    // their left operand.
    RToken left = Unary();
    while (!failed_) {
      int level = BinaryLevel(Cur().kind);
      if (level == 0 || level < min_level) break;
      RToken n = Node(node::kBinary, left.position);
      n.index = Cur().kind;
      Advance();
      Add(n, std::move(left));
      Add(n, Binary(level + 1));
      left = std::move(n);
    }
    return left;
  }

  // unary -> ("!" | "not" | "-" | "+" | "~") unary | postfix
  RToken Unary() {
    // Stacked prefixes such as "- - x" recurse here without passing through Expression, so a Nest
    // is needed to count them.
    if (!IsUnaryOperator(Cur().kind)) return Postfix();
    Nest nest(*this);
    if (failed_) return {};
    RToken n = Node(node::kUnary, Cur().position);
    n.index = Cur().kind;
    Advance();
    Add(n, Unary());
    return n;
  }

  // postfix -> primary { "." variable }
  RToken Postfix() {
    // Each "." makes the expression so far the selector of the next variable. For example, "a.b"
    // is variable b whose first child is variable a. The whole chain keeps the position of its
    // first token.
    int32_t start = Cur().position;
    RToken left = Primary();
    while (!failed_ && Accept(tok::kDot)) {
      if (!At(kVariableToken)) {
        Fail(Cur().position, "Variable name expected.");
        break;
      }
      left = Variable(std::move(left), start);
    }
    return left;
  }

  // primary -> "(" expression ")" | CONSTANT | call | variable
  RToken Primary() {
    // A parenthesized expression returns its inner node, so no node records the parentheses.
    switch (Cur().kind) {
      case tok::kOpenParen: {
        Advance();
        RToken inner = Expression();
        if (!failed_) Expect(tok::kCloseParen, "Symbol ) expected.");
        return inner;
      }
      case kConstantToken: {
        RToken constant = Node(node::kConstant, Cur().position);
        constant.value = Cur().value;
        Advance();
        return constant;
      }
      case kFunctionToken:
        return Call();
      case kVariableToken: {
        // A plain name gets the selector kSelectorUnqualified, which the post-pass may change to
        // kSelectorLocal.
        RToken unqualified = Node(node::kConstant, Cur().position);
        unqualified.value = static_cast<double>(kSelectorUnqualified);
        return Variable(std::move(unqualified), Cur().position);
      }
      default:
        Fail(Cur().position, "Unexpected symbol in expression.");
        return {};
    }
  }

  // call -> FUNCTION "(" [ expression { "," expression } [","] ] ")"
  RToken Call() {
    // A negative ArgumentCount means that any count up to kMaxArguments is accepted. The error is
    // placed at the closing parenthesis.
    RToken n = Node(node::kCall, Cur().position);
    n.index = Cur().index;
    Advance();
    if (!Expect(tok::kOpenParen, "Symbol ( expected.")) return n;
    int32_t count = 0;
    int32_t close = List(tok::kCloseParen, "Symbol ) expected.", "Symbol , or ) expected.", [&] {
      Add(n, Expression());
      ++count;
    });
    if (failed_) return n;
    int32_t expected = functions_.ArgumentCount(n.index);
    if (count > kMaxArguments || (expected >= 0 && expected != count)) {
      Fail(close, "Wrong number of arguments to function or script.");
    }
    return n;
  }

  // variable -> NAME [ "[" [ expression { "," expression } [","] ] "]" ]   (at most 2 indices)
  RToken Variable(RToken selector, int32_t position) {
    // The children are the selector, then at most two index expressions. "a[]" has no indices and
    // ends up the same as "a".
    RToken n = Node(node::kVariable, position);
    n.index = Cur().index;
    Advance();
    Add(n, std::move(selector));
    if (!Accept(tok::kOpenBracket)) return n;
    int32_t count = 0;
    List(tok::kCloseBracket, "Symbol ] expected.", "Symbol , or ] expected.", [&] {
      Add(n, Expression());
      ++count;
    });
    if (!failed_ && count > 2) Fail(Cur().position, "Only 1- and 2-dimensional arrays are supported.");
    return n;
  }

  const RTokenList2& tokens_;
  const FunctionTables& functions_;
  CompileError& error_;
  size_t pos_ = 0;
  int32_t depth_ = 0;
  bool failed_ = false;
};

// --- Post-pass ---------------------------------------------------------------

// One walk, children before their parent, in order.
class PostPassWalk {
 public:
  PostPassWalk(const IOperatorRules& operators, CompileError& error)
      : operators_(operators), error_(error) {}

  // Children are visited first, so folding propagates upward: "-(1 + 2)" first becomes -(3) and
  // then -3. A var statement marks its names only for nodes visited after it, so in "x = 1; var x"
  // the first x stays unqualified.
  bool Visit(RToken& n) {
    for (RToken& child : n.children) {
      if (!Visit(child)) return false;
    }
    switch (n.kind) {
      case node::kVar:
        for (const RToken& name : n.children) locals_.insert(name.index);
        return true;
      case node::kVariable: return FixSelector(n);
      case node::kUnary: return FoldUnary(n);
      case node::kBinary: return FoldBinary(n);
      default: return true;
    }
  }

 private:
  bool Fail(int32_t position, std::string words) {
    error_.position = position;
    error_.words = std::move(words);
    return false;
  }

  // Dropping the children and resetting height and index lets the node act as a leaf for folding
  // in its parent.
  static void BecomeConstant(RToken& n, RValue value) {
    n.kind = node::kConstant;
    n.index = 0;
    n.value = std::move(value);
    n.children.clear();
    n.height = 0;
  }

  // Names declared with `var` earlier in the walk become local; a constant
  // selector without indices is fixed into the node (kind 8).
  bool FixSelector(RToken& n) {
    // Only constant selectors are handled; a dotted selector such as the a in "a.b" is a variable
    // node and is left alone. Folded selectors also qualify: "(2 + 3).x" arrives with the constant
    // 5.
    RToken& selector = n.children[0];
    if (selector.kind != node::kConstant) return true;
    if (selector.value == RValue(static_cast<double>(kSelectorUnqualified)) && locals_.count(n.index)) {
      selector.value = static_cast<double>(kSelectorLocal);
    }
    // With indices, the node stays kVariable and keeps the constant selector as its first child.
    if (n.children.size() != 1) return true;
    if (selector.value.IsString()) return Fail(selector.position, "Left hand side must be a real value.");
    n.kind = node::kFixedVariable;
    n.selector = RoundToInt32(selector.value.Real());
    n.children.clear();
    n.height = 0;
    return true;
  }

  // A constant operand is evaluated now by the run-time rules, so an error such as a wrong operand
  // type is reported at compile time, at the operand's position.
  bool FoldUnary(RToken& n) {
    const RToken& operand = n.children[0];
    if (operand.kind != node::kConstant) return true;
    RValue result;
    std::string message;
    if (!operators_.Unary(n.index, operand.value, result, message)) {
      return Fail(operand.position, std::move(message));
    }
    BecomeConstant(n, std::move(result));
    return true;
  }

  // An error is reported at the right operand. For example, "1 + 'a'" fails at 'a' with "Wrong
  // type of arguments to +.".
  bool FoldBinary(RToken& n) {
    const RToken& left = n.children[0];
    const RToken& right = n.children[1];
    if (left.kind != node::kConstant || right.kind != node::kConstant) return true;
    RValue result;
    std::string message;
    if (!operators_.Binary(n.index, left.value, right.value, result, message)) {
      return Fail(right.position, std::move(message));
    }
    BecomeConstant(n, std::move(result));
    return true;
  }

  const IOperatorRules& operators_;
  CompileError& error_;
  std::unordered_set<int32_t> locals_;  // ids declared by `var` so far
};

// A name before "(" must be a known function. Otherwise a constant of that name wins, and any
// other name becomes a variable whose id comes from environment.variables. Failure is signalled
// only through error.words.
RToken2 ResolveIdentifier(std::string_view name, bool before_paren,
                          const CompileEnvironment& environment, CompileError& error) {
  RToken2 resolved;
  if (before_paren) {
    if (auto function = environment.functions.Find(name)) {
      resolved.kind = kFunctionToken;
      resolved.index = *function;
    } else {
      error.words = "Unknown function or script: " + std::string(name);
    }
  } else if (auto constant = environment.constants.Find(name)) {
    resolved.kind = kConstantToken;
    resolved.value = std::move(*constant);
  } else {
    resolved.kind = kVariableToken;
    resolved.index = environment.variables->Id(name);
  }
  return resolved;
}

}  // namespace

// Produces one resolved token per lexical token, in the same order and with the same positions.
// Keywords and punctuation keep their lexer codes, while numbers and strings become constants, so
// the parser never sees kNumber or kString.
bool ResolveTokens(const RTokenList1& tokens, const CompileEnvironment& environment,
                   RTokenList2& resolved, CompileError& error) {
  const std::vector<RToken1>& list = tokens.tokens;
  resolved.clear();
  resolved.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const RToken1& token = list[i];
    RToken2 out;
    out.kind = token.kind;
    if (token.kind == tok::kIdentifier) {
      // Blanks are not tokens, so "f (x)" also resolves f as a function.
      bool before_paren = i + 1 < list.size() && list[i + 1].kind == tok::kOpenParen;
      out = ResolveIdentifier(tokens.Text(token), before_paren, environment, error);
      if (!error.words.empty()) {
        error.position = token.position;
        return false;
      }
    } else if (token.kind == tok::kNumber) {
      out.kind = kConstantToken;
      out.value = NumberValue(tokens.Text(token));
    } else if (token.kind == tok::kString) {
      out.kind = kConstantToken;
      out.value = RValue(tokens.Text(token));
    }
    out.position = token.position;
    resolved.push_back(std::move(out));
  }
  return true;
}

bool ParseTokens(const RTokenList2& tokens, CodeSort sort, const FunctionTables& functions,
                 RToken& root, CompileError& error) {
  // An empty list returns false without setting an error.
  if (tokens.empty()) return false;
  Parser parser(tokens, functions, error);
  root = sort == CodeSort::kProgram ? parser.Program() : parser.ExpressionUnit();
  return !parser.Failed();
}

// Each call builds a new walk, so names declared with var in one unit never affect another.
bool PostPass(RToken& root, const IOperatorRules& operators, CompileError& error) {
  return PostPassWalk(operators, error).Visit(root);
}

}  // namespace brixel::code

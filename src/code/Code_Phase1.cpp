// The lexer: scanner step, whole-text scan and number values.
#include "code/Code_Phase1.h"

#include <array>

namespace brixel::code {

namespace {

struct Spelling {
  std::string_view text;
  int32_t code;
};

// Matched only against a whole identifier and case-sensitively, so "Begin" or "ifx" stay
// identifiers. "and", "or", "not" and "xor" get the same codes as "&&", "||", "!" and "^^".
constexpr std::array<Spelling, 26> kKeywords = {{
    {"begin", tok::kBegin},   {"end", tok::kEnd},         {"if", tok::kIf},
    {"then", tok::kThen},     {"else", tok::kElse},       {"while", tok::kWhile},
    {"do", tok::kDo},         {"for", tok::kFor},         {"until", tok::kUntil},
    {"repeat", tok::kRepeat}, {"exit", tok::kExit},       {"break", tok::kBreak},
    {"continue", tok::kContinue}, {"with", tok::kWith},   {"return", tok::kReturn},
    {"switch", tok::kSwitch}, {"case", tok::kCase},       {"default", tok::kDefault},
    {"var", tok::kVar},       {"globalvar", tok::kGlobalVar}, {"and", tok::kAnd},
    {"or", tok::kOr},         {"not", tok::kNot},         {"div", tok::kDiv},
    {"mod", tok::kMod},       {"xor", tok::kXor},
}};

// Token tries these before single characters, so "<=" becomes one token rather than "<" followed
// by "=". "!=" and "<>" both give kNotEqual.
constexpr std::array<Spelling, 18> kPairs = {{
    {":=", tok::kAssign},        {"+=", tok::kAddAssign},     {"-=", tok::kSubtractAssign},
    {"*=", tok::kMultiplyAssign}, {"/=", tok::kDivideAssign}, {">=", tok::kGreaterEqual},
    {"&&", tok::kAnd},           {"||", tok::kOr},            {"<=", tok::kLessEqual},
    {"==", tok::kEqual},         {"!=", tok::kNotEqual},      {"<>", tok::kNotEqual},
    {"|=", tok::kOrAssign},      {"&=", tok::kAndAssign},     {"^=", tok::kXorAssign},
    {"<<", tok::kShiftLeft},     {">>", tok::kShiftRight},    {"^^", tok::kXor},
}};

// "=" gives kAssign, the same code as ":=". The parser then reads it as equality inside
// expressions, because BinaryLevel places kAssign among the comparisons. Any byte not listed gives
// kBadCharacter, which makes Tokenize stop.
int32_t SingleCharacterCode(char c) {
  switch (c) {
    case '{': return tok::kBegin;
    case '}': return tok::kEnd;
    case '=': return tok::kAssign;
    case '(': return tok::kOpenParen;
    case ')': return tok::kCloseParen;
    case '[': return tok::kOpenBracket;
    case ']': return tok::kCloseBracket;
    case ';': return tok::kSemicolon;
    case ':': return tok::kColon;
    case ',': return tok::kComma;
    case '<': return tok::kLess;
    case '>': return tok::kGreater;
    case '.': return tok::kDot;
    case '&': return tok::kBitAnd;
    case '+': return tok::kPlus;
    case '-': return tok::kMinus;
    case '*': return tok::kMultiply;
    case '/': return tok::kDivide;
    case '!': return tok::kNot;
    case '|': return tok::kBitOr;
    case '^': return tok::kBitXor;
    case '~': return tok::kBitNot;
    default: return tok::kBadCharacter;
  }
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A scanner over 0-based offsets; `At` answers 0 past the end so that
// lookahead needs no bounds checks.
class Scanner {
 public:
  Scanner(std::string_view text, size_t at) : text_(text), i_(at) {}

  // Loops because a comment may be followed by blanks or by another comment. Every byte below 33,
  // so every control character as well as the space, counts as blank.
  RToken1 Next() {
    for (;;) {
      while (i_ < text_.size() && static_cast<unsigned char>(text_[i_]) < 33) ++i_;
      if (i_ >= text_.size()) {
        // An unclosed block comment, or a line comment on the last line, leaves i_ one past the
        // end. This resets it so that Offset and the end token never point beyond the text.
        i_ = text_.size();  // comments may step past the end
        return Make(tok::kEndOfText, i_, i_);
      }
      if (At(0) == '/' && At(1) == '/') {
        SkipLineComment();
      } else if (At(0) == '/' && At(1) == '*') {
        SkipBlockComment();
      } else {
        return Token();
      }
    }
  }

  size_t Offset() const { return i_; }

 private:
  char At(size_t ahead) const { return i_ + ahead < text_.size() ? text_[i_ + ahead] : '\0'; }

  // For strings, `first` is the opening quote: position points at the quote, while start and
  // length cover only the content. For example, in `x 'ab'` the string token has position 3, start
  // 3 and length 2.
  RToken1 Make(int32_t kind, size_t start, size_t end, size_t first = SIZE_MAX) const {
    RToken1 token;
    token.kind = kind;
    token.position = static_cast<int32_t>((first == SIZE_MAX ? start : first) + 1);
    token.start = static_cast<int32_t>(start);
    token.length = static_cast<int32_t>(end - start);
    return token;
  }

  // The final ++ steps over the line break. For "\r\n" it steps over the '\r', and the '\n' is
  // then skipped as a blank.
  void SkipLineComment() {
    while (i_ < text_.size() && text_[i_] != '\r' && text_[i_] != '\n') ++i_;
    ++i_;
  }

  // The closing pair is searched from the opening "/", so "/*/" closes itself.
  void SkipBlockComment() {
    while (i_ + 1 < text_.size() && !(text_[i_] == '*' && text_[i_ + 1] == '/')) ++i_;
    // With no closing pair, the loop stops on the last byte and this lands one past the end, which
    // Next then corrects.
    i_ += 2;
  }

  // The order of the tests decides ambiguous starts: a '.' begins a number only when a digit
  // follows, so ".5" is a number but "a.b" gives kDot.
  RToken1 Token() {
    char c = At(0);
    if (IsLetter(c)) return Identifier();
    if (IsDigit(c) || c == '$' || (c == '.' && IsDigit(At(1)))) return Number();
    if (c == '\'' || c == '"') return String();
    for (const Spelling& pair : kPairs) {
      // At(1) is '\0' past the end, so a lone last character never matches a pair.
      if (pair.text[0] == c && pair.text[1] == At(1)) {
        i_ += 2;
        return Make(pair.code, i_ - 2, i_);
      }
    }
    ++i_;
    return Make(SingleCharacterCode(c), i_ - 1, i_);
  }

  RToken1 Identifier() {
    size_t start = i_;
    while (IsLetter(At(0)) || IsDigit(At(0))) ++i_;
    std::string_view word = text_.substr(start, i_ - start);
    int32_t code = tok::kIdentifier;
    for (const Spelling& keyword : kKeywords) {
      if (keyword.text == word) code = keyword.code;
    }
    return Make(code, start, i_);
  }

  // "$" with no hex digits is still a number token, "$", whose value is 0. The decimal branch
  // accepts any run of digits and points, such as "1.2.3" or "1.".
  RToken1 Number() {
    size_t start = i_;
    if (At(0) == '$') {
      ++i_;
      while (IsHexDigit(At(0))) ++i_;
    } else {
      while (IsDigit(At(0)) || At(0) == '.') ++i_;
    }
    return Make(tok::kNumber, start, i_);
  }

  // There are no escapes: only the same quote ends the string, so "it's" inside double quotes is
  // one string. An unclosed string runs to the end of the text.
  RToken1 String() {
    char quote = At(0);
    size_t first = i_++;
    size_t start = i_;
    while (i_ < text_.size() && text_[i_] != quote) ++i_;
    size_t end = i_;
    if (i_ < text_.size()) ++i_;  // the closing quote
    return Make(tok::kString, start, end, first);
  }

  std::string_view text_;
  size_t i_;
};

}  // namespace

// Converts the 1-based position to a 0-based offset, treating 0 or less as the start, and back
// again afterwards. For example, for "ab cd" at position 1 it returns "ab" and sets the position
// to 3.
RToken1 NextToken(std::string_view text, int32_t& position) {
  Scanner scanner(text, position > 0 ? static_cast<size_t>(position - 1) : 0);
  RToken1 token = scanner.Next();
  position = static_cast<int32_t>(scanner.Offset() + 1);
  return token;
}

// The token offsets point into list.text, the copy with three blanks appended, and not into
// `source`. On success the last token is kEndOfText; on failure it is the kBadCharacter token,
// with its 1-based position reported.
bool Tokenize(std::string_view source, RTokenList1& list, int32_t& error_position) {
  list.text.assign(source);
  list.text.append("   ");
  list.tokens.clear();
  Scanner scanner(list.text, 0);
  for (;;) {
    RToken1 token = scanner.Next();
    list.tokens.push_back(token);
    if (token.kind == tok::kBadCharacter) {
      error_position = token.position;
      return false;
    }
    if (token.kind == tok::kEndOfText) return true;
  }
}

std::vector<std::string_view> KeywordSpellings() {
  std::vector<std::string_view> words;
  for (const Spelling& keyword : kKeywords) words.push_back(keyword.text);
  return words;
}

// Expects the text of a number token. The hex branch reads any byte from 'a' up as a lowercase
// digit and treats the rest as uppercase. Points after the first are skipped, so "1.2.3" gives 1 +
// 0.2 + 0.03 = 1.23, "$FF" gives 255, and empty text gives 0.
double NumberValue(std::string_view text) {
  long double value = 0;
  if (!text.empty() && text[0] == '$') {
    for (char c : text.substr(1)) {
      int digit = IsDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
      value = value * 16 + digit;
    }
    return static_cast<double>(value);
  }
  bool fraction = false;
  long double scale = 1;
  for (char c : text) {
    if (c == '.') {
      fraction = true;
    } else if (!fraction) {
      value = value * 10 + (c - '0');
    } else {
      scale /= 10;
      value += (c - '0') * scale;
    }
  }
  return static_cast<double>(value);
}

}  // namespace brixel::code

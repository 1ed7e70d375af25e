// The lexer: the first phase of the compiler.
//
// Turns the text of one code unit into the complete list of its tokens. The
// token codes below are shared with the parser and the interpreter: statement
// nodes reuse the keyword codes and operator nodes carry the operator codes.
// Several spellings share one code: "{"/"begin", "}"/"end", "="/":=",
// "&&"/"and", "||"/"or", "!"/"not", "^^"/"xor", "!="/"<>".
//
// Characters are bytes. There are no escapes in strings, no signs or
// exponents in numbers, and a number may hold any number of points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::code {

namespace tok {
enum Code : int32_t {
  kEndOfText = -2,
  kBadCharacter = -1,
  kIdentifier = 0,
  kNumber = 1,
  kString = 2,
  // keywords
  kBegin = 11,
  kEnd = 12,
  kIf = 13,
  kThen = 14,
  kElse = 15,
  kWhile = 16,
  kDo = 17,
  kFor = 18,
  kUntil = 19,
  kRepeat = 20,
  kExit = 21,
  kBreak = 22,
  kContinue = 23,
  kWith = 24,
  kReturn = 25,
  kSwitch = 26,
  kCase = 27,
  kDefault = 28,
  kVar = 29,
  kGlobalVar = 30,
  // punctuation and assignment
  kAssign = 101,
  kAddAssign = 102,
  kSubtractAssign = 103,
  kMultiplyAssign = 104,
  kDivideAssign = 105,
  kOpenParen = 106,
  kCloseParen = 107,
  kSemicolon = 108,
  kComma = 109,
  kOpenBracket = 110,
  kCloseBracket = 111,
  kDot = 112,
  kColon = 113,
  kOrAssign = 114,
  kAndAssign = 115,
  kXorAssign = 116,
  // operators
  kAnd = 201,
  kOr = 202,
  kNot = 203,
  kLess = 204,
  kLessEqual = 205,
  kEqual = 206,
  kNotEqual = 207,
  kGreaterEqual = 208,
  kGreater = 209,
  kPlus = 210,
  kMinus = 211,
  kMultiply = 212,
  kDivide = 213,
  kDiv = 214,
  kMod = 215,
  kXor = 216,
  kBitOr = 217,
  kBitAnd = 218,
  kBitXor = 219,
  kBitNot = 220,
  kShiftLeft = 221,
  kShiftRight = 222,
};
}  // namespace tok

struct RToken1 {
  int32_t kind = tok::kEndOfText;
  int32_t position = 0;  // 1-based index of the token's first character
  int32_t start = 0;     // 0-based offset of the token's text in the scanned text
  int32_t length = 0;    // strings: without the quotes; hex numbers: with the "$"
};

// The tokens of one scan, with the text they point into: the source plus the
// three blanks that every scan appends.
struct RTokenList1 {
  std::string text;
  std::vector<RToken1> tokens;

  std::string_view Text(const RToken1& token) const {
    return std::string_view(text).substr(token.start, token.length);
  }
};

// One scanner step from the 1-based position in `text`; moves the position
// past the token. Returns the end token past the end of the text.
RToken1 NextToken(std::string_view text, int32_t& position);

// Scans the whole source. On a character that starts no token, stops with
// false and sets the error position; the list then ends with that token.
bool Tokenize(std::string_view source, RTokenList1& list, int32_t& error_position);

// The words the lexer reads as keywords ("if", "globalvar", "div", ...).
std::vector<std::string_view> KeywordSpellings();

// The value of a number token's text ("$FF", "1.2.3", ".5").
double NumberValue(std::string_view text);

// The words of the lexer's only error.
inline constexpr std::string_view kUnexpectedSymbol = "Unexpected symbol.";

// Positions are 32-bit, so longer text cannot be compiled.
constexpr size_t kMaxSourceLength = 0x7FFFFFF0;
inline constexpr std::string_view kCodeTooLong = "Code is too long.";

}  // namespace brixel::code

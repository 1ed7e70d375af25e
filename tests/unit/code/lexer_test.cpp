/*
 * Checks the tokenizer three ways: Scan flattens a whole Tokenize run into each token's kind, text
 * and 1-based position, plus the error position on failure; NumberValue is checked on number
 * texts; and NextToken is stepped by hand. In every successful case the end token sits four past
 * the last character, so "a=b" ends at 7 and the empty source at 4.
 */
#include <gtest/gtest.h>

#include <string>

#include "code/Code_Phase1.h"

using namespace brixel::code;

namespace {

// "code:text@position" for every token of a scan, the end token included.
std::string Scan(std::string_view source) {
  RTokenList1 list;
  int32_t error_position = 0;
  // On failure Tokenize still keeps the tokens read so far, the last of them of kind -1, so they
  // stay in the summary before the "!" marker.
  bool ok = Tokenize(source, list, error_position);
  std::string out;
  for (const RToken1& token : list.tokens) {
    if (!out.empty()) out += ' ';
    out += std::to_string(token.kind) + ":" + std::string(list.Text(token)) + "@" +
           std::to_string(token.position);
  }
  return ok ? out : out + " !" + std::to_string(error_position);
}

struct ScanCase {
  const char* source;
  const char* tokens;
};

class LexerScan : public testing::TestWithParam<ScanCase> {};

TEST_P(LexerScan, Tokens) { EXPECT_EQ(Scan(GetParam().source), GetParam().tokens); }

// The expectations show that comments leave no token, unclosed comments and strings run to the end
// of the text, strings lose their quotes, "1e5" splits into a number and the identifier "e5",
// keywords are case-sensitive, "<>" and "!=" share a kind, and a non-ASCII byte fails outside
// strings and comments but passes inside them.
INSTANTIATE_TEST_SUITE_P(
    Cases, LexerScan,
    testing::Values(
        ScanCase{"a=b", "0:a@1 101:=@2 0:b@3 -2:@7"},
        ScanCase{"a==b", "0:a@1 206:==@2 0:b@4 -2:@8"},
        ScanCase{"x/=2", "0:x@1 105:/=@2 1:2@4 -2:@8"},
        ScanCase{"x//2", "0:x@1 -2:@8"},
        ScanCase{"x//c\ny", "0:x@1 0:y@6 -2:@10"},
        ScanCase{"$FF $ $1.5", "1:$FF@1 1:$@5 1:$1@7 1:.5@9 -2:@14"},
        ScanCase{"1.2.3 5. .5 a.b", "1:1.2.3@1 1:5.@7 1:.5@10 0:a@13 112:.@14 0:b@15 -2:@19"},
        ScanCase{"1e5", "1:1@1 0:e5@2 -2:@7"},
        ScanCase{"\"it's\" 'say \"hi\"'", "2:it's@1 2:say \"hi\"@8 -2:@21"},
        ScanCase{"'a\nb'", "2:a\nb@1 -2:@9"},
        ScanCase{"x = \"abc", "0:x@1 101:=@3 2:abc   @5 -2:@12"},
        ScanCase{"/*/ x = 1", "0:x@5 101:=@7 1:1@9 -2:@13"},
        ScanCase{"a /* b */ c /* never closed", "0:a@1 0:c@11 -2:@31"},
        ScanCase{" \t\r\n// only a comment", "-2:@25"},
        ScanCase{"", "-2:@4"},
        ScanCase{"Begin IF begin_ end", "0:Begin@1 0:IF@7 0:begin_@10 12:end@17 -2:@23"},
        ScanCase{"{}and or not xor div mod", "11:{@1 12:}@2 201:and@3 202:or@7 203:not@10 216:xor@14 "
                                           "214:div@18 215:mod@22 -2:@28"},
        ScanCase{":=+=-=*=/=|=&=^=", "101::=@1 102:+=@3 103:-=@5 104:*=@7 105:/=@9 114:|=@11 "
                                    "115:&=@13 116:^=@15 -2:@20"},
        ScanCase{"&&||<=>=!=<><<>>^^==", "201:&&@1 202:||@3 205:<=@5 208:>=@7 207:!=@9 207:<>@11 "
                                        "221:<<@13 222:>>@15 216:^^@17 206:==@19 -2:@24"},
        ScanCase{"(){}[];:,< >.&|^~!+-*/ =", "106:(@1 107:)@2 11:{@3 12:}@4 110:[@5 111:]@6 "
                                            "108:;@7 113::@8 109:,@9 204:<@10 209:>@12 112:.@13 "
                                            "218:&@14 217:|@15 219:^@16 220:~@17 203:!@18 210:+@19 "
                                            "211:-@20 212:*@21 213:/@22 101:=@24 -2:@28"},
        ScanCase{"a # b", "0:a@1 -1:#@3 !3"},
        ScanCase{"x = ?", "0:x@1 101:=@3 -1:?@5 !5"},
        ScanCase{"\xC3\xA9", "-1:\xC3@1 !1"},
        ScanCase{"'\xC3\xA9' // \xC3\xA9", "2:\xC3\xA9@1 -2:@14"}));

struct NumberCase {
  const char* text;
  double value;
};

TEST(Lexer, NumberValues) {
  for (NumberCase c : {NumberCase{"$FF", 255}, NumberCase{"$ff", 255}, NumberCase{"$", 0},
                       NumberCase{"$1A", 26}, NumberCase{"1.2.3", 1.23}, NumberCase{"5.", 5},
                       NumberCase{".5", 0.5}, NumberCase{"0.1", 0.1}, NumberCase{"12", 12},
                       NumberCase{"$FFFFFFFFFF", 1099511627775.0}}) {
    // "1.2.3" giving 1.23 shows that digits after a second dot still count as further fractional
    // digits, and the exact match for "$FFFFFFFFFF" shows the hex value keeps more than 32 bits.
    EXPECT_EQ(NumberValue(c.text), c.value) << c.text;
  }
}

TEST(Lexer, NextTokenStepsFromAnyPosition) {
  std::string text = "ab  cd   ";
  int32_t position = 3;
  // Position 3 is the first blank, so NextToken skips to "cd" at 5 and leaves position at 7, just
  // past the token; the next call meets only blanks and returns the end token.
  RToken1 token = NextToken(text, position);
  EXPECT_EQ(token.kind, tok::kIdentifier);
  EXPECT_EQ(token.position, 5);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(NextToken(text, position).kind, tok::kEndOfText);
}

}  // namespace

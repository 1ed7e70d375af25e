#include <gtest/gtest.h>

#include <string>

#include "runtime_env.h"

using namespace brixel::code;
using brixel::code::testing::RuntimeFixture;

namespace {

struct MathCase {
  const char* source;  // a program; p(x) prints string(x)
  const char* output;
};

void PrintTo(const MathCase& c, std::ostream* out) { *out << c.source; }

class MathFunction : public ::testing::TestWithParam<MathCase> {};

TEST_P(MathFunction, Output) {
  RuntimeFixture fixture;
  EXPECT_EQ(fixture.Run(GetParam().source), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Random, MathFunction,
    ::testing::Values(
        // 134775814 / 2^32, written with enough digits to tell the formula apart.
        MathCase{"random_set_seed(1); p(string_format(random(1), 0, 15)); p(random_get_seed())",
                 "0.031379939522594\n134775814\n"},
        MathCase{"random_set_seed(1); p(irandom(9)); p(random_get_seed())", "0\n134775814\n"},
        MathCase{"random_set_seed(-1); a = random_get_seed(); p(a); p(irandom(0)); p(irandom_range(3, 3))",
                 "-1\n0\n3\n"},
        MathCase{"random_set_seed(7); r = random_range(10, 20); p(r >= 10 && r < 20); p(irandom(-5)); "
                 "p(irandom_range(5, 2))",
                 "1\n0\n5\n"},
        MathCase{"random_set_seed(5); a = choose(1, 2, 3); random_set_seed(5); b = irandom(2) + 1; p(a == b); "
                 "p(choose())",
                 "1\n0\n"}));

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, MathFunction,
    ::testing::Values(
        MathCase{"p(is_real(1)); p(is_real(\"1\")); p(is_string(\"\")); p(is_string(0))", "1\n0\n1\n0\n"},
        MathCase{"p(round(2.5)); p(round(3.5)); p(round(-2.5)); p(floor(-0.5)); p(ceil(0.2)); p(frac(-1.25))",
                 "2\n4\n-2\n-1\n1\n-0.25\n"},
        MathCase{"p(floor(10000000000)); p(abs(-3)); p(sqr(3)); p(sqrt(16))", "2147483647\n3\n9\n4\n"},
        MathCase{"e = 0.00000000000001; p(sign(e)); p(sign(-e)); p(sign(-0.5)); p(sign(2))", "0\n0\n-1\n1\n"},
        MathCase{"p(exp(0)); p(ln(1)); p(log2(8)); p(log10(1000)); p(logn(3, 81)); p(power(2, 10))",
                 "1\n0\n3\n3\n4\n1024\n"},
        MathCase{"p(sqrt(-1))", "0\nreport: Cannot apply sqrt to negative number.\n"},
        MathCase{"p(ln(0))", "0\nreport: Error in function ln().\n"},
        MathCase{"p(log2(-1))", "0\nreport: Error in function log2().\n"},
        MathCase{"p(log10(0))", "0\nreport: Error in function log10().\n"},
        MathCase{"p(logn(1, 5))", "0\nreport: Error in function logn().\n"},
        MathCase{"p(exp(1000))", "0\nreport: Error in function exp().\n"},
        MathCase{"p(power(0, -1))", "0\nreport: Error in function power().\n"},
        MathCase{"p(arcsin(2))", "0\nreport: Error in function arcsin().\n"},
        MathCase{"p(arccos(-2))", "0\nreport: Error in function arccos().\n"},
        MathCase{"p(sin(0)); p(cos(0)); p(tan(0)); p(radtodeg(arcsin(1))); p(radtodeg(arccos(0)))",
                 "0\n1\n0\n90\n90\n"},
        MathCase{"p(radtodeg(arctan(1))); p(radtodeg(arctan2(-1, 0))); p(degtorad(180) == pi)", "45\n-90\n1\n"}));

INSTANTIATE_TEST_SUITE_P(
    Aggregates, MathFunction,
    ::testing::Values(
        MathCase{"p(min(3, 1, 2)); p(max(3, 1, 4)); p(min3(5, 4, 6)); p(max3(5, 4, 6)); p(min()); p(max())",
                 "1\n4\n4\n6\n0\n0\n"},
        MathCase{"p(min(\"b\", \"a\")); p(max(\"b\", \"c\", \"a\")); p(min(3, \"x\", 1))", "a\nc\n1\n"},
        MathCase{"p(mean(1, 2, 3, 4)); p(mean())", "2.50\n0\n"},
        MathCase{"p(median(1, 2, 3, 4)); p(median(5, 1)); p(median(3, 1, 2)); p(median())", "2\n1\n2\n0\n"}));

INSTANTIATE_TEST_SUITE_P(
    Conversions, MathFunction,
    ::testing::Values(
        MathCase{"p(string(3)); p(string(2.999)); p(string(-0.5)); p(string(1/3)); p(string(\"s\"))",
                 "3\n3.00\n-0.50\n0.33\ns\n"},
        MathCase{"a = -0.4; p(string(a * 0)); p(string(100000000000000000000))", "0\n100000000000000000000\n"},
        MathCase{"p(string_format(3.14159, 8, 3)); p(string_format(2, 0, 0)); p(string_format(\"t\", 5, 2))",
                 "   3.142\n2\nt\n"},
        MathCase{"p(string_format(1, 1000000000, 0))", "0\nreport: Resulting string is too long.\n"},
        MathCase{"p(real(\" 12.5 \")); p(real(\"-3\")); p(real(\"\")); p(real(7)); p(real(\"1e3\"))",
                 "12.50\n-3\n0\n7\n1000\n"},
        MathCase{"p(real(\"abc\"))", "0\nreport: 'abc' is not a valid floating point value\n"},
        MathCase{"p(ord(chr(65))); p(chr(321)); p(ord(\"\")); p(ord(\"a\"))", "65\nA\n0\n97\n"}));

INSTANTIATE_TEST_SUITE_P(
    Strings, MathFunction,
    ::testing::Values(
        MathCase{"s = \"hello\"; p(string_copy(s, 2, 3)); p(string_char_at(s, 0)); p(string_delete(s, 2, 2)); "
                 "p(string_insert(\"xx\", s, 3))",
                 "ell\nh\nhlo\nhexxllo\n"},
        MathCase{"s = \"hello\"; p(string_copy(s, 9, 2)); p(string_copy(s, 4, 9)); p(string_char_at(s, 6)); "
                 "p(string_delete(s, 0, 2)); p(string_insert(\"a\", s, 0)); p(string_insert(\"a\", s, 99))",
                 "\nlo\n\nhello\nahello\nhelloa\n"},
        MathCase{"p(string_length(\"abc\")); p(string_pos(\"l\", \"hello\")); p(string_pos(\"z\", \"hello\")); "
                 "p(string_pos(\"\", \"hello\"))",
                 "3\n3\n0\n0\n"},
        MathCase{"p(string_lower(\"AbC1\")); p(string_upper(\"aBc1\")); p(string_repeat(\"ab\", 3)); "
                 "p(string_repeat(\"ab\", 0))",
                 "abc1\nABC1\nababab\n\n"},
        MathCase{"s = \"a1-B2 c\"; p(string_letters(s)); p(string_digits(s)); p(string_lettersdigits(s))",
                 "aBc\n12\na1B2c\n"},
        MathCase{"p(string_replace(\"aXbXc\", \"X\", \"--\")); p(string_replace_all(\"aXbXc\", \"X\", \"--\")); "
                 "p(string_replace_all(\"aaa\", \"aa\", \"b\")); p(string_replace(\"ab\", \"\", \"z\"))",
                 "a--bXc\na--b--c\nba\nab\n"},
        MathCase{"p(string_count(\"aa\", \"aaaa\")); p(string_count(\"\", \"aaaa\")); p(string_count(\"b\", \"aaa\"))",
                 "2\n0\n0\n"}));

INSTANTIATE_TEST_SUITE_P(
    Geometry, MathFunction,
    ::testing::Values(
        MathCase{"p(point_distance(0, 0, 3, 4)); p(point_direction(0, 0, 0, 10)); p(point_direction(0, 0, 10, -10)); "
                 "p(point_direction(0, 0, 0, -1)); p(point_direction(1, 1, 1, 1)); p(point_direction(0, 0, -1, 0))",
                 "5\n270\n45\n90\n0\n180\n"},
        MathCase{"p(lengthdir_x(10, 90) == 0); p(lengthdir_y(10, 90)); p(lengthdir_x(10, 60))", "1\n-10\n5\n"}));

}  // namespace

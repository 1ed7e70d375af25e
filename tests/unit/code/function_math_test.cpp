/*
 * Runs small programs through the interpreter and compares everything they print, for the random,
 * arithmetic, aggregate, conversion, string and geometry built-ins. Each ProgramCase pairs a
 * program with its exact expected text, one line per p call, as the expected texts show. A failing
 * call prints its result and then a "report:" line. All the suites share one parameterized
 * fixture, so a new check is one more ProgramCase in the matching list.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime_env.h"

using namespace brixel::code;
using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;
using brixel::code::testing::RuntimeFixture;

namespace {

// An empty subclass of ProgramOutput whose only job is to give the parameterized suites below a
// name to be instantiated under.
class MathFunction : public ProgramOutput {};

// Every instantiated case runs this one body; running the program and matching its output is done
// by ProgramOutput's ExpectOutput.
TEST_P(MathFunction, Output) { ExpectOutput(); }

// A fixed seed fixes every draw, so exact results can be written. The cases pin the edge ranges:
// irandom(0) and irandom(-5) give 0, irandom_range(3, 3) gives 3 and irandom_range(5, 2) gives 5,
// and an empty choose() gives 0. Seed -1 reads back unchanged when no draw comes first. Seeding 5
// twice shows that choose(1, 2, 3) picks what irandom(2) + 1 gives.
INSTANTIATE_TEST_SUITE_P(
    Random, MathFunction,
    ::testing::Values(
        // 134775814 / 2^32, written with enough digits to tell the formula apart.
        ProgramCase{"random_set_seed(1); p(string_format(random(1), 0, 15)); p(random_get_seed())",
                    "0.031379939522594\n134775814\n"},
        ProgramCase{"random_set_seed(1); p(irandom(9)); p(random_get_seed())", "0\n134775814\n"},
        ProgramCase{"random_set_seed(-1); a = random_get_seed(); p(a); p(irandom(0)); p(irandom_range(3, 3))",
                    "-1\n0\n3\n"},
        ProgramCase{"random_set_seed(7); r = random_range(10, 20); p(r >= 10 && r < 20); p(irandom(-5)); "
                    "p(irandom_range(5, 2))",
                    "1\n0\n5\n"},
        ProgramCase{"random_set_seed(5); a = choose(1, 2, 3); random_set_seed(5); b = irandom(2) + 1; p(a == b); "
                    "p(choose())",
                    "1\n0\n"}));

// Rounding goes half to even: 2.5 to 2, 3.5 to 4, -2.5 to -2. floor(10000000000) comes back as
// 2147483647, the largest 32-bit int. sign treats 0.00000000000001 as 0 but -0.5 as -1. Each
// domain or overflow error prints 0 and then its report; sqrt has its own message, and the others
// name the function. arctan2 takes y first, so arctan2(-1, 0) is -90 degrees.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, MathFunction,
    ::testing::Values(
        ProgramCase{"p(is_real(1)); p(is_real(\"1\")); p(is_string(\"\")); p(is_string(0))", "1\n0\n1\n0\n"},
        ProgramCase{"p(round(2.5)); p(round(3.5)); p(round(-2.5)); p(floor(-0.5)); p(ceil(0.2)); p(frac(-1.25))",
                    "2\n4\n-2\n-1\n1\n-0.25\n"},
        ProgramCase{"p(floor(10000000000)); p(abs(-3)); p(sqr(3)); p(sqrt(16))", "2147483647\n3\n9\n4\n"},
        ProgramCase{"e = 0.00000000000001; p(sign(e)); p(sign(-e)); p(sign(-0.5)); p(sign(2))", "0\n0\n-1\n1\n"},
        ProgramCase{"p(exp(0)); p(ln(1)); p(log2(8)); p(log10(1000)); p(logn(3, 81)); p(power(2, 10))",
                    "1\n0\n3\n3\n4\n1024\n"},
        ProgramCase{"p(sqrt(-1))", "0\nreport: Cannot apply sqrt to negative number.\n"},
        ProgramCase{"p(ln(0))", "0\nreport: Error in function ln().\n"},
        ProgramCase{"p(log2(-1))", "0\nreport: Error in function log2().\n"},
        ProgramCase{"p(log10(0))", "0\nreport: Error in function log10().\n"},
        ProgramCase{"p(logn(1, 5))", "0\nreport: Error in function logn().\n"},
        ProgramCase{"p(exp(1000))", "0\nreport: Error in function exp().\n"},
        ProgramCase{"p(power(0, -1))", "0\nreport: Error in function power().\n"},
        ProgramCase{"p(arcsin(2))", "0\nreport: Error in function arcsin().\n"},
        ProgramCase{"p(arccos(-2))", "0\nreport: Error in function arccos().\n"},
        ProgramCase{"p(sin(0)); p(cos(0)); p(tan(0)); p(radtodeg(arcsin(1))); p(radtodeg(arccos(0)))",
                    "0\n1\n0\n90\n90\n"},
        ProgramCase{"p(radtodeg(arctan(1))); p(radtodeg(arctan2(-1, 0))); p(degtorad(180) == pi)", "45\n-90\n1\n"}));

// min and max also compare texts, with "a" before "b", and in a mix min(3, "x", 1) gives 1. Every
// aggregate gives 0 when called with no arguments. The median of an even count is the lower
// middle: median(1, 2, 3, 4) is 2 and median(5, 1) is 1. mean prints 2.50 because a number that is
// not whole is written with two decimals.
INSTANTIATE_TEST_SUITE_P(
    Aggregates, MathFunction,
    ::testing::Values(
        ProgramCase{"p(min(3, 1, 2)); p(max(3, 1, 4)); p(min3(5, 4, 6)); p(max3(5, 4, 6)); p(min()); p(max())",
                    "1\n4\n4\n6\n0\n0\n"},
        ProgramCase{"p(min(\"b\", \"a\")); p(max(\"b\", \"c\", \"a\")); p(min(3, \"x\", 1))", "a\nc\n1\n"},
        ProgramCase{"p(mean(1, 2, 3, 4)); p(mean())", "2.50\n0\n"},
        ProgramCase{"p(median(1, 2, 3, 4)); p(median(5, 1)); p(median(3, 1, 2)); p(median())", "2\n1\n2\n0\n"}));

// string writes whole numbers bare and other numbers with two decimals: 2.999 becomes 3.00, 1/3
// becomes 0.33, and -0.4 * 0 prints as 0 with no sign. string_format pads to the given width and
// returns a text argument unchanged, while a width of 1000000000 fails. real trims blanks, reads
// exponents and gives 0 for an empty text. chr(321) is "A", the same as chr(65), because 321 - 256
// = 65.
INSTANTIATE_TEST_SUITE_P(
    Conversions, MathFunction,
    ::testing::Values(
        ProgramCase{"p(string(3)); p(string(2.999)); p(string(-0.5)); p(string(1/3)); p(string(\"s\"))",
                    "3\n3.00\n-0.50\n0.33\ns\n"},
        ProgramCase{"a = -0.4; p(string(a * 0)); p(string(100000000000000000000))", "0\n100000000000000000000\n"},
        ProgramCase{"p(string_format(3.14159, 8, 3)); p(string_format(2, 0, 0)); p(string_format(\"t\", 5, 2))",
                    "   3.142\n2\nt\n"},
        ProgramCase{"p(string_format(1, 1000000000, 0))", "0\nreport: Resulting string is too long.\n"},
        // Ten significant digits for string, eighteen for string_format; the
        // places past them are zeros.
        ProgramCase{"p(string(123456789.126)); p(string(123456789.987)); p(string(-123456789.987)); "
                    "p(string(0.00123456789126)); p(string(9999999999.996)); p(string(1234567890123.25))",
                    "123456789.10\n123456790.00\n-123456790.00\n0.00\n10000000000.00\n1234567890123.25\n"},
        ProgramCase{"p(string_format(123456789 + 0.123456789, 0, 15)); p(string_format(0.1, 0, 18)); "
                    "p(string_format(2/3, 0, 18)); p(string_format(-2/3, 12, 3))",
                    "123456789.123456791000000\n0.100000000000000006\n0.666666666666666630\n      -0.667\n"},
        ProgramCase{"p(real(\" 12.5 \")); p(real(\"-3\")); p(real(\"\")); p(real(7)); p(real(\"1e3\"))",
                    "12.50\n-3\n0\n7\n1000\n"},
        ProgramCase{"p(real(\"abc\"))", "0\nreport: 'abc' is not a valid floating point value\n"},
        ProgramCase{"p(ord(chr(65))); p(chr(321)); p(ord(\"\")); p(ord(\"a\"))", "65\nA\n0\n97\n"}));

// Positions count from 1, so string_copy("hello", 2, 3) is "ell". Positions out of range give
// empty or unchanged text instead of an error: index 0 reads the first character, index 6 reads
// nothing, deleting from 0 changes nothing, and inserting at 0 or 99 prepends or appends.
// Replacing and counting go left to right without overlap: "aaa" with "aa" replaced by "b" gives
// "ba", "aa" occurs twice in "aaaa", and an empty pattern matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Strings, MathFunction,
    ::testing::Values(
        ProgramCase{"s = \"hello\"; p(string_copy(s, 2, 3)); p(string_char_at(s, 0)); p(string_delete(s, 2, 2)); "
                    "p(string_insert(\"xx\", s, 3))",
                    "ell\nh\nhlo\nhexxllo\n"},
        ProgramCase{"s = \"hello\"; p(string_copy(s, 9, 2)); p(string_copy(s, 4, 9)); p(string_char_at(s, 6)); "
                    "p(string_delete(s, 0, 2)); p(string_insert(\"a\", s, 0)); p(string_insert(\"a\", s, 99))",
                    "\nlo\n\nhello\nahello\nhelloa\n"},
        ProgramCase{"p(string_length(\"abc\")); p(string_pos(\"l\", \"hello\")); p(string_pos(\"z\", \"hello\")); "
                    "p(string_pos(\"\", \"hello\"))",
                    "3\n3\n0\n0\n"},
        ProgramCase{"p(string_lower(\"AbC1\")); p(string_upper(\"aBc1\")); p(string_repeat(\"ab\", 3)); "
                    "p(string_repeat(\"ab\", 0))",
                    "abc1\nABC1\nababab\n\n"},
        ProgramCase{"s = \"a1-B2 c\"; p(string_letters(s)); p(string_digits(s)); p(string_lettersdigits(s))",
                    "aBc\n12\na1B2c\n"},
        ProgramCase{"p(string_replace(\"aXbXc\", \"X\", \"--\")); p(string_replace_all(\"aXbXc\", \"X\", \"--\")); "
                    "p(string_replace_all(\"aaa\", \"aa\", \"b\")); p(string_replace(\"ab\", \"\", \"z\"))",
                    "a--bXc\na--b--c\nba\nab\n"},
        ProgramCase{"p(string_count(\"aa\", \"aaaa\")); p(string_count(\"\", \"aaaa\")); p(string_count(\"b\", \"aaa\"))",
                    "2\n0\n0\n"}));

// Directions are in degrees, counterclockwise, with y growing downward. From (0,0), the point
// (0,10) lies at 270 and (0,-1) at 90. Two equal points give 0. For the same reason
// lengthdir_y(10, 90) is -10, while lengthdir_x(10, 60) is 5.
INSTANTIATE_TEST_SUITE_P(
    Geometry, MathFunction,
    ::testing::Values(
        ProgramCase{"p(point_distance(0, 0, 3, 4)); p(point_direction(0, 0, 0, 10)); p(point_direction(0, 0, 10, -10)); "
                    "p(point_direction(0, 0, 0, -1)); p(point_direction(1, 1, 1, 1)); p(point_direction(0, 0, -1, 0))",
                    "5\n270\n45\n90\n0\n180\n"},
        ProgramCase{"p(lengthdir_x(10, 90) == 0); p(lengthdir_y(10, 90)); p(lengthdir_x(10, 60))", "1\n-10\n5\n"}));

}  // namespace

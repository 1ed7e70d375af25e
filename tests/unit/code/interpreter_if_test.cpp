// If statements run through their own runners, chosen by the shape of the
// test (a local, an argument or an element of a local array compared with a
// constant or local; anything else through the test node) and by whether
// there is an else branch. Each shape meets reals, strings, missing
// variables and the completion codes of its branches here.
#include <gtest/gtest.h>

#include <string>

#include "runtime_env.h"

using brixel::code::testing::RuntimeFixture;

namespace {

struct IfCase {
  const char* source;
  const char* output;  // debug lines, then "error: " + words of a failure
};

void PrintTo(const IfCase& c, std::ostream* out) { *out << c.source; }

class IfStatement : public ::testing::TestWithParam<IfCase> {};

TEST_P(IfStatement, Output) {
  RuntimeFixture fixture;
  EXPECT_EQ(fixture.Run(GetParam().source), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, IfStatement,
    ::testing::Values(
        // A local against a constant and a local, with and without else.
        IfCase{"var a, b; a = 1; b = 2; if (a < 2) p(1); if (a > 2) p(2) else p(3); if (a <= b) p(4) else p(5)",
               "1\n3\n4\n"},
        IfCase{"var a, b; a = 2; b = 2; if (a >= b) p(1); if (a != b) p(2) else p(3); if (a = 2) p(4)", "1\n3\n4\n"},
        IfCase{"var a; a = 0.1 + 0.2; if (a == 0.3) p(1) else p(0)", "1\n"},
        // Strings compare through the general path; a string alone is no test.
        IfCase{"var a, b; a = \"x\"; b = \"y\"; if (a < b) p(1) else p(0); if (a == \"x\") p(2)", "1\n2\n"},
        IfCase{"var a; a = \"x\"; if (a < 1) p(1)", "error: Cannot compare arguments.\n"},
        IfCase{"var a; a = \"x\"; if (a) p(1)", "error: Expression expected\n"},
        IfCase{"var a; if (a < 1) p(1)", "error: Unknown variable a\n"},
        IfCase{"var a, b; a = 1; if (a < b) p(1)", "error: Unknown variable b\n"},
        // Elements of a local array, with their errors.
        IfCase{"var m, i; m[3] = 0; i = 3; if (m[i] == 0) p(1) else p(2); m[i] = 5; if (m[i] == 0) p(1) else p(2)",
               "1\n2\n"},
        IfCase{"var m, i, k; m[2] = 4; i = 2; k = 4; if (m[i] >= k) p(1); if (m[i - 1] < k) p(2)", "1\n2\n"},
        IfCase{"var m; m[1] = 1; if (m[7] == 0) p(1)", "error: Unknown variable m or array index out of bounds\n"},
        IfCase{"var m; m[1] = 1; if (m[-1] == 0) p(1)", "error: Negative array index\n"},
        IfCase{"var m; m[1] = \"s\"; if (m[1] == 0) p(1)", "error: Cannot compare arguments.\n"},
        // Arguments against constants, as scripts test them.
        IfCase{"p(fact(6)); argument0 = 3; if (argument0 > 2) p(1) else p(0)", "720\n1\n"},
        IfCase{"argument0 = \"s\"; if (argument0 > 2) p(1)", "error: Cannot compare arguments.\n"},
        // Any other real test, and a test with a call.
        IfCase{"var a; a = 3; if (a * 2 - 1 > 4) p(1) else p(0); if (a mod 2) p(2)", "1\n2\n"},
        IfCase{"if (string_length(\"abc\") == 3) p(1) else p(0)", "1\n"},
        // Completion codes of the branches reach the loop or the program.
        IfCase{"var i; for (i = 0; i < 6; i += 1) { if (i == 1) continue else if (i == 4) break; p(i) }",
               "0\n2\n3\n"},
        IfCase{"var i; i = 0; while (true) { i += 1; if (i >= 3) break } p(i)", "3\n"},
        IfCase{"var a; a = 1; if (a == 1) exit; p(1)", ""},
        IfCase{"var a; a = 1; if (a == 2) {} else { p(1); p(2) }", "1\n2\n"}));

}  // namespace

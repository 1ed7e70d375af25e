// If statements run through their own runners, chosen by the shape of the
// test (a local, an argument or an element of a local array compared with a
// constant or local; anything else through the test node) and by whether
// there is an else branch. Each shape meets reals, strings, missing
// variables and the completion codes of its branches here.
#include <gtest/gtest.h>

#include <string>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;
using brixel::code::testing::RuntimeFixture;

namespace {

class IfStatement : public ProgramOutput {};

TEST_P(IfStatement, Output) { ExpectOutput(); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, IfStatement,
    ::testing::Values(
        // A local against a constant and a local, with and without else.
        ProgramCase{"var a, b; a = 1; b = 2; if (a < 2) p(1); if (a > 2) p(2) else p(3); if (a <= b) p(4) else p(5)",
                    "1\n3\n4\n"},
        ProgramCase{"var a, b; a = 2; b = 2; if (a >= b) p(1); if (a != b) p(2) else p(3); if (a = 2) p(4)", "1\n3\n4\n"},
        ProgramCase{"var a; a = 0.1 + 0.2; if (a == 0.3) p(1) else p(0)", "1\n"},
        // Strings compare through the general path; a string alone is no test.
        ProgramCase{"var a, b; a = \"x\"; b = \"y\"; if (a < b) p(1) else p(0); if (a == \"x\") p(2)", "1\n2\n"},
        ProgramCase{"var a; a = \"x\"; if (a < 1) p(1)", "error: Cannot compare arguments.\n"},
        ProgramCase{"var a; a = \"x\"; if (a) p(1)", "error: Expression expected\n"},
        ProgramCase{"var a; if (a < 1) p(1)", "error: Unknown variable a\n"},
        ProgramCase{"var a, b; a = 1; if (a < b) p(1)", "error: Unknown variable b\n"},
        // Elements of a local array, with their errors.
        ProgramCase{"var m, i; m[3] = 0; i = 3; if (m[i] == 0) p(1) else p(2); m[i] = 5; if (m[i] == 0) p(1) else p(2)",
                    "1\n2\n"},
        ProgramCase{"var m, i, k; m[2] = 4; i = 2; k = 4; if (m[i] >= k) p(1); if (m[i - 1] < k) p(2)", "1\n2\n"},
        ProgramCase{"var m; m[1] = 1; if (m[7] == 0) p(1)", "error: Unknown variable m or array index out of bounds\n"},
        ProgramCase{"var m; m[1] = 1; if (m[-1] == 0) p(1)", "error: Negative array index\n"},
        ProgramCase{"var m; m[1] = \"s\"; if (m[1] == 0) p(1)", "error: Cannot compare arguments.\n"},
        // Arguments against constants, as scripts test them.
        ProgramCase{"p(fact(6)); argument0 = 3; if (argument0 > 2) p(1) else p(0)", "720\n1\n"},
        ProgramCase{"argument0 = \"s\"; if (argument0 > 2) p(1)", "error: Cannot compare arguments.\n"},
        // Any other real test, and a test with a call.
        ProgramCase{"var a; a = 3; if (a * 2 - 1 > 4) p(1) else p(0); if (a mod 2) p(2)", "1\n2\n"},
        ProgramCase{"if (string_length(\"abc\") == 3) p(1) else p(0)", "1\n"},
        // Completion codes of the branches reach the loop or the program.
        ProgramCase{"var i; for (i = 0; i < 6; i += 1) { if (i == 1) continue else if (i == 4) break; p(i) }",
                    "0\n2\n3\n"},
        ProgramCase{"var i; i = 0; while (true) { i += 1; if (i >= 3) break } p(i)", "3\n"},
        ProgramCase{"var a; a = 1; if (a == 1) exit; p(1)", ""},
        // A jump alone in the branch (in braces or not) comes straight from
        // the test; a test that is no real still reports.
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 5; i += 1) { if (i mod 2 == 1) { continue; } n += i } p(n)",
                    "6\n"},
        ProgramCase{"var i; i = 0; while (true) { i += 1; if (i > 2) { break } } p(i); if (0.5) exit; p(1)", "3\n"},
        ProgramCase{"var a; a = \"x\"; while (true) { if (a) break }", "error: Expression expected\n"},
        ProgramCase{"var m; m[1] = 1; while (true) { if (m[7] == 0) break }",
                    "error: Unknown variable m or array index out of bounds\n"},
        ProgramCase{"var a; a = 1; if (a == 2) {} else { p(1); p(2) }", "1\n2\n"}));

}  // namespace

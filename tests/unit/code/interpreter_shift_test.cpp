// While loops that walk a local back through a local array, moving each
// element up while it is out of order (the inner loop of an insertion or
// shell sort): a block of an element test with a break, an element moved
// from one index to another and a step, the loop's most demanding use of
// one-dimensional elements. Each case sorts or moves a few elements and
// shows the array and the walking local afterwards: every order test, a
// step by a local or a constant, element 0 (the plain value); then values
// that leave the shortcuts (strings, missing elements, an index out of
// range, a row that grows under the loop) and loops where what the loop
// writes (the array, the walking local) is also what it reads.
#include <gtest/gtest.h>

#include <csignal>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;
using brixel::code::testing::RuntimeFixture;

namespace {

class ShiftLoop : public ProgramOutput {};

TEST_P(ShiftLoop, Output) { ExpectOutput(); }

// Seven numbers, a[0] among them, and a shell sort's insertion step by gap.
#define ROW "var a, i, j, t, g, n; n = 7; a = 5; a[1] = 1; a[2] = 4; a[3] = 2; a[4] = 7; a[5] = 3; a[6] = 6; "
#define SHOW "for (i = 0; i < n; i += 1) p(a[i]); p(j)"
#define STEP(test, order) \
  "for (i = g; i < n; i += 1) { t = a[i]; j = i; while (j " test ") { if (a[j - g] " order " t) break;" \
  "a[j] = a[j - g]; j -= g } a[j] = t }"

INSTANTIATE_TEST_SUITE_P(
    Rounds, ShiftLoop,
    ::testing::Values(
        ProgramCase{ROW "g = 3; while (g > 0) { " STEP(">= g", "<=") " g = g div 2 }" SHOW,
                    "1\n2\n3\n4\n5\n6\n7\n5\n"},
        ProgramCase{ROW "g = 1; " STEP(">= g", "<") SHOW, "1\n2\n3\n4\n5\n6\n7\n5\n"},
        ProgramCase{ROW "g = 2; " STEP(">= g", ">=") " g = 1; " STEP("> 0", ">") SHOW,
                    "7\n6\n5\n4\n3\n2\n1\n3\n"},
        // Insertion sort: the bound and the step constants.
        ProgramCase{ROW "for (i = 1; i < n; i += 1) { t = a[i]; j = i; while (j > 0) { if (a[j - 1] <= t) break;"
                        "a[j] = a[j - 1]; j -= 1 } a[j] = t }" SHOW,
                    "1\n2\n3\n4\n5\n6\n7\n5\n"},
        // One loop on its own: where it stops, and what it leaves behind.
        ProgramCase{ROW "t = 0; j = 6; g = 2; while (j >= g) { if (a[j - g] <= t) break; a[j] = a[j - g]; j -= g } " SHOW,
                    "5\n1\n5\n2\n4\n3\n7\n0\n"},
        ProgramCase{ROW "t = 2; j = 6; while (j > 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1]; j -= 1 } " SHOW,
                    "5\n1\n4\n2\n7\n7\n3\n4\n"},
        ProgramCase{ROW "t = 9; j = 6; while (j >= 2) { if (a[j - 2] <= t) break; a[j] = a[j - 2]; j -= 2 } " SHOW,
                    "5\n1\n4\n2\n7\n3\n6\n6\n"}));

INSTANTIATE_TEST_SUITE_P(
    General, ShiftLoop,
    ::testing::Values(
        // Strings: the value moved along, the element tested, the element
        // written over.
        ProgramCase{"var a, j, t; a[0] = \"b\"; a[1] = \"c\"; a[2] = \"a\"; t = \"a\"; j = 2;"
                    "while (j > 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1]; j -= 1 } a[j] = t; p(a[0] + a[1] + a[2])",
                    "abc\n"},
        ProgramCase{"var a, j, t; a[0] = 1; a[1] = \"s\"; a[2] = 0; t = 0; j = 2;"
                    "while (j > 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1]; j -= 1 }",
                    "error: Cannot compare arguments.\n"},
        ProgramCase{"var a, j, t; a[0] = 9; a[1] = 8; a[2] = \"s\"; t = 0; j = 2;"
                    "while (j > 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1]; j -= 1 } p(j); p(a[1]); p(a[2])",
                    "0\n9\n8\n"},
        ProgramCase{"var a, j, t, g; a[0] = 9; a[1] = 8; t = 0; g = \"s\"; j = 1;"
                    "while (j >= 1) { if (a[j - g] <= t) break; a[j] = a[j - g]; j -= g }",
                    "error: Wrong type of arguments to -.\n"},
        // Missing elements and variables, indices out of range.
        ProgramCase{"var a, j, t; a[0] = 9; a[2] = 8; t = 0; j = 4;"
                    "while (j > 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1]; j -= 1 }",
                    "error: Unknown variable a or array index out of bounds\n"},
        ProgramCase{"var a, j, t; a[0] = 9; a[1] = 8; j = 1; while (j > 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1];"
                    "j -= 1 }",
                    "error: Unknown variable t\n"},
        ProgramCase{"var a, j, t; a[0] = 9; a[1] = 8; t = 0; j = 1;"
                    "while (j >= 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1]; j -= 1 }",
                    "error: Negative array index\n"},
        ProgramCase{"var a, j, t; a[0] = 9; a[31999] = 5; t = 0; j = 32001;"
                    "while (j > 0) { if (a[j - 2] <= t) break; a[j] = a[j - 2]; j -= 2 }",
                    "error: Array index >= 32000\n"},
        // The row grows under the loop: a[j] is written before it exists.
        ProgramCase{"var a, j, t; a[0] = 7; a[1] = 8; a[2] = 9; t = 0; j = 4;"
                    "while (j >= 2) { if (a[j - 2] <= t) break; a[j] = a[j - 2]; j -= 2 }"
                    "p(j); p(a[0]); p(a[1]); p(a[2]); p(a[4])",
                    "0\n7\n8\n7\n9\n"},
        ProgramCase{"var a, j, t; t = 0; j = 1; while (j > 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1]; j -= 1 }",
                    "error: Unknown variable a\n"}));

// Loops of the same shape where what the loop writes (the array, the
// walking local) is also the bound, the step, the tested value or both:
// each round must read them afresh.
INSTANTIATE_TEST_SUITE_P(
    Shared, ShiftLoop,
    ::testing::Values(
        ProgramCase{"var a, j, t, g; a = 0; a[1] = 3; a[2] = 4; g = -1; t = 5; j = 0;"
                    "while (j >= a) { if (a[j - g] >= t) break; a[j] = a[j - g]; j -= g } p(j); p(a)",
                    "1\n3\n"},
        ProgramCase{"var a, j, g; a = 5; a[1] = 3; a[2] = 4; g = -1; j = 0;"
                    "while (j >= 0) { if (a[j - g] >= a) break; a[j] = a[j - g]; j -= g } p(j); p(a)",
                    "1\n3\n"},
        ProgramCase{"var j, t; j = 2; j[1] = 5; t = 0; while (j > 0) { if (j[j - 1] <= t) break; j[j] = j[j - 1];"
                    "j -= 1 } p(j); p(j[1]); p(j[2])",
                    "0\n1\n5\n"},
        ProgramCase{"var a, j; a[0] = 2; a[1] = 5; a[2] = 3; j = 2;"
                    "while (j > 0) { if (a[j - 1] <= j) break; a[j] = a[j - 1]; j -= 1 } p(j); p(a[1])",
                    "0\n2\n"}));

#undef ROW
#undef SHOW
#undef STEP

// A stop request ends the rounds as it ends any loop.
TEST(ShiftLoopStop, EndsTheRounds) {
  RuntimeFixture fixture;
  const volatile std::sig_atomic_t stop = 1;
  fixture.runtime.interpreter.SetStopFlag(&stop);
  EXPECT_EQ(fixture.Run("var a, j, t; a[0] = 3; a[1] = 2; a[2] = 1; t = 0; j = 2;"
                        "while (j > 0) { if (a[j - 1] <= t) break; a[j] = a[j - 1]; j -= 1 }"),
            "error: The game was interrupted.\n");
}

}  // namespace

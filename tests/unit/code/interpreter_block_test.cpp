// Counting loops whose body is a block plan its statements when they start:
// assignments of locals, constants and elements of local arrays, the tests
// of if statements and while loops nested in it. Each case checks what the
// rounds read and write (locals written by any statement of the block, by
// a statement run through its own runner, an array whose plain value is
// read), the completion codes of nested statements, and errors, strings
// and missing variables meeting a planned statement in the middle of the
// block.
#include <gtest/gtest.h>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;

namespace {

class BlockLoop : public ProgramOutput {};

TEST_P(BlockLoop, Output) { ExpectOutput(); }

#define SORT                                                                                   \
  "var a, i, j, t, gap, n; n = 7; a[0] = 5; a[1] = 1; a[2] = 4; a[3] = 2; a[4] = 7; a[5] = 3;" \
  "a[6] = 6; gap = n div 2;"
#define SHOW "for (i = 0; i < n; i += 1) p(a[i])"

INSTANTIATE_TEST_SUITE_P(
    Rounds, BlockLoop,
    ::testing::Values(
        // An insertion step by gap, as in a shell sort: a while loop whose
        // block tests an element, moves one and steps a local by a local.
        ProgramCase{SORT "while (gap > 0) { for (i = gap; i < n; i += 1) { t = a[i]; j = i;"
                         "while (j >= gap) { if (a[j - gap] <= t) break; a[j] = a[j - gap]; j -= gap; } a[j] = t; }"
                         "gap = gap div 2 }" SHOW,
                    "1\n2\n3\n4\n5\n6\n7\n"},
        ProgramCase{SORT "for (i = 1; i < n; i += 1) { t = a[i]; j = i; while (j > 0) { if (a[j - 1] > t) "
                         "{ a[j] = a[j - 1]; j -= 1; continue; } break } a[j] = t } p(j)" SHOW,
                    "5\n1\n2\n3\n4\n5\n6\n7\n"},
        // Locals written by a later statement, in a nested if, through a
        // statement's own runner, or as the plain value of an array that is
        // written: read in every round, never once for the loop.
        ProgramCase{"var i, k, s; k = 1; s = 0; for (i = 0; i < 4; i += 1) { s += k; k = k * 2 } p(s)", "15\n"},
        ProgramCase{"var i, k, s; k = 1; s = 0; for (i = 0; i < 4; i += 1) { s += k; if (i == 1) k += 5 } p(s)",
                    "14\n"},
        ProgramCase{"var i, j, k, s; k = 1; s = 0; for (i = 0; i < 4; i += 1) { s += k; for (j = 0; j < 1; j += 1)"
                    "k += 1 } p(s)",
                    "10\n"},
        ProgramCase{"var i, k, s; k = 1; s = 0; for (i = 0; i < 4; i += 1) { s += k; if (i == 1) local.k = 5 } p(s)",
                    "12\n"},
        ProgramCase{"var a, i, s; a = 1; s = 0; for (i = 0; i < 3; i += 1) { s += a; a[i - i] = a + 1 } p(s); p(a)",
                    "6\n4\n"},
        // The bound and the step's amount written by the block.
        ProgramCase{"var i, n, s; n = 10; s = 0; for (i = 0; i < n; i += 1) { n -= 1; s += 1 } p(s)", "5\n"},
        ProgramCase{"var i, k, s; k = 1; s = 0; for (i = 0; i < 20; i += k) { k += 1; s += 1 } p(s); p(i)", "5\n20\n"},
        // The counter as terms read it, and after the loop.
        ProgramCase{"var a, i, s; s = 0; for (i = 0; i < 4; i += 1) { a[i] = i * 3; s += a[i] - i } p(s); p(i)",
                    "12\n4\n"},
        // Completion codes of the block and of what it nests.
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 10; i += 1) { n += i; if (i >= 3) break; n += 100 } p(n); p(i)",
                    "306\n3\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 6; i += 1) { if (i < 3) continue; n += i } p(n)", "12\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 4; i += 1) { if (i > 1) n += 10; else n -= 1; n *= 2 } p(n)",
                    "36\n"},
        ProgramCase{"var i, j, n; n = 0; for (i = 0; i < 4; i += 1) { j = i; while (j > 0) { j -= 1; if (j == 1) "
                    "continue; n += 1 } } p(n)",
                    "4\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 4; i += 1) { p(i); if (i == 1) exit; n += 1 } p(n)", "0\n1\n"},
        ProgramCase{"var i, k; for (i = 0; i < 3; i += 1) { k = i; if (k = 1) p(k) }", "1\n"}));

// Values that are no reals in range on the way: strings and missing
// variables in any planned statement, indices out of range, tests that
// compare strings; each takes the statement's own runner, with its words.
INSTANTIATE_TEST_SUITE_P(
    General, BlockLoop,
    ::testing::Values(
        ProgramCase{"var a, i, t; a[0] = 1; a[1] = \"s\"; for (i = 0; i < 2; i += 1) { t = a[i]; p(t) }", "1\ns\n"},
        ProgramCase{"var a, i, k, n; a[0] = \"r\"; a[1] = \"s\"; k = \"s\"; for (i = 0; i < 2; i += 1) "
                    "{ if (a[i] == k) p(i); n = i }",
                    "1\n"},
        ProgramCase{"var i, k, n; k = 1; n = 0; for (i = 0; i < 3; i += 1) { p(i); if (i == 1) k = \"s\"; n += k }",
                    "0\n1\nerror: Wrong type of arguments to +.\n"},
        ProgramCase{"var i, t, s; s = \"ab\"; for (i = 0; i < 2; i += 1) { t = s; t += \"c\"; p(t) }", "abc\nabc\n"},
        ProgramCase{"var i, j, s; s = \"x\"; for (i = 0; i < 2; i += 1) { j = s; while (j > 0) j -= 1 }",
                    "error: Cannot compare arguments.\n"},
        ProgramCase{"var a, i, t; for (i = 0; i < 2; i += 1) { t = a[i]; p(t) }",
                    "error: Unknown variable a\n"},
        ProgramCase{"var a, i, j, t; a[0] = 1; for (i = 0; i < 2; i += 1) { j = i; t = a[j - 1] }",
                    "error: Negative array index\n"},
        ProgramCase{"var a, i, j; for (i = 0; i < 2; i += 1) { j = i + 31999; a[j] = 1 }",
                    "error: Array index >= 32000\n"},
        ProgramCase{"var a, i, j, t; a[0] = 1; for (i = 0; i < 2; i += 1) { j = i; a[j + 1] = a[j]; t += 1 }",
                    "error: Unknown variable t\n"},
        ProgramCase{"var i, j, t; for (i = 0; i < 2; i += 1) { j = i; while (j < t) j += 1 }",
                    "error: Unknown variable t\n"}));

// Blocks of two to four statements run each from a place of its own, longer
// ones in a loop: every size, inside loops and alone, with the completion
// codes and errors of a statement in the middle and at the end.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BlockLoop,
    ::testing::Values(
        ProgramCase{"var i; i = 0; while (i < 9) { i += 1; if (i == 5) break } p(i)", "5\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 4; i += 1) { n += 1; if (i == 2) continue; n += 10 } p(n)",
                    "34\n"},
        ProgramCase{"var i; for (i = 0; i < 3; i += 1) { p(i); p(i * 2); p(i * 3); if (i == 1) exit }",
                    "0\n0\n0\n1\n2\n3\n"},
        ProgramCase{"var i; for (i = 0; i < 3; i += 1) { p(i); p(zz); p(1); p(2) }", "0\nerror: Unknown variable zz\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 3; i += 1) { n += 1; n += 1; if (i == 1) continue; n += 1; n += 1 }"
                    "p(n)",
                    "10\n"},
        ProgramCase{"var k; k = 1; { p(1); p(2); p(3) } if (k) { p(4); exit; p(5) }", "1\n2\n3\n4\n"}));

#undef SORT
#undef SHOW

}  // namespace

// Counting loops whose body assigns nothing to the counter keep the counter
// in a register and store it after every step. Each case reads the counter
// in the body or after the loop, assigns to it in every way a body can
// (where the register must not be used), or changes the bound or the step's
// amount into something that is no real on the way.
#include <gtest/gtest.h>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;

namespace {

class CountingLoop : public ProgramOutput {};

TEST_P(CountingLoop, Output) { ExpectOutput(); }

INSTANTIATE_TEST_SUITE_P(
    Counters, CountingLoop,
    ::testing::Values(
        // The counter as the body and the code after the loop see it.
        ProgramCase{"var i; for (i = 5; i > 0; i -= 2) p(i); p(i)", "5\n3\n1\n-1\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 9; i += 1) { if (i == 2) continue; if (i == 5) break; n += i }"
                    "p(i); p(n)",
                    "5\n8\n"},
        ProgramCase{"var i, k; k = 1; for (i = 0; i < 10; i += k) { k = i + 1; p(i) }", "0\n1\n3\n7\n"},
        // Bodies that assign to the counter, however deep and by whatever name.
        ProgramCase{"var i; for (i = 0; i < 10; i += 1) { if (i == 3) i = 7; p(i) }", "0\n1\n2\n7\n8\n9\n"},
        ProgramCase{"var i; for (i = 0; i < 5; i += 1) { if (i == 1) local.i = 3; p(i) }", "0\n3\n4\n"},
        ProgramCase{"var s, i; s = -7; for (i = 0; i < 5; i += 1) { if (i == 1) s.i = 3; p(i) }", "0\n3\n4\n"},
        ProgramCase{"var i, n; n = 0; for (i = 0; i < 6; i += 1) for (i = i; i < 3; i += 1) n += 1; p(i); p(n)",
                    "6\n3\n"},
        // An amount or bound that stops being a real.
        ProgramCase{"var i, k; k = 1; for (i = 0; i < 5; i += k) { if (i == 2) k = \"s\"; p(i) }",
                    "0\n1\n2\nerror: Wrong type of arguments to +.\n"},
        ProgramCase{"var i, n; n = 5; for (i = 0; i < n; i += 1) { if (i == 2) n = \"s\"; p(i) }",
                    "0\n1\n2\nerror: Cannot compare arguments.\n"},
        ProgramCase{"var i, n; n = 4; for (i = 0; i < n - 1; i += 1) { if (i == 1) n = \"s\"; p(i) }",
                    "0\n1\nerror: Wrong type of arguments to -.\n"}));

// Bodies that store into an element of a local array with one index, the
// index planned when the loop starts: the counter, another local or a
// constant, plus or minus a local or constant; then values, indices and
// elements that are not what the plan needs.
INSTANTIATE_TEST_SUITE_P(
    ElementBodies, CountingLoop,
    ::testing::Values(
        ProgramCase{"var a, i, k; k = 2; for (i = 0; i < 4; i += 1) a[i] = 7; for (i = 2; i < 4; i += 1) a[i - k] = 1;"
                    "for (i = 0; i <= 1; i += 1) a[i + 2] = i * i; p(a); p(a[1]); p(a[2]); p(a[3])",
                    "1\n1\n0\n1\n"},
        ProgramCase{"var a, i, j; j = 5; for (i = 0; i < 3; i += 1) a[j - i] = i; for (i = 0; i < 2; i += 1) a[i + j] = 9;"
                    "p(a[3]); p(a[5]); p(a[6])",
                    "2\n9\n9\n"},
        ProgramCase{"var a, i; for (i = 0; i < 3; i += 1) a[i + 0.5] = i; p(a[0]); p(a[2])", "0\n2\n"},
        ProgramCase{"var a, i; for (i = 0; i < 3; i += 1) a[i * 2] = 5; p(a[4]); p(a[3])", "5\n0\n"},
        ProgramCase{"var a, i; for (i = 0; i < 3; i += 1) a[1] = i + 10; p(a[1])", "12\n"},
        ProgramCase{"var a, i, s; s = \"x\"; for (i = 0; i < 2; i += 1) a[i] = s + \"y\"; p(a[1])", "xy\n"},
        ProgramCase{"var i; for (i = 0; i < 3; i += 1) i[i + 1] = 2; p(i); p(i[3])", "3\n2\n"},
        ProgramCase{"var a, i; for (i = 0; i < 2; i += 1) a[1 - i * 2] = 1", "error: Negative array index\n"},
        ProgramCase{"var a, i; for (i = 0; i < 2; i += 1) a[i - 1] = 1", "error: Negative array index\n"},
        ProgramCase{"var a, i; for (i = 31999; i < 32001; i += 1) a[i] = 1", "error: Array index >= 32000\n"},
        ProgramCase{"var a, i, k; k = \"s\"; for (i = 0; i < 2; i += 1) a[i - k] = 1",
                    "error: Wrong type of arguments to -.\n"},
        ProgramCase{"var a, i, k; for (i = 0; i < 2; i += 1) a[i + k] = 1", "error: Unknown variable k\n"},
        ProgramCase{"var a, i, k; for (i = 0; i < 2; i += 1) a[k - i] = 1", "error: Unknown variable k\n"},
        ProgramCase{"var a, i; for (i = 0; i < 2; i += 1) a[i] = zz", "error: Unknown variable zz\n"},
        // Locals that the loop reads are read once, unless the body's array
        // is one of them: `x[0]` is x itself.
        ProgramCase{"var n, i; n = 3; for (i = 0; i < n; i += 1) n[i - i] = 5; p(i)", "5\n"},
        ProgramCase{"var k, i; k = 1; for (i = 0; i < 10; i += k) k[0 * i] = 3; p(i)", "12\n"},
        ProgramCase{"var a, i; a = 0; for (i = 0; i < 3; i += 1) a[a] = a + 1; p(a); p(a[1])", "1\n2\n"},
        ProgramCase{"var a, i, lo, hi, k; lo = 2; hi = 9; k = 3; for (i = lo; i < hi; i += k) a[i - lo] = i; p(a[3]); p(a[6])",
                    "5\n8\n"}));

// Bodies that are an if statement testing an element of a local array
// against a constant or local, the index planned as above: each comparison,
// the completion codes of the branch, and tests that need the if
// statement's own runner.
#define ROW "var a, i, k, n; for (i = 0; i < 6; i += 1) a[i] = i mod 3; k = 1; n = 0; "

INSTANTIATE_TEST_SUITE_P(
    ElementTests, CountingLoop,
    ::testing::Values(
        ProgramCase{ROW "for (i = 0; i < 6; i += 1) { if (a[i] == 0) n += 1; } p(n)", "2\n"},
        ProgramCase{ROW "for (i = 0; i < 6; i += 1) if (a[i] != 0) n += 1; p(n)", "4\n"},
        ProgramCase{ROW "for (i = 0; i < 6; i += 1) if (a[i] < k) n += 1; p(n)", "2\n"},
        ProgramCase{ROW "for (i = 0; i < 6; i += 1) if (a[i] <= k) n += 1; p(n)", "4\n"},
        ProgramCase{ROW "for (i = 1; i <= 6; i += 1) if (a[i - 1] > k) n += 1; p(n)", "2\n"},
        ProgramCase{ROW "for (i = 0; i < 6; i += 1) if (a[i] >= 2) n += 1; p(n)", "2\n"},
        ProgramCase{ROW "a[0] = 0.1 + 0.2; for (i = 0; i < 1; i += 1) if (a[i] == 0.3) p(1)", "1\n"},
        ProgramCase{ROW "for (i = 0; i < 6; i += 1) if (a[i] == 2) break; p(i)", "2\n"},
        ProgramCase{ROW "for (i = 0; i < 6; i += 1) if (a[i] == 2) exit; p(i)", ""},
        ProgramCase{ROW "for (i = 0; i < 6; i += 1) a[i] = 0; for (i = 0; i < 5; i += 1) if (a[i] == 0) { i += 1; p(i) }",
                    "1\n3\n5\n"},
        ProgramCase{"var a, i, k; a[0] = \"r\"; a[1] = \"s\"; k = \"s\"; for (i = 0; i < 2; i += 1) if (a[i] == k) p(i)",
                    "1\n"},
        ProgramCase{ROW "a[1] = \"s\"; for (i = 0; i < 3; i += 1) if (a[i] == 0) n += 1",
                    "error: Cannot compare arguments.\n"},
        ProgramCase{ROW "for (i = 0; i < 8; i += 1) if (a[i] == 0) n += 1",
                    "error: Unknown variable a or array index out of bounds\n"},
        ProgramCase{ROW "for (i = 0; i < 8; i += 1) if (a[i - 1] == 0) n += 1", "error: Negative array index\n"}));

#undef ROW

}  // namespace

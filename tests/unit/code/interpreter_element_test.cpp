// Elements of local arrays with two indices are read in place by the
// arithmetic operators that use them (`a[i - 1, j] + a[i, j]`), the other
// operators reading them through their node. Each operator meets reals
// there, then a missing element, a string and every index error, which take
// the general path with its words.
#include <gtest/gtest.h>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;

namespace {

class TwoIndexElement : public ProgramOutput {};

TEST_P(TwoIndexElement, Output) { ExpectOutput(); }

#define GRID "var a, i, j; a[1, 2] = 3; a[2, 2] = 4; a[0, 1] = \"x\"; a[0, 2] = \"y\"; i = 1; j = 2; "

INSTANTIATE_TEST_SUITE_P(
    Operators, TwoIndexElement,
    ::testing::Values(
        ProgramCase{GRID "p(a[i, j] + a[i + 1, j]); p(a[i, j] - 1); p(2 * a[i + 1, j]); p(a[i, j] / a[i + 1, j])",
                    "7\n2\n8\n0.75\n"},
        ProgramCase{GRID "p(a[i, j] + a[i, j] + a[i + 1, j] + a[i + 1, j - 0]); p(a[i, j] < a[i + 1, j])", "14\n1\n"},
        ProgramCase{GRID "p(a[i - 1, j - 1] + a[0, j])", "xy\n"},
        ProgramCase{GRID "p(a[i, j] / (a[i, j] - 3))", "error: Division by 0.\n"},
        ProgramCase{GRID "p(a[i - 1, 1] * 2)", "error: Wrong type of arguments to *.\n"},
        ProgramCase{GRID "p(a[i, j + 5] + 1)", "error: Unknown variable a or array index out of bounds\n"},
        ProgramCase{GRID "p(1 - a[i - 2, j])", "error: Negative array index\n"},
        ProgramCase{GRID "p(a[i, j * 16000] + 1)", "error: Array index >= 32000\n"},
        ProgramCase{GRID "p(a[i, \"j\"] + 1)", "error: Wrong type of array index\n"}));

#undef GRID

}  // namespace

// Indices of local arrays that are a local plus or minus a constant or a
// local (`a[i - 1]`, `a[j - gap]`) are computed without going through their
// node; any other index, and any of these that is no real in range, takes the
// general path. Each shape meets reads, writes, two-dimensional elements and
// every index error here.
#include <gtest/gtest.h>

#include <string>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;
using brixel::code::testing::RuntimeFixture;

namespace {

class LocalIndex : public ProgramOutput {};

TEST_P(LocalIndex, Output) { ExpectOutput(); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, LocalIndex,
    ::testing::Values(
        // A local plus or minus a constant or a local, read and written.
        ProgramCase{"var a, i, k; for (i = 0; i < 4; i += 1) a[i] = i * 10; i = 2; k = 1;"
                    "p(a[i - 1]); p(a[i + 1]); p(a[i - k]); p(a[i + k]); a[i + k] = 7; a[i - k] = 8; p(a[3]); p(a[1])",
                    "10\n30\n10\n30\n7\n8\n"},
        // Rounding to the nearest, ties to even, as everywhere else.
        ProgramCase{"var a, i; a[0] = 0; a[1] = 1; a[2] = 2; i = 1.5; p(a[i + 0]); p(a[i - 1]); i = 1.4; p(a[i + 1])",
                    "2\n0\n2\n"},
        // Two indices, each of the shapes.
        ProgramCase{"var b, i, j; i = 1; j = 2; b[i - 1, j + 1] = 5; b[i + 1, j - j] = 6; p(b[0, 3]); p(b[2, 0]);"
                    "p(b[i + 1, j - 2]); p(b[i - 1, j + i])",
                    "5\n6\n6\n5\n"},
        // Errors keep their words.
        ProgramCase{"var a, i; a[0] = 1; i = 0; p(a[i - 1])", "error: Negative array index\n"},
        ProgramCase{"var a, i; a[0] = 1; i = 0; a[i - 1] = 2", "error: Negative array index\n"},
        ProgramCase{"var a, i; a[0] = 1; i = 31999; p(a[i + 1])", "error: Array index >= 32000\n"},
        ProgramCase{"var a, i, k; a[0] = 1; i = 31999; k = 1; a[i + k] = 1", "error: Array index >= 32000\n"},
        ProgramCase{"var a, i; a[0] = 1; i = \"s\"; p(a[i + 1])", "error: Wrong type of arguments to +.\n"},
        ProgramCase{"var a, i, k; a[0] = 1; i = 2; k = \"s\"; p(a[i - k])", "error: Wrong type of arguments to -.\n"},
        ProgramCase{"var a, i, k; a[0] = 1; i = \"s\"; k = \"t\"; p(a[i + k])", "error: Wrong type of array index\n"},
        ProgramCase{"var a, i; a[0] = 1; p(a[i + 1])", "error: Unknown variable i\n"},
        ProgramCase{"var a, i, k; a[0] = 1; i = 1; p(a[i - k])", "error: Unknown variable k\n"},
        ProgramCase{"var a, i; a[0] = 1; i = 4; p(a[i - 1])", "error: Unknown variable a or array index out of bounds\n"},
        ProgramCase{"var a, i; i = 4; p(a[i - 1])", "error: Unknown variable a or array index out of bounds\n"},
        ProgramCase{"var b, i; b[1, 1] = 1; i = 1; p(b[i - 1, i + 1])",
                    "error: Unknown variable b or array index out of bounds\n"},
        // In a loop's test and in compound assignments.
        ProgramCase{"var a, i, n; n = 0; for (i = 0; i < 5; i += 1) a[i] = i; for (i = 1; i < 5; i += 1) {"
                    "if (a[i - 1] < a[i]) n += 1; a[i - 1] += a[i] } p(n); p(a[0]); p(a[3])",
                    "4\n1\n7\n"}));

// Indices rounded and checked in one step: values at the ends of 0 .. 31999
// after rounding (ties to even), and values so large that adding the
// rounding constant could leave a small number in the low bits, which must
// count as out of range rather than as that number.
#define ROW "var a, i; a[0] = 5; a[31998] = 6; a[31999] = 7; "

INSTANTIATE_TEST_SUITE_P(
    Ends, LocalIndex,
    ::testing::Values(
        ProgramCase{ROW "i = -0.5; p(a[i + 0]); i = 31998.5; p(a[i - 0]); i = 31999.49; p(a[i + 0]); a[i - 0] = 8;"
                        "p(a[31999])",
                    "5\n6\n7\n8\n"},
        ProgramCase{ROW "i = -0.51; p(a[i + 0])", "error: Negative array index\n"},
        ProgramCase{ROW "i = 31999.5; p(a[i + 0])", "error: Array index >= 32000\n"},
        ProgramCase{ROW "i = -6755399441055744; p(a[i + 3])", "error: Negative array index\n"},
        ProgramCase{ROW "i = -6755399441055744; a[i + 1] = 1", "error: Negative array index\n"},
        ProgramCase{ROW "i = 2251799813685248; p(a[i + 5])", "error: Array index >= 32000\n"},
        ProgramCase{ROW "i = 4503599627370496; p(a[i * 4])", "error: Array index >= 32000\n"}));

#undef ROW

}  // namespace

// Indices that the shortcuts round and check in one step: values at the
// ends of 0 .. 31999 after rounding (ties to even), and values so large
// that adding the rounding constant could leave a small number in the low
// bits, which must count as out of range rather than as that number.
#include <gtest/gtest.h>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;

namespace {

class IndexRange : public ProgramOutput {};

TEST_P(IndexRange, Output) { ExpectOutput(); }

#define ROW "var a, i; a[0] = 5; a[31998] = 6; a[31999] = 7; "

INSTANTIATE_TEST_SUITE_P(
    Ends, IndexRange,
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

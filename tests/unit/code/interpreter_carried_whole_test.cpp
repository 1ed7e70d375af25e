// Counting loops whose body is `v = (v + x) mod d` or `v = (v * x) mod d`
// carry v as a whole number while v, x and v op x are whole numbers below
// 2^31 in size. Each case runs that way with divisors from 1 up to the
// largest whole divisor, negative ones, and negative values; then meets
// what must leave it for reals and come back: a sum or product of 0 (whose
// sign the real remainder keeps), values beyond 2^31, fractions, -0 at the
// start.
#include <gtest/gtest.h>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;

namespace {

class WholeCarry : public ProgramOutput {};

TEST_P(WholeCarry, Output) { ExpectOutput(); }

INSTANTIATE_TEST_SUITE_P(
    Divisors, WholeCarry,
    ::testing::Values(
        ProgramCase{"var i, j, s; s = 0; for (i = 0; i < 300; i += 1) for (j = 0; j < 200; j += 1)"
                    "s = (s + i * j) mod 1000007; p(s)",
                    "508756\n"},
        ProgramCase{"var i, s; s = 5; for (i = 0; i < 40; i += 1) s = (s + i * 9973) mod 1; p(s)", "0\n"},
        ProgramCase{"var i, s; s = 0; for (i = 0; i < 14; i += 1) s = (s + 1) mod 7; p(s)", "0\n"},
        ProgramCase{"var i, s; s = 1; for (i = 1; i < 40; i += 1) s = (s * (i + 3)) mod 4194303; p(s)", "3442755\n"},
        ProgramCase{"var i, s; s = 1; for (i = 1; i < 40; i += 1) s = (s * 65537) mod 2097152; p(s)", "458753\n"},
        ProgramCase{"var i, s; s = 3; for (i = 0; i < 25; i += 1) s = (s * 7) mod -1000; p(s)", "421\n"},
        ProgramCase{"var i, s; s = -123456; for (i = 0; i < 25; i += 1) s = (s + i * 1001) mod 977; p(s)", "7\n"},
        ProgramCase{"var i, s; s = 7; for (i = 0; i < 25; i += 1) s = (s * -3) mod 1000; p(s)", "-101\n"}));

INSTANTIATE_TEST_SUITE_P(
    Leaving, WholeCarry,
    ::testing::Values(
        // A sum or product of 0, -0 among them.
        ProgramCase{"var i, s; s = -6; for (i = 0; i < 9; i += 1) s = (s + 3) mod 5; p(s)", "1\n"},
        ProgramCase{"var i, s; s = 0; for (i = 0; i < 3; i += 1) s = (s * (i - 5)) mod 7; p(arctan2(s, -1) < 0)",
                    "1\n"},
        // Beyond 2^31, fractions, and back.
        ProgramCase{"var i, s; s = 2147483000; for (i = 0; i < 4; i += 1) s = (s + 1000) mod 2147483; p(s)", "4000\n"},
        ProgramCase{"var i, s; s = 50000; for (i = 0; i < 4; i += 1) s = (s * 50001) mod 4000037; p(s)", "3487604\n"},
        ProgramCase{"var i, s; s = 1; for (i = 0; i < 6; i += 1) s = (s + i / 2) mod 7; p(s)", "1.50\n"},
        ProgramCase{"var i, s; s = 2.5; for (i = 0; i < 6; i += 1) s = (s * 2) mod 7; p(s)", "6\n"},
        // A string on the way: the general path's words.
        ProgramCase{"var a, i, s; a[0] = 1; a[1] = \"x\"; s = 0; for (i = 0; i < 2; i += 1) s = (s + a[i]) mod 7",
                    "error: Wrong type of arguments to +.\n"}));

}  // namespace

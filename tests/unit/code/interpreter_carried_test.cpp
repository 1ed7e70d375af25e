// Counting loops whose body is `v = (v + x) mod d` or `v = (v * x) mod d`
// keep v in a register from round to round. Each case runs that way and
// then meets what must leave it: v shared with the step, v or x read
// elsewhere in the loop, values that are not whole or out of the quotient's
// range, strings and missing variables, which take the general path with
// its words.
#include <gtest/gtest.h>

#include "runtime_env.h"

using brixel::code::testing::ProgramCase;
using brixel::code::testing::ProgramOutput;

namespace {

class CarriedLoop : public ProgramOutput {};

TEST_P(CarriedLoop, Output) { ExpectOutput(); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, CarriedLoop,
    ::testing::Values(
        ProgramCase{"var i, s; s = 0; for (i = 0; i < 10; i += 1) s = (s + i * 3) mod 7; p(s); p(i)", "2\n10\n"},
        ProgramCase{"var i, j, s; s = 0; for (i = 0; i < 30; i += 1) for (j = 0; j < 20; j += 1) s = (s + i * j) mod 1007;"
                    "p(s)",
                    "76\n"},
        ProgramCase{"var i, s; s = -3; for (i = 0; i <= 3; i += 1) s = (s * 5) mod 11; p(s)", "-5\n"},
        ProgramCase{"var i, s; s = 1; for (i = 2; i < 6; i += 1) s = (s * (i - 1)) mod 1000; p(s)", "24\n"},
        ProgramCase{"var i, s; s = 0; for (i = 0; i < 5; i += 1) s = (s + (10 - i)) mod 7; p(s)", "5\n"},
        // Negative values and a zero on the way, which the quotient without
        // a division leaves to the operator.
        ProgramCase{"var i, s; s = -50; for (i = 0; i < 5; i += 1) s = (s + i) mod 7; p(s)", "2\n"},
        ProgramCase{"var i, s; s = 0.5; for (i = 0; i < 3; i += 1) s = (s + 1) mod 7; p(s)", "3.50\n"},
        ProgramCase{"var i, s, t; s = 1000000000000; t = s; t = (t + 1) mod 7; t = (t + 1) mod 7;"
                    "for (i = 0; i < 2; i += 1) s = (s + 1) mod 7; p(s == t)",
                    "1\n"},
        // The operand and the test read v from its slot.
        ProgramCase{"var i, s; s = 2; for (i = 0; i < 6; i += 1) s = (s + s * i) mod 1000; p(s)", "440\n"},
        ProgramCase{"var i, s; s = 5; for (i = 0; i < s; i += 1) s = (s + 3) mod 100; p(i); p(s)", "32\n1\n"},
        // The counter itself is no carried value: the step writes it too.
        ProgramCase{"var i; for (i = 0; i < 100; i += 1) i = (i + 10) mod 1000; p(i)", "110\n"},
        // Strings and missing variables, at the start and on the way.
        ProgramCase{"var i, s; s = \"a\"; for (i = 0; i < 2; i += 1) s = (s + 1) mod 7",
                    "error: Wrong type of arguments to +.\n"},
        ProgramCase{"var i, s; for (i = 0; i < 2; i += 1) s = (s + 1) mod 7", "error: Unknown variable s\n"},
        ProgramCase{"var a, i, s; a[0] = 1; a[1] = 2; a[2] = \"x\"; s = 0; for (i = 0; i < 3; i += 1) s = (s + a[i]) mod 7",
                    "error: Wrong type of arguments to +.\n"},
        ProgramCase{"var a, i, s; a[0] = 1; a[1] = 2; s = 0; for (i = 0; i < 3; i += 1) s = (s * a[i]) mod 7",
                    "error: Unknown variable a or array index out of bounds\n"}));

}  // namespace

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

}  // namespace

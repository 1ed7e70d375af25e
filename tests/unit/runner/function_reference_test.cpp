// brixel-run --function-reference NAME as a process: one function's or
// action's entry, and an unknown name refused.
#include <gtest/gtest.h>

#include <string>

#include "runner/process_shell.h"

namespace {

using brixel::testing::Result;
using brixel::testing::Shell;

Result Reference(const std::string& name) { return Shell(std::string(BRIXEL_RUN) + " --function-reference " + name); }

TEST(FunctionReferenceEntry, AFunctionWithItsArgumentNames) {
  Result run = Reference("draw_sprite_ext");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            "draw_sprite_ext(sprite, subimg, x, y, xscale, yscale, rot, color, alpha)\n"
            "A built-in function of Function_Graphics, taking 9 arguments.\n");
}

// An action gives what it does, the function it stands for, and each argument
// with its kind and codes, in order.
TEST(FunctionReferenceEntry, AnActionWithItsArgumentsKindsAndCodes) {
  Result run = Reference("action_path");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("action_path(path, speed, end_action, absolute)\n"), 0u) << run.output;
  EXPECT_NE(run.output.find("Stands for: path_start\n"), std::string::npos) << run.output;
  const size_t path = run.output.find("  0 path (path): ");
  const size_t speed = run.output.find("  1 speed (number): ");
  const size_t end_action = run.output.find("  2 end_action (choice): at the end of the path: 0 stop, 1 start again");
  const size_t absolute = run.output.find("  3 absolute (choice): ");
  ASSERT_NE(absolute, std::string::npos) << run.output;
  EXPECT_TRUE(path < speed && speed < end_action && end_action < absolute) << run.output;

  Result question = Reference("action_if_score");
  EXPECT_NE(question.output.find("Returns 1 for true, 0 for false.\n"), std::string::npos) << question.output;
}

TEST(FunctionReferenceEntry, AnUnknownNameIsRefusedWithTheNearestOne) {
  Result run = Reference("action_pathh");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_EQ(run.output,
            "brixel-run: no built-in function or action is named 'action_pathh' (docs/functions.md and "
            "docs/actions.md list them all); did you mean \"action_path\"?\n");
  Result far = Reference("nothing_like_any_name");
  EXPECT_EQ(far.status, 2) << far.output;
  EXPECT_EQ(far.output.find("did you mean"), std::string::npos) << far.output;
}

}  // namespace

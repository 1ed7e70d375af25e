// brixel-run --function-reference NAME as a process: one name's entry, and
// an unknown name refused with the name meant.
#include <gtest/gtest.h>

#include <string>

#include "runner/process_shell.h"

namespace {

using brixel::testing::Result;
using brixel::testing::Shell;

// The runner's path comes from the BRIXEL_RUN macro, and the name is appended unquoted to the
// command; each test reads the returned Result's status and output.
Result Reference(const std::string& name) { return Shell(std::string(BRIXEL_RUN) + " --function-reference " + name); }

TEST(FunctionReferenceEntry, AFunctionWithItsArgumentsResultAndErrors) {
  Result run = Reference("draw_sprite_ext");
  EXPECT_EQ(run.status, 0) << run.output;
  // Requiring position 0 means the entry must begin with the signature line, followed at once by
  // the category line, rather than merely containing them.
  EXPECT_EQ(run.output.find("draw_sprite_ext(sprite, subimg, x, y, xscale, yscale, rot, color, alpha)\n"
                            "Function (Drawing sprites and backgrounds): Draws an image of a sprite"),
            0u)
      << run.output;
  // Argument lines are indented two spaces and numbered from 0, so color, the eighth argument, is
  // listed as 7.
  EXPECT_NE(run.output.find("\n  7 color (colour): blend colour; c_white draws the image as it is\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\nErrors: \"Trying to draw non-existing sprite.\"\n"), std::string::npos) << run.output;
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
  // Only the last line's presence is asserted, because a missing earlier line yields npos, the
  // largest size_t, and that already breaks the ordering check below.
  ASSERT_NE(absolute, std::string::npos) << run.output;
  EXPECT_TRUE(path < speed && speed < end_action && end_action < absolute) << run.output;

  // action_if_score answers a question, so its entry must state the 1 or 0 it returns.
  Result question = Reference("action_if_score");
  EXPECT_NE(question.output.find("Returns: 1 when the answer is yes, else 0\n"), std::string::npos) << question.output;
}

TEST(FunctionReferenceEntry, AnUnknownNameIsRefusedWithTheNameMeant) {
  Result run = Reference("action_pathh");
  // An unknown name must end the process with status 2. Its output must be exactly one line that
  // names the nearest known name.
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_EQ(run.output,
            "brixel-run: no built-in function, action, variable or constant is named 'action_pathh'; did you mean "
            "\"action_path\"?\n");
}

}  // namespace

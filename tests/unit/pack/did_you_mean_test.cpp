// "Did you mean": the packer's errors for an unknown resource, event, key,
// action or setting, and both programs' unknown options, name the nearest
// known name when it is close, and nothing when none is.
#include <gtest/gtest.h>

#include <unistd.h>

#include "project/Pack_Game.h"
#include "pack/pack_env.h"
#include "project/Pack_Project.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Options.h"
#include "runner/process_shell.h"

namespace brixel::project {
namespace {

namespace fs = std::filesystem;

// Each case writes one file into a fresh project, packs it and expects the message. When a
// suggestion is given, the message must end with it. When none is, "did you mean" must not appear
// at all.
TEST(DidYouMean, PackErrorsNameTheNearestKnownName) {
  const struct {
    const char* file;  // written beside game.ini, obj_ball and a room
    const char* text;
    const char* message;  // what the error says before the suggestion
    const char* suggestion;  // "" for none
  } cases[] = {
      {"objects/obj_a.ini", "[collision obj_bal]\n", "'obj_bal' is not a number or the name of an object", "obj_ball"},
      {"objects/obj_a.ini", "[keyboard vk_lfet]\n", "'vk_lfet' is not a key's number or name", "vk_left"},
      {"objects/obj_a.ini", "[other game_strat]\n", "'game_strat' is not an event number or name", "game_start"},
      {"objects/obj_a.ini", "[colision obj_ball]\n", "unknown event kind 'colision'", "collision"},
      {"objects/obj_a.ini", "[create : 0]\naction = action_mvoe(\"000010000\", 4)\n",
       "there is no action, function or script named 'action_mvoe'", "action_move"},
      {"objects/obj_a.ini", "parent = obj_bal\n", "there is no object named 'obj_bal'", "obj_ball"},
      {"objects/obj_a.ini", "sprit = 0\n", "unknown key 'sprit'", "sprite"},
      {"rooms/room_b.ini", "[instances]\na = obj_blal, 0, 0\n", "there is no object named 'obj_blal'", "obj_ball"},
      {"game.ini", "[settings]\nfulscreen = true\n", "unknown key 'fulscreen' in [settings]", "full_screen"},
      {"game.ini", "[setings]\nfull_screen = true\n", "unknown section [setings]", "settings"},
      {"game.ini", "[game]\nroom_order = room_aa\n", "there is no room 'room_aa' in rooms/", "room_a"},
      {"objects/obj_a.ini", "[other banana_split]\n", "'banana_split' is not an event number or name", ""},
      // One misspelt event among numbered sections is a misspelt event, not a gap.
      {"objects/obj_a.ini", "[mouse left_press : 0]\naction = exit\n[mouse left_pres : 1]\naction = exit\n"
       "[mouse left_press : 1]\naction = exit\n", "'left_pres' is not an event number or name", "left_press"},
      // A resource argument written as a name must name a resource of its kind.
      {"objects/obj_a.ini", "[create : 0]\naction = action_path(pth_lop, 4, 1, 0)\n",
       "obj_a.ini:2:22: there is no path named 'pth_lop' (in object obj_a, Create Event, action 1, argument 0)",
       "pth_loop"},
      {"objects/obj_a.ini", "[step begin]\n[keyboard vk_left : 0]\naction = action_create_object(obj_ball, 0, 0)\n"
       "[keyboard vk_left : 1]\naction = action_create_object( obj_bal , 0, 0)\n",
       "obj_a.ini:5:32: there is no object named 'obj_bal' (in object obj_a, Keyboard Event for <Left> Key, action 2, "
       "argument 0)", "obj_ball"},
      {"timelines/tl.ini", "[moment 0]\nstep = 7\n[moment 0 : 0]\naction = action_another_room(rom_a, 0)\n",
       "tl.ini:4:30: there is no room named 'rom_a' (in time line tl, step 7, action 1, argument 0)", "room_a"},
      {"objects/obj_a.ini", "[create : 0]\nfunction = action_sound\narg0 = obj_ball\narg1 = 0\n",
       "obj_a.ini:3:8: there is no sound named 'obj_ball' ('obj_ball' is an object) (in object obj_a, Create Event, "
       "action 1, argument 0)", ""},
  };
  // The process id in the folder name keeps parallel test runs out of each other's folders.
  const fs::path project = fs::temp_directory_path() / ("brixel_did_you_mean_" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Removing the folder first means no file from an earlier case survives into this one.
    fs::remove_all(project);
    WriteTextFile(project / "game.ini", "");
    WriteTextFile(project / "objects/obj_ball.ini", "");
    WriteTextFile(project / "rooms/room_a.ini", "");
    WriteTextFile(project / "paths/pth_loop.ini", "");
    // The case's file is written last, so a case on game.ini replaces the empty one written above.
    WriteTextFile(project / c.file, c.text);
    const std::string message = testing::PackError(project);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // The tail has the exact form `; did you mean "name"?`, and it is built only when a suggestion
    // is expected.
    const std::string tail = *c.suggestion ? "; did you mean \"" + std::string(c.suggestion) + "\"?" : "";
    if (*c.suggestion) {
      EXPECT_TRUE(message.ends_with(tail)) << message;
    } else {
      EXPECT_EQ(message.find("did you mean"), std::string::npos) << message;
    }
  }
  // Resource arguments that are numbers, instance words, constants,
  // built-in variables or expressions are left to the game.
  fs::remove_all(project);
  // One project covers a resource name, a constant naming it, a number, a built-in variable, a
  // parenthesised expression, noone, self, x and y. It also covers an argument with arg0_kind set.
  // All of them must pack without an error.
  WriteTextFile(project / "game.ini", "[constants]\nFIRST_PATH = pth_loop\n");
  WriteTextFile(project / "objects/obj_ball.ini", "");
  WriteTextFile(project / "rooms/room_a.ini", "");
  WriteTextFile(project / "paths/pth_loop.ini", "");
  WriteTextFile(project / "objects/obj_a.ini",
                "[create : 0]\naction = action_path(pth_loop, 4, 1, 0)\n"
                "[create : 1]\naction = action_path(FIRST_PATH, 4, 1, 0)\n"
                "[create : 2]\naction = action_path(-1, 4, 1, 0)\n"
                "[create : 3]\naction = action_path(path_index, 4, 1, 0)\n"
                "[create : 4]\naction = action_path((next_path), 4, 1, 0)\n"
                "[create : 5]\naction = action_if_object(noone, 0, 0)\n"
                "[create : 6]\naction = action_if_object(self, 0, 0)\n"
                "[create : 7]\naction = action_create_object(obj_ball, x, y)\n"
                "[create : 8]\nfunction = action_sound\narg0 = snd_none\narg0_kind = 1\narguments = 2\n");
  data::CGameData game;
  EXPECT_NO_THROW(PackProject(project, game));
  // The folder is removed once more so the temp directory keeps nothing from this test.
  fs::remove_all(project);
}

TEST(DidYouMean, UnknownOptionsOfBothProgramsAndKeysOfInputScripts) {
  std::string error;
  // A failed parse returns false and leaves its message in error.
  EXPECT_FALSE(runner::ParseRunnerOptions({"--hedless"}, error));
  EXPECT_EQ(error, "unknown option --hedless; did you mean \"--headless\"?");
  EXPECT_FALSE(runner::ParseRunnerOptions({"--zzzzzz"}, error));
  // A name far from every option gives the bare message with no suggestion.
  EXPECT_EQ(error, "unknown option --zzzzzz");
  // The keys of an input script (--input).
  EXPECT_FALSE(runner::ParseInputScript("1 key down vk_spcae\n", "in.txt", error));
  EXPECT_EQ(error, "in.txt:1: unknown key 'vk_spcae'; did you mean \"vk_space\"?");

  const struct {
    const char* args;
    const char* line;
  } cases[] = {
      {" --dumb a.game out", "brixel-pack: unknown option --dumb; did you mean \"--dump\"?\n"},
      {" --no-chek project", "brixel-pack: unknown option --no-chek; did you mean \"--no-check\"?\n"},
      {" --hedless", "brixel-run: unknown option --hedless; did you mean \"--headless\"?\n"},
      {" --zzzzzz project", "brixel-pack: unknown option --zzzzzz\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The expected line's prefix chooses which built program to run.
    const bool run = std::string(c.line).starts_with("brixel-run");
    const brixel::testing::Result result = brixel::testing::Shell(std::string(run ? BRIXEL_RUN : BRIXEL_PACK) + c.args);
    // Each unknown option must make the program exit with status 2 and print the line somewhere in
    // its output.
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find(c.line), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace brixel::project

// "Did you mean": the packer's errors for an unknown resource, event, key,
// action or setting, and both programs' unknown options, name the nearest
// known name when it is close, and nothing when none is.
#include <gtest/gtest.h>

#include <unistd.h>

#include "project/Pack_Game.h"
#include "project/Pack_Project.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Options.h"
#include "runner/process_shell.h"

namespace brixel::project {
namespace {

namespace fs = std::filesystem;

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
  };
  const fs::path project = fs::temp_directory_path() / ("brixel_did_you_mean_" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(project);
    WriteTextFile(project / "game.ini", "");
    WriteTextFile(project / "objects/obj_ball.ini", "");
    WriteTextFile(project / "rooms/room_a.ini", "");
    WriteTextFile(project / c.file, c.text);
    data::CGameData game;
    try {
      PackProject(project, game);
      ADD_FAILURE() << "no error";
    } catch (const ProjectError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      const std::string tail = *c.suggestion ? "; did you mean \"" + std::string(c.suggestion) + "\"?" : "";
      if (*c.suggestion) {
        EXPECT_TRUE(message.ends_with(tail)) << message;
      } else {
        EXPECT_EQ(message.find("did you mean"), std::string::npos) << message;
      }
    }
  }
  fs::remove_all(project);
}

TEST(DidYouMean, UnknownOptionsOfBothProgramsAndKeysOfInputScripts) {
  std::string error;
  EXPECT_FALSE(runner::ParseRunnerOptions({"--hedless"}, error));
  EXPECT_EQ(error, "unknown option --hedless; did you mean \"--headless\"?");
  EXPECT_FALSE(runner::ParseRunnerOptions({"--zzzzzz"}, error));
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
    const bool run = std::string(c.line).starts_with("brixel-run");
    const testing::Result result = testing::Shell(std::string(run ? BRIXEL_RUN : BRIXEL_PACK) + c.args);
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find(c.line), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace brixel::project

// brixel-run and brixel-pack as processes: exit status and standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "project/Pack_New.h"
#include "runner/process_shell.h"

namespace {

using brixel::testing::Result;
using brixel::testing::Shell;

std::string Scratch() {
  auto dir = std::filesystem::temp_directory_path() / ("brixel_process_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Process, LoadFailuresGoToStandardErrorWithNonZeroExit) {
  Result missing = Shell(std::string(BRIXEL_RUN) + " --headless /nonexistent.game");
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.output.find("Error: Cannot read the game file."), std::string::npos) << missing.output;
  Result not_game = Shell(std::string(BRIXEL_RUN) + " --headless " + BRIXEL_SOURCE_DIR + "/CMakeLists.txt");
  EXPECT_NE(not_game.status, 0);
  EXPECT_NE(not_game.output.find("Error: Not a valid game file."), std::string::npos) << not_game.output;
  Result bad_option = Shell(std::string(BRIXEL_RUN) + " --steps x");
  EXPECT_EQ(bad_option.status, 2);
  // A misspelt game: the nearest name in its folder.
  const std::string dir = Scratch();
  std::ofstream(dir + "/pong.game") << "x";
  Result misspelt = Shell(std::string(BRIXEL_RUN) + " --headless " + dir + "/pnog.game");
  EXPECT_NE(misspelt.status, 0);
  EXPECT_NE(misspelt.output.find("No such file or directory; did you mean \"" + dir + "/pong.game\"?"),
            std::string::npos)
      << misspelt.output;
  std::filesystem::remove_all(dir);
}

TEST(Process, AGamePackedWithTheRunnerPlaysByItself) {
  const std::string dir = Scratch();
  const std::string game = dir + "/demo";
  Result packed = Shell(std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + game +
                      " --runner " + BRIXEL_RUN);
  ASSERT_EQ(packed.status, 0) << packed.output;
  Result played = Shell(game + " --headless --fast --steps 5 --verbose");
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("100% Ready"), std::string::npos) << played.output;
  std::filesystem::remove_all(dir);
}

// The demo is a small game: with the paddle moved by scripted keys, the ball
// breaks bricks and the score changes within a few hundred steps.
TEST(Process, TheDemoScoresWithScriptedInput) {
  const std::string dir = Scratch();
  const std::string game = dir + "/demo.game";
  const std::string script = dir + "/demo_input.txt";
  FILE* f = fopen(script.c_str(), "w");
  fputs("30 key down vk_right\n60 key up vk_right\n90 key down vk_left\n140 key up vk_left\n", f);
  fclose(f);
  Result packed = Shell(std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + game);
  ASSERT_EQ(packed.status, 0) << packed.output;
  Result played = Shell(std::string(BRIXEL_RUN) + " --headless --fast --steps 300 --input " + script + " " + game);
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("score 10"), std::string::npos) << played.output;
  EXPECT_EQ(played.output.find("not supported"), std::string::npos) << played.output;
  std::filesystem::remove_all(dir);
}

// Without any video the game still plays, says once that it does not draw,
// and says which screenshot it could not save: no blank picture stands in
// for it, with --strict too. Video fails at once without a video driver,
// and on first use without an OpenGL driver (libglvnd finds no vendor).
TEST(Process, AGameWithoutVideoPlaysWithoutDrawing) {
  const std::string dir = Scratch();
  const std::string game = dir + "/demo.game";
  Result packed = Shell(std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + game);
  ASSERT_EQ(packed.status, 0) << packed.output;
  for (const std::string environment :
       {"SDL_VIDEODRIVER=none_such", "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json"}) {
    SCOPED_TRACE(environment);
    Result played = Shell(environment + " " + BRIXEL_RUN + " --headless --fast --strict --steps 5 --screenshot 2:" +
                          dir + "/shot.png " + game);
    EXPECT_EQ(played.status, 4) << played.output;  // the screenshot asked for was not written
    const size_t first = played.output.find("Drawing is off");
    EXPECT_NE(first, std::string::npos) << played.output;
    EXPECT_EQ(played.output.find("Drawing is off", first + 1), std::string::npos) << played.output;
    EXPECT_NE(played.output.find("Cannot save the screenshot " + dir + "/shot.png of step 2"), std::string::npos)
        << played.output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/shot.png"));
  }
  std::filesystem::remove_all(dir);
}

TEST(Process, PackReportsProjectErrorsByFile) {
  const std::string dir = Scratch() + "/bad";
  std::filesystem::create_directories(dir);
  FILE* f = fopen((dir + "/game.ini").c_str(), "w");
  fputs("[settings]\nscaling = big\n", f);
  fclose(f);
  Result packed = Shell(std::string(BRIXEL_PACK) + " " + dir + " -o " + dir + ".game");
  EXPECT_EQ(packed.status, 1);
  EXPECT_NE(packed.output.find("game.ini:2: 'scaling': expected a whole number, found 'big'"), std::string::npos)
      << packed.output;
  Result usage = Shell(std::string(BRIXEL_PACK));
  EXPECT_EQ(usage.status, 2);
  std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

TEST(Process, ListsTheFunctionsWithoutBehaviour) {
  Result listed = Shell(std::string(BRIXEL_RUN) + " --list-unsupported");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.output.find("Function_3D "), std::string::npos);
  EXPECT_EQ(listed.output.find(" abs\n"), std::string::npos);
}

// Paths that are not regular files (a folder, a FIFO, a device, nothing)
// give one message naming the path and the reason and a non-zero status: no
// crash, no endless read, no blocking open, no temporary folder left.
TEST(Process, PathsThatAreNotRegularFilesAreRefused) {
  const std::string dir = Scratch() + "/paths";
  std::filesystem::create_directories(dir + "/tmp");
  std::filesystem::create_directories(dir + "/folder");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  const std::string demo = std::string(BRIXEL_SOURCE_DIR) + "/examples/demo";
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {dir + "/folder", 1, "'" + dir + "/folder': it is a folder, and not a project"},
      {dir + "/fifo", 1, "'" + dir + "/fifo': it is not a regular file"},
      {"/dev/zero", 1, "'/dev/zero': it is not a regular file"},
      {dir + "/missing.game", 1, "'" + dir + "/missing.game': No such file or directory"},
      {"--input " + dir + "/folder " + demo, 2, dir + "/folder: cannot read the input file: it is a folder"},
      {"--input /dev/zero " + demo, 2, "/dev/zero: cannot read the input file: it is not a regular file"},
      {"--input " + dir + "/fifo " + demo, 2, dir + "/fifo: cannot read the input file: it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result run = Shell("TMPDIR=" + dir + "/tmp timeout 60 " + BRIXEL_RUN + " --headless --fast --steps 2 " + c.args);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/tmp"));
  }
  std::filesystem::remove_all(dir);
}

// What the command line cannot do is refused before the game starts, with
// status 2: no game at all, a screenshot of step 0, a screenshot over the game.
TEST(Process, CommandLinesThatCannotWorkAreRefused) {
  const std::string dir = Scratch() + "/refused";
  std::filesystem::create_directories(dir);
  const std::string game = dir + "/demo.game";
  ASSERT_EQ(Shell(std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + game).status, 0);
  const auto size = std::filesystem::file_size(game);
  struct Case {
    std::string args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", "no game given"},
      {"--screenshot 0:" + dir + "/a.png " + game, "step 0 is never drawn"},
      {"--screenshot 1:" + game + " " + game, "would overwrite the game"},
      {"--steps x " + game, "Try 'brixel-run --help'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result run = Shell(std::string(BRIXEL_RUN) + " --headless --fast --steps 2 " + c.args);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // The error and a hint, not the whole usage.
    EXPECT_EQ(run.output.find("--function-reference"), std::string::npos) << run.output;
  }
  EXPECT_EQ(std::filesystem::file_size(game), size);
  std::filesystem::remove_all(dir);
}

// A project folder plays directly, packed in memory; without a display the
// runner says so once and plays headless rather than failing in a library.
TEST(Process, AProjectFolderPlaysAndNoDisplayMeansHeadless) {
  const std::string demo = std::string(BRIXEL_SOURCE_DIR) + "/examples/demo";
  const std::string shot = Scratch() + "/demo_frame.png";
  Result played = Shell(std::string(BRIXEL_RUN) + " --headless --fast --steps 5 --verbose --screenshot 5:" + shot + " " + demo);
  EXPECT_NE(played.output.find("100% Ready"), std::string::npos) << played.output;
  if (played.output.find("Drawing is off") == std::string::npos) {
    EXPECT_EQ(played.status, 0) << played.output;
    // The demo's rooms are drawn at twice their size through a view.
    const std::string png = FileBytes(shot);
    ASSERT_GE(png.size(), 24u);
    const auto be32 = [&](size_t at) {
      return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
             uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 480u);
  }
  std::filesystem::remove(shot);
  Result no_display = Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(BRIXEL_RUN) + " --fast --steps 3 " + demo);
  EXPECT_EQ(no_display.status, 0) << no_display.output;
  EXPECT_NE(no_display.output.find("no display: use --headless"), std::string::npos) << no_display.output;
  EXPECT_EQ(no_display.output.find("XDG_RUNTIME_DIR"), std::string::npos) << no_display.output;
}

// A windowed start on a display that cannot be opened says so and ends with
// status 1 at once: it does not play on in a window no one sees.
TEST(Process, ADisplayThatCannotBeOpenedStopsAWindowedStart) {
  const std::string demo = std::string(BRIXEL_SOURCE_DIR) + "/examples/demo";
  const struct {
    std::string display;
    std::string named;
  } cases[] = {{"", "DISPLAY is set but empty"}, {":4711", "DISPLAY=\":4711\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    Result started = Shell("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY='" + c.display + "' timeout 60 " +
                           BRIXEL_RUN + " " + demo);
    EXPECT_EQ(started.status, 1) << started.output;
    EXPECT_NE(started.output.find("brixel-run: cannot open a window: no display can be opened (" + c.named + ")"),
              std::string::npos)
        << started.output;
  }
}

// The same project packs to the same bytes, unless --seed chooses another
// scrambling.
TEST(Process, PackingIsReproducible) {
  const std::string dir = Scratch() + "/reproducible";
  std::filesystem::create_directories(dir);
  const std::string pack = std::string(BRIXEL_PACK) + " " + BRIXEL_SOURCE_DIR + "/examples/demo -o " + dir;
  for (const char* name : {"/a.game", "/b.game"}) ASSERT_EQ(Shell(pack + name).status, 0);
  ASSERT_EQ(Shell(pack + "/c.game --seed 7").status, 0);
  EXPECT_EQ(FileBytes(dir + "/a.game"), FileBytes(dir + "/b.game"));
  EXPECT_NE(FileBytes(dir + "/a.game"), FileBytes(dir + "/c.game"));
  std::filesystem::remove_all(dir);
}

// --dump never writes into a user's project unasked; with --force it
// replaces the files it writes and nothing else: a project file it would
// leave beside them, which would come back with the dumped project, is named
// and the dump refused before anything is written.
TEST(Process, DumpRefusesAFolderInUseUnlessForced) {
  const std::string dir = Scratch() + "/dump";
  const std::string project = dir + "/project";
  std::filesystem::create_directories(dir);
  std::filesystem::copy(std::string(BRIXEL_SOURCE_DIR) + "/examples/demo", project,
                        std::filesystem::copy_options::recursive);
  std::ofstream(project + "/notes.txt") << "mine";
  const std::string game = dir + "/demo.game";
  ASSERT_EQ(Shell(std::string(BRIXEL_PACK) + " " + project + " -o " + game).status, 0);
  // Files of the user's beside the resources, a sprite the game does not
  // have (a source that would come back with the dumped project), and a
  // folder of frames without a sprite (which no packer reads).
  std::ofstream(project + "/objects/notes.txt") << "my notes";
  std::ofstream(project + "/sprites/spr_ball.xcf") << "my layers";
  std::filesystem::copy_file(project + "/sprites/spr_ball.png", project + "/sprites/spr_stale.png");
  std::filesystem::create_directories(project + "/sprites/spr_old");
  std::filesystem::copy_file(project + "/sprites/spr_ball.png", project + "/sprites/spr_old/0.png");
  const std::string script_maker = FileBytes(project + "/sounds/make_sounds.py");
  const std::string settings = FileBytes(project + "/game.ini");

  Result refused = Shell(std::string(BRIXEL_PACK) + " --dump " + game + " " + project);
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("the folder is not empty"), std::string::npos) << refused.output;
  EXPECT_EQ(FileBytes(project + "/game.ini"), settings);

  const std::string force = std::string(BRIXEL_PACK) + " --dump " + game + " " + project + " --force";
  // The dump writes sprites as folders of frames: the strips the project
  // had would stand beside them as well.
  Result leftover = Shell(force);
  EXPECT_EQ(leftover.status, 1) << leftover.output;
  for (const char* strip : {"spr_stale.png", "spr_ball.png", "spr_paddle.png"}) {
    EXPECT_NE(leftover.output.find(std::string("sprites/") + strip), std::string::npos) << leftover.output;
    EXPECT_TRUE(std::filesystem::exists(project + "/sprites/" + strip)) << strip;
  }
  EXPECT_EQ(FileBytes(project + "/game.ini"), settings);

  for (const char* strip : {"spr_stale.png", "spr_ball.png", "spr_paddle.png"})
    std::filesystem::remove(project + "/sprites/" + strip);
  Result forced = Shell(force);
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(FileBytes(project + "/notes.txt"), "mine");
  EXPECT_EQ(FileBytes(project + "/objects/notes.txt"), "my notes");
  EXPECT_EQ(FileBytes(project + "/sprites/spr_ball.xcf"), "my layers");
  EXPECT_EQ(FileBytes(project + "/sounds/make_sounds.py"), script_maker);
  EXPECT_TRUE(std::filesystem::exists(project + "/sprites/spr_old/0.png"));
  Result repacked = Shell(std::string(BRIXEL_PACK) + " " + project + " -o " + dir + "/again.game");
  EXPECT_EQ(repacked.status, 0) << repacked.output;
  EXPECT_EQ(FileBytes(dir + "/again.game"), FileBytes(game));
  std::filesystem::remove_all(dir);
}

// Every file a game writes, written over an old one under a file-size limit
// (as on a full disk): each writer reports, --strict fails, every old file
// is whole and no temporary is left. Without the limit the same game
// replaces them all, so the writers did run.
TEST(Process, WritesThatFailKeepTheOldFiles) {
  const std::string dir = Scratch() + "/full_disk";
  std::filesystem::create_directories(dir + "/project/objects");
  std::filesystem::create_directories(dir + "/project/rooms");
  std::filesystem::create_directories(dir + "/tmp");
  std::ofstream(dir + "/project/game.ini") << "[game]\nroom_order = room_first\n";
  std::ofstream(dir + "/project/rooms/room_first.ini") << "[instances]\nfirst = obj_writer, 0, 0, 100001\n";
  std::ofstream(dir + "/project/objects/obj_writer.ini")
      << "[create]\ncode = big = \"\"; repeat (300) big += \"0123456789\";"
         " f = file_text_open_write(\"text.txt\"); file_text_write_string(f, big); file_text_close(f);"
         " f = file_text_open_append(\"append.txt\"); file_text_write_string(f, big); file_text_close(f);"
         " f = file_bin_open(\"bin.dat\", 1); repeat (3000) file_bin_write_byte(f, 65); file_bin_close(f);"
         " file_copy(\"source.txt\", \"copy.txt\");"
         " ini_open(\"settings.ini\"); ini_write_string(\"s\", \"k\", big); ini_close();"
         " global.big = big; game_save(\"game.sav\");"
         " s = surface_create(64, 64); surface_set_target(s);"
         " for (i = 0; i < 4096; i += 1) draw_point_color(i mod 64, i div 64, irandom(16777215));"
         " surface_reset_target(); surface_save(s, \"surface.png\");"
         " sprite_save(sprite_create_from_surface(s, 0, 0, 64, 64, false, false, 0, 0), 0, \"sprite.png\");"
         " background_save(background_create_from_surface(s, 0, 0, 64, 64, false, false), \"background.png\");"
         " m = d3d_model_create(); d3d_model_primitive_begin(m, pr_pointlist);"
         " repeat (200) d3d_model_vertex(m, 1.5, 2.5, 3.5); d3d_model_primitive_end(m);"
         " d3d_model_save(m, \"model.d3d\"); game_end();\n";
  ASSERT_EQ(Shell(std::string(BRIXEL_PACK) + " " + dir + "/project -o " + dir + "/writer.game").status, 0);
  const std::vector<std::string> written = {"text.txt", "append.txt", "bin.dat", "copy.txt", "settings.ini",
                                            "game.sav", "surface.png", "sprite.png", "background.png", "model.d3d"};
  const std::string run = "cd " + dir + " && TMPDIR=" + dir + "/tmp timeout 120 " + BRIXEL_RUN +
                          " --headless --fast --strict --steps 3 writer.game";
  auto prepare = [&] {
    for (const std::string& name : written) std::ofstream(dir + "/" + name) << "OLD";
    std::ofstream(dir + "/source.txt") << std::string(3000, 's');
  };

  prepare();
  Result limited = Shell("bash -c 'ulimit -f 2; " + run + "'");
  EXPECT_EQ(limited.status, 3) << limited.output;
  for (const std::string& name : written) EXPECT_EQ(FileBytes(dir + "/" + name), "OLD") << name;
  for (const char* message :
       {"Error closing file.", "Failed to copy file source.txt to copy.txt", "Cannot write INI file",
        "Failed to save game to file game.sav", "Cannot write the file surface.png.",
        "Cannot write the file sprite.png.", "Cannot write the file background.png.",
        "Model file model.d3d cannot be written."})
    EXPECT_NE(limited.output.find(message), std::string::npos) << message << "\n" << limited.output;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".brixel-tmp-"), std::string::npos) << entry.path();

  prepare();
  Result free = Shell(run);
  EXPECT_EQ(free.status, 0) << free.output;
  for (const std::string& name : written) EXPECT_NE(FileBytes(dir + "/" + name), "OLD") << name;
  EXPECT_EQ(FileBytes(dir + "/append.txt").rfind("OLD0123", 0), 0u);
  std::filesystem::remove_all(dir);
}

// The packer replaces a game file or a dumped project's files only with
// complete ones: on a full disk the old game is kept and the failure said.
TEST(Process, PackingOntoAFullDiskKeepsTheOldGame) {
  const std::string dir = Scratch() + "/full_pack";
  std::filesystem::create_directories(dir);
  const std::string demo = std::string(BRIXEL_SOURCE_DIR) + "/examples/demo";
  std::ofstream(dir + "/old.game") << "OLD";
  Result packed = Shell("bash -c 'ulimit -f 2; " + std::string(BRIXEL_PACK) + " " + demo + " -o " +
                        dir + "/old.game'");
  EXPECT_EQ(packed.status, 1) << packed.output;
  EXPECT_NE(packed.output.find("cannot write the game file"), std::string::npos) << packed.output;
  EXPECT_EQ(FileBytes(dir + "/old.game"), "OLD");

  ASSERT_EQ(Shell(std::string(BRIXEL_PACK) + " " + demo + " -o " + dir + "/demo.game").status, 0);
  Result dumped = Shell("bash -c 'ulimit -f 2; " + std::string(BRIXEL_PACK) + " --dump " + dir +
                        "/demo.game " + dir + "/dumped'");
  EXPECT_EQ(dumped.status, 1) << dumped.output;
  EXPECT_NE(dumped.output.find("cannot write the file"), std::string::npos) << dumped.output;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".brixel-tmp-"), std::string::npos) << entry.path();
  std::filesystem::remove_all(dir);
}

// Text asked for on the command line that cannot be written is a failure.
TEST(Process, RequestedTextThatCannotBeWrittenFails) {
  std::vector<std::string> commands = {std::string(BRIXEL_RUN) + " --help",
                                       std::string(BRIXEL_RUN) + " --function-reference",
                                       std::string(BRIXEL_RUN) + " --function-reference action_path",
                                       std::string(BRIXEL_RUN) + " --action-reference",
                                       std::string(BRIXEL_PACK) + " --help",
                                       std::string(BRIXEL_RUN) + " --version",
                                       std::string(BRIXEL_PACK) + " --version"};
  // An empty list writes nothing, so nothing can fail then.
  if (!Shell(std::string(BRIXEL_RUN) + " --list-unsupported").output.empty())
    commands.push_back(std::string(BRIXEL_RUN) + " --list-unsupported");
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    Result run = Shell("( " + command + " > /dev/full )");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("cannot write to the standard output: No space left on device"), std::string::npos)
        << run.output;
  }
}

// No output ever lands on an input: every output option of both programs
// against the game file, the project folder and any file in it, the input
// script and the runner, also named another way (./x, a symbolic link, a
// hard link). Each is refused with one line naming both, status 2, and
// nothing is written.
TEST(Process, NoOutputOverwritesAnInput) {
  namespace fs = std::filesystem;
  const std::string dir = Scratch() + "/outputs";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(std::string(BRIXEL_SOURCE_DIR) + "/examples/demo", dir + "/t", fs::copy_options::recursive);
  ASSERT_EQ(Shell(std::string(BRIXEL_PACK) + " " + dir + "/t -o " + dir + "/tiny.game").status, 0);
  std::ofstream(dir + "/in.txt") << "1 key down A\n";
  fs::create_symlink(dir + "/tiny.game", dir + "/link.game");
  fs::create_directory_symlink(dir + "/t", dir + "/tlink");
  fs::create_hard_link(dir + "/tiny.game", dir + "/hard.game");
  fs::copy(dir + "/t", dir + "/d", fs::copy_options::recursive);
  fs::copy_file(dir + "/tiny.game", dir + "/d/objects/g.game");
  const std::vector<std::string> inputs = {"tiny.game", "in.txt", "t/game.ini", "t/objects/obj_ball.ini",
                                           "t/sprites/spr_ball.png", "d/objects/g.game", "d/game.ini"};
  std::map<std::string, std::string> before;
  for (const std::string& file : inputs) before[file] = FileBytes(dir + "/" + file);

  struct Target {
    std::string play;    // what brixel-run reads: the game and the options naming inputs
    std::string output;  // a file that is one of them, or inside the project folder
    std::string input;   // how the message names the input
  };
  const std::vector<Target> targets = {
      {"tiny.game", "tiny.game", "the game tiny.game"},
      {"tiny.game", "./tiny.game", "the game tiny.game"},
      {"tiny.game", "link.game", "the game tiny.game"},
      {"tiny.game", "hard.game", "the game tiny.game"},
      {"./link.game", "tiny.game", "the game ./link.game"},
      {"t", "t/objects/obj_ball.ini", "the project folder t"},
      {"t", "t/game.ini", "the project folder t"},
      {"t", "tlink/sprites/spr_ball.png", "the project folder t"},
      {"t", "t/new_file", "the project folder t"},
      {"t/", "t", "the project folder t/"},
      {"--input in.txt tiny.game", "in.txt", "the input script in.txt"},
      {"--input ./in.txt tiny.game", "in.txt", "the input script ./in.txt"},
  };
  struct Case {
    std::string command;
    std::string output;  // the output as the message names it
    std::string input;   // the input as the message names it
  };
  std::vector<Case> cases;
  const std::string run = std::string(BRIXEL_RUN) + " --headless --fast --steps 5 ";
  for (const Target& t : targets) {
    cases.push_back({run + "--audio-out " + t.output + " " + t.play, "--audio-out " + t.output + " ", t.input});
    cases.push_back({run + "--screenshot 5:" + t.output + " " + t.play, "--screenshot 5:" + t.output + " ", t.input});
  }
  const std::string pack = std::string(BRIXEL_PACK) + " ";
  for (const char* output : {"t", "t/game.ini", "t/objects/obj_ball.ini", "t/sprites/spr_ball.png",
                                    "tlink/objects/obj_ball.ini", "t/t.game"})
    cases.push_back({pack + "t -o " + output, std::string("-o ") + output + " is inside", "the project folder t"});
  cases.push_back({pack + "t -o tiny.game --runner link.game", "-o tiny.game would overwrite", "the runner link.game"});
  cases.push_back({pack + "--dump d/objects/g.game d --force", "--dump d/objects/g.game d would write over",
                   "the game d/objects/g.game"});
  cases.push_back({pack + "--dump ./d/game.ini d --force", "--dump ./d/game.ini d would write over",
                   "the game ./d/game.ini"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Result result = Shell("cd " + dir + " && " + c.command);
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.input), std::string::npos) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    for (const std::string& file : inputs) EXPECT_EQ(FileBytes(dir + "/" + file), before[file]) << file;
    EXPECT_FALSE(fs::exists(dir + "/t/new_file"));
    EXPECT_FALSE(fs::exists(dir + "/t/t.game"));
  }
  // The same outputs elsewhere are written.
  EXPECT_EQ(Shell("cd " + dir + " && " + run + "--audio-out out.wav --input in.txt t").status, 0);
  EXPECT_TRUE(fs::exists(dir + "/out.wav"));
  EXPECT_EQ(Shell("cd " + dir + " && " + pack + "t -o t.game --runner tiny.game").status, 0);
  fs::remove_all(dir);
}

// An --audio-out file that cannot be written is said and makes the exit
// status 4, as a screenshot that was not written does.
TEST(Process, AnAudioFileThatCannotBeWrittenExitsWithStatus4) {
  const std::string demo = std::string(BRIXEL_SOURCE_DIR) + "/examples/demo";
  const Result run = Shell(std::string(BRIXEL_RUN) + " --headless --fast --steps 3 --audio-out " + Scratch() +
                           "/no_such_folder/mix.wav " + demo);
  EXPECT_EQ(run.status, 4) << run.output;
  EXPECT_NE(run.output.find("No sound is written: cannot write"), std::string::npos) << run.output;
}

// Every output asked for is checked to its last byte: a step-times or
// sound file cut short by a full disk or a file size limit is said and ends
// the run with status 4, as a screenshot not written does; and a signal ends
// the wait for a FIFO's reader as it ends every other wait.
TEST(Process, OutputsNotWrittenWholeExitWithStatus4) {
  const std::string dir = Scratch() + "/outputs";
  std::filesystem::create_directories(dir);
  const std::string demo = std::string(BRIXEL_SOURCE_DIR) + "/examples/demo";
  const std::string run = std::string(BRIXEL_RUN) + " --headless --fast --steps 400 ";
  struct Case {
    std::string command;
    std::string message;
  };
  const Case cases[] = {
      {run + "--step-times /dev/full " + demo, "Cannot save the step times /dev/full: No space left on device."},
      {"ulimit -f 1; " + run + "--step-times " + dir + "/times.txt " + demo,
       "Cannot save the step times " + dir + "/times.txt: File too large."},
      {"ulimit -f 1; " + run + "--audio-out " + dir + "/mix.wav " + demo,
       "Cannot save the sound " + dir + "/mix.wav: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Result result = Shell("(" + c.command + ")");
    EXPECT_EQ(result.status, 4) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/mix.wav"));  // only a whole capture is kept

  const std::string fifo = dir + "/times.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Result stopped =
      Shell(run + "--step-times " + fifo + " " + demo + " & pid=$!; sleep 2; kill -TERM $pid; wait $pid");
  EXPECT_EQ(stopped.status, 128 + SIGTERM) << stopped.output;
  std::filesystem::remove_all(dir);
}

// Both programs say their version, and the commit when built from a checkout.
TEST(Process, BothProgramsPrintTheirVersion) {
  const bool checkout = std::filesystem::exists(std::string(BRIXEL_SOURCE_DIR) + "/.git");
  for (const auto& [program, path] : {std::pair<std::string, std::string>{"brixel-run", BRIXEL_RUN},
                                      std::pair<std::string, std::string>{"brixel-pack", BRIXEL_PACK}}) {
    Result version = Shell(path + " --version");
    EXPECT_EQ(version.status, 0) << version.output;
    const std::regex line(program + (checkout ? " [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit [0-9a-f]{4,}\\)\n"
                                              : " [0-9]+\\.[0-9]+\\.[0-9]+\n"));
    EXPECT_TRUE(std::regex_match(version.output, line)) << version.output;
  }
}

// Without -o the game file is named after the folder and goes beside it,
// however the folder is written; the one line says what was written.
TEST(Process, PackWithoutOutputNamesTheGameAfterTheFolder) {
  const std::string dir = Scratch() + "/default_output";
  std::filesystem::create_directories(dir + "/sub");
  const std::string demo = std::string(BRIXEL_SOURCE_DIR) + "/examples/demo";
  std::filesystem::copy(demo, dir + "/coins", std::filesystem::copy_options::recursive);
  struct Case {
    std::string where;   // the folder the command runs in
    std::string folder;  // as given on the command line
    std::string game;    // as the line names it
  };
  const std::vector<Case> cases = {
      {dir, "coins", "coins.game"},
      {dir, "coins/", "coins.game"},
      {dir, "./coins//", "coins.game"},
      {dir + "/coins", ".", "../coins.game"},
      {dir + "/sub", "../coins", "../coins.game"},
      {"/", dir + "/coins", dir + "/coins.game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where + ": " + c.folder);
    std::filesystem::remove(dir + "/coins.game");
    Result packed = Shell("cd '" + c.where + "' && " + BRIXEL_PACK + " " + c.folder);
    EXPECT_EQ(packed.status, 0) << packed.output;
    EXPECT_TRUE(std::regex_match(packed.output, std::regex("wrote " + c.game + " \\([0-9]+\\.[0-9] (KB|MB)\\)\n")))
        << packed.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/coins.game"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/sub/coins.game"));
  Result root = Shell(std::string(BRIXEL_PACK) + " /");
  EXPECT_EQ(root.status, 2) << root.output;
  EXPECT_NE(root.output.find("give -o GAME"), std::string::npos) << root.output;
  std::filesystem::remove_all(dir);
}

// Two games that set no game_id, packed into one folder, keep their saved
// games apart; the packer warns about each, with a fresh id to paste, and
// says nothing about a project that sets one.
TEST(Process, GamesWithoutAnIdKeepTheirOwnFiles) {
  const std::string dir = Scratch() + "/identity";
  const std::string script = dir + "/save.txt";
  std::filesystem::create_directories(dir);
  std::ofstream(script) << "2 key down vk_f5\n3 key up vk_f5\n";
  for (const std::string name : {"first", "second"}) {
    SCOPED_TRACE(name);
    const std::string project = dir + "/" + name;
    std::filesystem::create_directories(project + "/rooms");
    std::ofstream(project + "/game.ini") << "[game]\nroom_order = room0\n";
    std::ofstream(project + "/rooms/room0.ini") << "caption = " << name << "\n";
    Result packed = Shell(std::string(BRIXEL_PACK) + " " + project);
    ASSERT_EQ(packed.status, 0) << packed.output;
    EXPECT_TRUE(std::regex_search(packed.output,
                                  std::regex("\nbrixel-pack: warning: " + project +
                                             "/game.ini: no game_id, [^\n]*; to keep them, add to \\[game\\]: "
                                             "game_id = [1-9][0-9]*\n$")))
        << packed.output;
    Result played = Shell(std::string(BRIXEL_RUN) + " --headless --fast --steps 5 --input " + script + " " + project +
                          ".game");
    EXPECT_EQ(played.status, 0) << played.output;
  }
  std::vector<std::string> saves;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".sav") saves.push_back(entry.path().filename().string());
  EXPECT_EQ(saves.size(), 2u) << testing::PrintToString(saves);
  EXPECT_EQ(std::count(saves.begin(), saves.end(), "_save0.sav"), 0);

  std::ofstream(dir + "/first/game.ini") << "[game]\ngame_id = 77\nroom_order = room0\n";
  Result with_id = Shell(std::string(BRIXEL_PACK) + " " + dir + "/first");
  EXPECT_EQ(with_id.status, 0) << with_id.output;
  EXPECT_EQ(with_id.output.find("warning"), std::string::npos) << with_id.output;
  std::filesystem::remove_all(dir);
}

// --new makes a project that packs, and whose test passes: its input script
// played headless prints its expected output. A folder in use is refused and
// left as it was.
TEST(Process, ANewProjectPlaysAndPassesItsOwnTest) {
  const std::string dir = Scratch() + "/new";
  std::filesystem::create_directories(dir + "/empty");
  for (const std::string name : {"coins", "empty"}) {
    SCOPED_TRACE(name);
    const std::string folder = dir + "/" + name;
    Result made = Shell(std::string(BRIXEL_PACK) + " --new " + folder);
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("brixel-run " + folder + "\n"), std::string::npos) << made.output;
    Result packed = Shell(std::string(BRIXEL_PACK) + " " + folder);
    ASSERT_EQ(packed.status, 0) << packed.output;
    EXPECT_EQ(packed.output.rfind("wrote " + folder + ".game (", 0), 0u) << packed.output;
    EXPECT_EQ(packed.output.find("warning"), std::string::npos) << packed.output;  // it has a game_id of its own
    EXPECT_TRUE(std::regex_search(FileBytes(folder + "/game.ini"), std::regex("\ngame_id = [1-9][0-9]* ")));
    const std::string expected = FileBytes(folder + "/tests/expected.txt");
    EXPECT_FALSE(expected.empty());
    // The test as the project's README gives it, on the folder and on the game file.
    const std::string command = brixel::project::NewProjectTestCommand(folder);
    ASSERT_EQ(command.rfind("brixel-run ", 0), 0u) << command;
    const std::string options = command.substr(std::string("brixel-run ").size(),
                                               command.size() - std::string("brixel-run ").size() - folder.size());
    for (const std::string& game : {folder, folder + ".game"}) {
      Result played = Shell("( " + std::string(BRIXEL_RUN) + " " + options + game + " 2>/dev/null )");
      EXPECT_EQ(played.status, 0) << game;
      EXPECT_EQ(played.output, expected) << game;
    }
    // The README, read in the folder that holds the project, names it by its name.
    EXPECT_NE(FileBytes(folder + "/README.md").find(brixel::project::NewProjectTestCommand(name)), std::string::npos);
  }

  // A folder in use, or a file, is refused and nothing is written.
  std::filesystem::create_directories(dir + "/used");
  { std::ofstream(dir + "/used/notes.txt") << "mine"; }
  { std::ofstream(dir + "/file") << "mine"; }
  for (const std::string name : {"used", "file", "coins"}) {
    SCOPED_TRACE(name);
    const std::string before = FileBytes(dir + "/coins/objects/obj_paddle.ini");
    Result refused = Shell(std::string(BRIXEL_PACK) + " --new " + dir + "/" + name);
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find(dir + "/" + name + " exists and is not empty; choose a new folder"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(FileBytes(dir + "/coins/objects/obj_paddle.ini"), before);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/used/game.ini"));
  EXPECT_EQ(FileBytes(dir + "/used/notes.txt"), "mine");
  EXPECT_EQ(FileBytes(dir + "/file"), "mine");
  std::filesystem::remove_all(dir);
}

// The new project of brixel-pack --new: a paddle that the arrow keys move and
// that scores at the room's right edge, with a test that plays it headless.
#include "project/Pack_New.h"

#include <cctype>
#include <vector>

#include "data/Bitmap32.h"
#include "data/Support_Png.h"
#include "project/Pack_Game.h"
#include "project/Pack_Project.h"

namespace brixel::project {

namespace {

// The test: hold the right arrow until the paddle has crossed the room once
// (it starts at x 144 and moves 4 a step, so it scores in step 37), then the
// left one for a while. The score is written to standard output.
constexpr int kTestSteps = 60;
constexpr const char* kTestInput =
    "# STEP EVENT: what the keyboard does in each step (see brixel-run --help)\n"
    "1 key down vk_right\n"
    "40 key up vk_right\n"
    "45 key down vk_left\n"
    "55 key up vk_left\n";
constexpr const char* kTestExpected = "score 1\n";

// The game id keeps this game's saves, highscores and settings its own.
std::string GameIni() {
  return "[game]\n"
         "game_id = " + std::to_string(RandomGameId()) + "   # this game's own: keys its saves, highscores and settings\n"
         "room_order = room_main   # the rooms in play order; the first one starts the game\n";
}

constexpr const char* kObjectIni =
    "sprite = spr_paddle\n"
    "\n"
    "[create]\n"
    "code = score = 0;\n"
    "\n"
    "[keyboard vk_left]     # while the left arrow is held\n"
    "code = x -= 4;\n"
    "\n"
    "[keyboard vk_right]\n"
    "code = x += 4;\n"
    "\n"
    "[step]\n"
    "code = if (x > room_width - 32) { x = 0; score += 1; show_debug_message(\"score \" + string(score)); }\n";

// The caption: the folder's name, kept to characters that read well in an
// INI value and a title bar.
std::string Caption(const std::string& name) {
  std::string caption;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-') caption += c;
  return caption.empty() ? "New game" : caption;
}

// A 32 x 32 paddle: a blue block with a lighter rim.
data::TBitmap32 Paddle() {
  data::TBitmap32 image(32, 32);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      uint8_t* p = image.Pixel(x, y);
      const bool rim = x < 2 || y < 2 || x > 29 || y > 29;
      p[0] = rim ? 250 : 200;  // blue
      p[1] = rim ? 190 : 120;  // green
      p[2] = rim ? 120 : 40;   // red
      p[3] = 255;
    }
  }
  return image;
}

std::string ProjectReadme(const std::string& name) {
  return "# " + name +
         "\n\n"
         "A project made by `brixel-pack --new`: a paddle that the arrow keys move\n"
         "and that scores whenever it reaches the room's right edge.\n\n"
         "Play it (arrow keys; Escape ends it), from the folder that holds it:\n\n"
         "    brixel-run " + name + "\n\n"
         "Pack it into one game file, " + name + ".game:\n\n"
         "    brixel-pack " + name + "\n\n"
         "Test it without a window: `tests/input.txt` holds the keys and\n"
         "`tests/expected.txt` what the run prints.\n\n"
         "    " + NewProjectTestCommand(name) + " | diff - " + name + "/tests/expected.txt\n\n"
         "The files: `game.ini` (the settings and the rooms' order),\n"
         "`sprites/spr_paddle.png` (the picture), `objects/obj_paddle.ini` (its\n"
         "events and their code) and `rooms/room_main.ini` (the room and what is in it).\n";
}

}  // namespace

std::string NewProjectTestCommand(const std::string& folder) {
  return "brixel-run --headless --fast --strict --steps " + std::to_string(kTestSteps) + " --input " + folder +
         "/tests/input.txt " + folder;
}

void WriteNewProject(const fs::path& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec) && (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec)))
    throw ProjectError(folder.string() + " exists and is not empty; choose a new folder");
  fs::path named = fs::absolute(folder, ec).lexically_normal();
  if (!named.has_filename()) named = named.parent_path();
  const std::string name = named.filename().string();
  fs::create_directories(folder, ec);
  if (ec) throw ProjectError(folder.string() + ": cannot make the folder: " + ec.message());

  WriteTextFile(folder / "game.ini", GameIni());
  const std::vector<uint8_t> png = data::EncodePng(Paddle());
  WriteTextFile(folder / "sprites" / "spr_paddle.png", std::string(png.begin(), png.end()));
  WriteTextFile(folder / "objects" / "obj_paddle.ini", kObjectIni);
  WriteTextFile(folder / "rooms" / "room_main.ini",
                "caption = " + Caption(name) +
                    "\n"
                    "width = 320\n"
                    "height = 240\n"
                    "\n"
                    "[instances]            # NAME = object, x, y\n"
                    "paddle = obj_paddle, 144, 200\n");
  WriteTextFile(folder / "tests" / "input.txt", kTestInput);
  WriteTextFile(folder / "tests" / "expected.txt", kTestExpected);
  WriteTextFile(folder / "README.md", ProjectReadme(name));
}

}  // namespace brixel::project

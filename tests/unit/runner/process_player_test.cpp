// The player's settings change what a run shows, sounds and reads, as
// processes: headless runs given the flags, checked on screenshots of the
// window (--window-size), on the captured mix (--audio-out) and on what the
// game printed of its keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/Support_Png.h"
#include "runner/process_shell.h"

namespace fs = std::filesystem;

namespace {

using brixel::testing::Result;
using brixel::testing::Shell;

class PlayerProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brixel_player_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const fs::path& name, const std::string& text) {
    fs::create_directories((dir_ / "game" / name).parent_path());
    std::ofstream(dir_ / "game" / name) << text;
  }
  // A room of 4 × 2 pixels: red on the left half, blue on the right (or
  // a larger room, red but for those two columns).
  void WritePictureGame(int width = 4, int height = 2) {
    Write("game.ini", "[game]\nroom_order = room0\n");
    Write("rooms/room0.ini", "width = " + std::to_string(width) + "\nheight = " + std::to_string(height) +
                                 "\n[instances]\na = obj_a, 0, 0\n");
    Write("objects/obj_a.ini",
          "[draw]\ncode = draw_clear(c_red); draw_set_color(c_blue); draw_rectangle(2, 0, 3, 1, false);\n");
  }
  // Plays the project headless with `flags`; the settings folder is empty.
  Result Play(const std::string& flags, int steps = 3) {
    return Shell("env XDG_CONFIG_HOME=" + (dir_ / "config").string() + " " + BRIXEL_RUN +
                 " --headless --fast --steps " + std::to_string(steps) + " " + flags + " " + (dir_ / "game").string());
  }
  std::optional<brixel::data::TBitmap32> Shot(const std::string& flags, int step = 2) {
    const fs::path png = dir_ / "shot.png";
    fs::remove(png);
    const Result played = Play(flags + " --screenshot " + std::to_string(step) + ":" + png.string());
    if (played.output.find("Drawing is off") != std::string::npos) return std::nullopt;
    EXPECT_EQ(played.status, 0) << played.output;
    std::ifstream in(png, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return brixel::data::DecodePng(bytes);
  }
  fs::path dir_;
};

// 0xRRGGBB of a pixel.
uint32_t Rgb(const brixel::data::TBitmap32& image, int x, int y) {
  const uint8_t* bgra = image.Pixel(x, y);
  return static_cast<uint32_t>(bgra[2]) << 16 | static_cast<uint32_t>(bgra[1]) << 8 | bgra[0];
}

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0;

// The 4 × 2 picture in an 18 × 5 window: fit scales it 2.5 times (10 × 5
// at x 4), integer twice (8 × 4 at 5, 0), stretch fills the window; the
// rest is black.
TEST_F(PlayerProcess, ScaleModesPlaceThePictureInABlackSurround) {
  WritePictureGame();
  const struct {
    const char* flags;
    std::vector<std::pair<std::pair<int, int>, uint32_t>> pixels;
  } cases[] = {
      {"--filter nearest", {{{3, 2}, kBlack}, {{4, 2}, kRed}, {{8, 4}, kRed}, {{9, 2}, kBlue}, {{13, 2}, kBlue},
                            {{14, 2}, kBlack}}},
      {"--scale fit --filter nearest", {{{3, 2}, kBlack}, {{4, 2}, kRed}, {{13, 2}, kBlue}, {{14, 2}, kBlack}}},
      {"--scale integer --filter nearest", {{{4, 2}, kBlack}, {{5, 2}, kRed}, {{12, 2}, kBlue}, {{13, 2}, kBlack},
                                            {{5, 4}, kBlack}, {{5, 3}, kRed}}},
      {"--integer-scale --filter nearest", {{{4, 2}, kBlack}, {{5, 2}, kRed}, {{12, 2}, kBlue}}},
      {"--scale stretch --filter nearest", {{{0, 0}, kRed}, {{8, 4}, kRed}, {{9, 4}, kBlue}, {{17, 4}, kBlue}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const auto image = Shot(std::string(c.flags) + " --window-size 18x5");
    if (!image) GTEST_SKIP() << "no OpenGL context can be made here";
    ASSERT_EQ(image->width, 18);
    ASSERT_EQ(image->height, 5);
    for (const auto& [at, colour] : c.pixels)
      EXPECT_EQ(Rgb(*image, at.first, at.second), colour) << "at " << at.first << "," << at.second;
  }
}

// Fitted 2.5 times: nearest keeps every pixel pure; sharp makes whole
// blocks and blends only where they meet; the picture tube darkens the
// edges of each row of game pixels against their middle.
TEST_F(PlayerProcess, FiltersChangeTheScaledPicture) {
  WritePictureGame();
  const auto blended = [](uint32_t rgb) { return rgb != kRed && rgb != kBlue; };
  const auto nearest = Shot("--filter nearest --window-size 18x5");
  if (!nearest) GTEST_SKIP() << "no OpenGL context can be made here";
  for (int x = 4; x < 14; ++x) EXPECT_FALSE(blended(Rgb(*nearest, x, 2))) << x;

  const auto sharp = Shot("--filter sharp --window-size 18x5");
  ASSERT_TRUE(sharp);
  EXPECT_EQ(Rgb(*sharp, 5, 2), kRed);
  EXPECT_EQ(Rgb(*sharp, 12, 2), kBlue);
  EXPECT_TRUE(blended(Rgb(*sharp, 8, 2)) || blended(Rgb(*sharp, 9, 2)))
      << std::hex << Rgb(*sharp, 8, 2) << " " << Rgb(*sharp, 9, 2);

  const auto tube = Shot("--filter crt --window-size 18x10");  // 4 × 2 at 4.5: rows of 4.5 pixels
  ASSERT_TRUE(tube);
  const auto red = [&](int y) { return (Rgb(*tube, 2, y) >> 16) & 0xFF; };
  EXPECT_LT(red(0), red(2)) << "a row's edge is darker than its middle";
  EXPECT_LT(red(4), red(2));
  EXPECT_EQ(Rgb(*tube, 2, 2) & 0xFFFF, 0u) << "still red";
  EXPECT_EQ(Rgb(*tube, 8, 2), 0xFF0000u) << "columns stay sharp";
  EXPECT_EQ(Rgb(*tube, 9, 2), 0x0000FFu);
}

// The loudest sample of a 16-bit WAV file as a share of full scale.
double Peak(const fs::path& wav) {
  std::ifstream in(wav, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id(bytes.data() + at, 4);
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<uint8_t>(bytes[at + 4 + static_cast<size_t>(i)]);
    if (id == "data") {
      int peak = 0;
      for (size_t s = at + 8; s + 1 < at + 8 + size && s + 1 < bytes.size(); s += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[s]) | static_cast<uint8_t>(bytes[s + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
      }
      return peak / 32767.0;
    }
    at += 8 + size + (size & 1);
  }
  return -1;
}

// A tone at half of full scale, played as an effect or as music.
TEST_F(PlayerProcess, VolumesScaleWhatIsHeard) {
  const fs::path clip = fs::path(BRIXEL_SOURCE_DIR) / "tests/games/sound/clips/tone_half.wav";
  const struct {
    const char* kind;
    const char* flags;
    double peak;
  } cases[] = {
      {"normal", "", 0.5},
      {"normal", "--volume effects=50", 0.25},
      {"normal", "--volume music=50", 0.5},
      {"music", "--volume music=50", 0.25},
      {"music", "--volume effects=10,music=100", 0.5},
      {"music", "--volume music=25", 0.125},
      {"normal", "--mute", 0},
      {"music", "--mute", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.flags);
    fs::remove_all(dir_ / "game");
    Write("game.ini", "[game]\nroom_order = room0\n");
    Write("rooms/room0.ini", "[instances]\na = obj_a, 0, 0\n");
    Write("objects/obj_a.ini", "[create]\ncode = sound_play(snd);\n");
    Write("sounds/snd.ini", "file = " + clip.string() + "\nkind = " + c.kind + "\n");
    const fs::path wav = dir_ / "mix.wav";
    const Result played = Play(std::string(c.flags) + " --audio-out " + wav.string(), 10);
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_NEAR(Peak(wav), c.peak, 0.01);
  }
}

// The game prints what it reads of A and Left in step 3 (held, and asked of
// the device directly) and which of its joysticks 1 and 2 exist; the script
// presses A (or the first button of a gamepad: the game's joystick 1 or 2,
// or a fifth one only the player's mappings read) in step 1.
TEST_F(PlayerProcess, RemapsAndPadMappingsChangeWhatTheGameReads) {
  Write("game.ini", "[game]\nroom_order = room0\n");
  Write("rooms/room0.ini", "[instances]\na = obj_a, 0, 0\n");
  Write("objects/obj_a.ini",
        "[step]\ncode = step_count += 1; if (step_count == 3) show_debug_message(\"A \" + "
        "string(keyboard_check(ord(\"A\"))) + \" left \" + string(keyboard_check(vk_left)) + \" direct \" + "
        "string(keyboard_check_direct(ord(\"A\"))) + string(keyboard_check_direct(vk_left)) + \" pads \" + "
        "string(joystick_exists(1)) + string(joystick_exists(2)));\n"
        "[create]\ncode = step_count = 0;\n");
  std::ofstream(dir_ / "keys.txt") << "1 key down A\n";
  for (const char* number : {"1", "2", "5"})
    std::ofstream(dir_ / ("pad" + std::string(number) + ".txt")) << "1 joystick " << number << " 32767 32767 1\n";
  const struct {
    const char* flags;
    const char* script;
    const char* printed;
  } cases[] = {
      {"", "keys.txt", "A 1 left 0 direct 10"},
      {"--map A=left", "keys.txt", "A 0 left 1 direct 01"},
      {"--map a=vk_left --map left=A", "keys.txt", "A 0 left 1 direct 01"},
      {"--map left=A", "keys.txt", "A 1 left 0 direct 10"},
      {"--map B=left", "keys.txt", "A 1 left 0 direct 10"},
      {"--map B=A", "keys.txt", "A 1 left 0 direct 10"},
      {"", "pad1.txt", "A 0 left 0 direct 00 pads 10"},
      {"--pad a=left", "pad1.txt", "A 0 left 1 direct 01 pads 10"},
      {"--pad b=left", "pad1.txt", "A 0 left 0 direct 00"},
      {"--pad a=left", "pad2.txt", "A 0 left 1 direct 01 pads 01"},
      {"--pad a=left", "pad5.txt", "A 0 left 1 direct 01 pads 00"},
      {"--pad a=left --map left=A", "pad5.txt", "A 0 left 1 direct 01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flags) + " " + c.script);
    const Result played = Play(std::string(c.flags) + " --input " + (dir_ / c.script).string(), 4);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find(c.printed), std::string::npos) << played.output;
  }
}

}  // namespace

namespace {

// The menu key opens the player menu in step 2 (its screenshot shows the
// menu over the game), and the script's form lines answer it: integer
// scaling shows in the next step. An item the menu does not have is a
// faulty script.
TEST_F(PlayerProcess, TheMenuDrivenByInputChangesASetting) {
  WritePictureGame();
  const std::string keys = "2 key down vk_control\n2 key down vk_shift\n2 key down M\n";
  std::ofstream(dir_ / "menu.txt") << keys << "2 form 3 integer\n2 form 4 nearest\n2 form 1\n";
  const auto menu = Shot("--input " + (dir_ / "menu.txt").string() + " --window-size 18x5");
  if (!menu) GTEST_SKIP() << "no OpenGL context can be made here";
  EXPECT_NE(Rgb(*menu, 5, 2), kRed) << "the menu covers the little picture";
  const auto image = Shot("--input " + (dir_ / "menu.txt").string() + " --window-size 18x5", 3);
  ASSERT_TRUE(image);
  EXPECT_EQ(Rgb(*image, 4, 2), kBlack) << "integer, not fit";
  EXPECT_EQ(Rgb(*image, 5, 2), kRed);
  EXPECT_EQ(Rgb(*image, 5, 4), kBlack);

  const struct {
    const char* script;
    const char* error;
  } wrong[] = {
      {"2 form 13\n", "menu.txt:4: form 13: the player menu has the items 1 to 12"},
      {"2 form 3 huge\n", "menu.txt:4: form 3: scale is fit, integer or stretch, not 'huge'"},
      {"2 form 5 loud\n", "menu.txt:4: form 5: music volume is 0 to 100, not 'loud'"},
  };
  for (const auto& c : wrong) {
    std::ofstream(dir_ / "menu.txt") << keys << c.script;
    const Result played = Play("--input " + (dir_ / "menu.txt").string(), 4);
    EXPECT_EQ(played.status, 2) << played.output;
    EXPECT_NE(played.output.find(c.error), std::string::npos) << played.output;
  }
  // Another key combination, given on the command line.
  std::ofstream(dir_ / "menu.txt") << "2 key down vk_alt\n2 key down vk_f11\n2 form 13\n";
  EXPECT_EQ(Play("--menu-key alt+f11 --input " + (dir_ / "menu.txt").string(), 4).status, 2);
}

}  // namespace

namespace {

// The frame rate shows in the top-left corner, over the game's picture.
TEST_F(PlayerProcess, TheFrameRateShowsWhenAsked) {
  WritePictureGame(64, 32);
  for (const bool shown : {false, true}) {
    const auto image = Shot(shown ? "--show-fps" : "");
    if (!image) GTEST_SKIP() << "no OpenGL context can be made here";
    EXPECT_EQ(Rgb(*image, 8, 8) != kRed, shown);
    EXPECT_EQ(Rgb(*image, 60, 28), kRed);
  }
}

// The game counts its steps and prints the count when it ends; its window
// loses the focus in step 2 and has it again in step 5.
TEST_F(PlayerProcess, LosingTheFocusPausesWhenAsked) {
  Write("game.ini", "[game]\nroom_order = room0\n");
  Write("rooms/room0.ini", "[instances]\na = obj_a, 0, 0\n");
  Write("objects/obj_a.ini",
        "[create]\ncode = count = 0;\n[step]\ncode = count += 1;\n"
        "[other 3]\ncode = show_debug_message(\"steps \" + string(count));\n");
  std::ofstream(dir_ / "focus.txt") << "2 focus lost\n5 focus gained\n";
  const struct {
    const char* flags;
    const char* printed;
  } cases[] = {
      {"", "steps 5"},
      {"--pause-on-focus-loss on", "steps 5"},
      {"--pause-on-focus-loss off", "steps 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const Result played = Play(std::string(c.flags) + " --input " + (dir_ / "focus.txt").string(), 8);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find(c.printed), std::string::npos) << played.output;
  }
}

}  // namespace

// Start-up services: temporary directory, secure mode, command line, the
// loading form's layout and the special keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "data/Option_Main.h"
#include "runner/Runner_Load.h"
#include "runner/Runner_Options.h"
#include "runner/Runner_TempDir.h"
#include "system/Secure_Mode.h"

using namespace brixel;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own under the system temp folder, named by test and
// process id. Whatever an earlier run with the same id left there is removed first.
fs::path Scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("brixel_startup_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Lets a test choose exactly which environment variables TempDirectory sees, without touching the
// process's real environment. The lambda holds its own copy of the map, so it outlives this call;
// a name not in the map gives nullopt.
runner::TempDirectory::EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

}  // namespace

TEST(TempDirectory, BaseComesFromTempdirTxtThenEnvironment) {
  fs::path root = Scratch("base");
  fs::create_directories(root / "exe");
  std::mt19937 random(1);
  runner::TempDirectory from_env;
  ASSERT_TRUE(from_env.Create(root / "exe", Env({{"TEMP", (root / "env").string()}}), random));
  EXPECT_EQ(fs::path(from_env.Path()).parent_path(), root / "env");
  EXPECT_EQ(fs::path(from_env.Path()).filename().string().rfind("kv_ttt_", 0), 0u);

  fs::create_directories(root / "chosen");
  // Only the first line of tempdir.txt counts, and its trailing "\r" is trimmed with the line end,
  // so the folder named is exactly root/chosen.
  std::ofstream(root / "exe" / "tempdir.txt") << (root / "chosen").string() << "\r\nignored\n";
  runner::TempDirectory from_file;
  ASSERT_TRUE(from_file.Create(root / "exe", Env({{"TEMP", (root / "env").string()}}), random));
  EXPECT_EQ(fs::path(from_file.Path()).parent_path(), root / "chosen");

  // Remove deletes the whole run directory, with nested files and folders, and leaves the chosen
  // base itself in place and empty.
  std::ofstream(from_file.Path() + "/inner.txt") << "x";
  fs::create_directories(from_file.Path() + "/sub/deeper");
  from_file.Remove();
  EXPECT_FALSE(fs::exists(root / "chosen" / fs::path(from_env.Path()).filename()));
  EXPECT_TRUE(fs::is_empty(root / "chosen"));
  from_env.Remove();
  fs::remove_all(root);
}

// The line is trimmed, and a folder that does not exist is not made: the
// environment's base is used instead.
TEST(TempDirectory, TempdirTxtNamesOnlyAFolderThatExists) {
  fs::path root = Scratch("tempdir_txt");
  fs::create_directories(root / "exe");
  fs::create_directories(root / "chosen");
  // The work folder is moved to root so that a blank or relative line, if it were taken as a
  // folder, would land under root; the checks after the loop look for such stray folders there.
  const fs::path cwd = fs::current_path();
  fs::current_path(root);
  // Spaces, tabs and "\r" around the path are trimmed. A line of only blanks, or a path whose
  // folders do not exist, falls back to TEMP, and the missing folders are not made.
  const struct {
    std::string line;
    fs::path base;
  } cases[] = {
      {"  " + (root / "chosen").string() + " \t\r\n", root / "chosen"},
      {"   \n", root / "env"},
      {(root / "missing" / "deeper").string() + "\n", root / "env"},
  };
  std::mt19937 random(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::ofstream(root / "exe" / "tempdir.txt") << c.line;
    runner::TempDirectory temp;
    ASSERT_TRUE(temp.Create(root / "exe", Env({{"TEMP", (root / "env").string()}}), random));
    EXPECT_EQ(fs::path(temp.Path()).parent_path(), c.base);
    temp.Remove();
  }
  EXPECT_FALSE(fs::exists(root / "missing"));
  EXPECT_FALSE(fs::exists(root / "   "));
  EXPECT_FALSE(fs::exists(root / "exe" / "   "));
  // Puts back the work folder, which the whole process shares, before the scratch tree is removed.
  fs::current_path(cwd);
  fs::remove_all(root);
}

// Each run directory names its owner; at start, those whose owner died on
// this host are removed, and nothing else.
TEST(TempDirectory, RemovesDirectoriesOfDeadRunsOnly) {
  fs::path root = Scratch("stale");
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  // A child that exits at once and is reaped gives a process id that no longer runs on this host,
  // to write into owner files as a dead owner.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  // A directory is removed only when it has all of these: a name of "kv_ttt_" and digits (99999
  // goes, while 123456, a leading zero, no digits or a suffix stay), an owner.pid file, a dead pid
  // and this host's name. A live owner (this test), another host or no owner file keeps it.
  const struct {
    const char* name;
    std::string owner;  // empty: no owner file
    bool removed;
  } cases[] = {
      {"kv_ttt_1", std::to_string(dead) + " " + host, true},
      {"kv_ttt_2", std::to_string(getpid()) + " " + host, false},
      {"kv_ttt_3", "", false},
      {"kv_ttt_4", std::to_string(dead) + " some-other-host", false},
      {"other_5", std::to_string(dead) + " " + host, false},
      // Only names a run gives its directory are ever removed.
      {"kv_ttt_99999", std::to_string(dead) + " " + host, true},
      {"kv_ttt_backup", std::to_string(dead) + " " + host, false},
      {"kv_ttt_123456", std::to_string(dead) + " " + host, false},
      {"kv_ttt_07", std::to_string(dead) + " " + host, false},
      {"kv_ttt_", std::to_string(dead) + " " + host, false},
      {"kv_ttt_1.old", std::to_string(dead) + " " + host, false},
  };
  for (const auto& c : cases) {
    fs::create_directories(root / c.name / "inner");
    // Owner files hold "pid host" on one line; an empty owner in the table means no file is
    // written at all.
    if (!c.owner.empty()) std::ofstream(root / c.name / "owner.pid") << c.owner << "\n";
  }
  // A link with a run's name leads elsewhere: neither it nor where it leads goes.
  fs::create_directories(root / "elsewhere" / "inner");
  std::ofstream(root / "elsewhere" / "owner.pid") << dead << " " << host << "\n";
  // The link's target has a dead owner from this host, and the link has a run's name, yet neither
  // the link nor the target may go.
  fs::create_directory_symlink(root / "elsewhere", root / "kv_ttt_8");
  std::mt19937 random(3);
  runner::TempDirectory temp;
  // The sweep of dead runs happens inside Create. With no tempdir.txt in root, the base comes from
  // TMPDIR, which is root itself.
  ASSERT_TRUE(temp.Create(root, Env({{"TMPDIR", root.string()}}), random));
  for (const auto& c : cases) EXPECT_EQ(fs::exists(root / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_symlink(root / "kv_ttt_8"));
  EXPECT_TRUE(fs::exists(root / "elsewhere" / "inner"));
  // The new run directory names its owner, with this process's id first in owner.pid.
  std::ifstream owner(temp.Path() + "/owner.pid");
  pid_t pid = 0;
  owner >> pid;
  EXPECT_EQ(pid, getpid());
  temp.Remove();
  fs::remove_all(root);
}

TEST(TempDirectory, UnusableBaseFallsBackAndNamesNeverRepeat) {
  fs::path root = Scratch("fallback");
  std::ofstream(root / "file") << "not a folder";
  // The first draw of this generator names a directory that already exists.
  std::mt19937 probe(9);
  // Seeding a second generator with the same seed repeats the first draw from 0..99999, so that
  // directory is made ahead of time and Create has to draw again.
  const int first = std::uniform_int_distribution<int>(0, 99999)(probe);
  fs::create_directories(root / ("kv_ttt_" + std::to_string(first)));
  std::mt19937 random(9);
  runner::TempDirectory temp;
  ASSERT_TRUE(temp.Create(root, Env({{"TMPDIR", root.string()}}), random));
  EXPECT_NE(fs::path(temp.Path()).filename(), "kv_ttt_" + std::to_string(first));

  runner::TempDirectory fallback;
  // TMPDIR names a path below a regular file, which cannot be a folder, so Create falls back to
  // /tmp. The generator carries on from the first Create.
  ASSERT_TRUE(fallback.Create(root, Env({{"TMPDIR", (root / "file" / "below").string()}}), random));
  EXPECT_EQ(fs::path(fallback.Path()).parent_path(), fs::path("/tmp"));
  fallback.Remove();
  temp.Remove();
  fs::remove_all(root);
}

TEST(SecureMode, PreferencesDecide) {
  fs::path root = Scratch("secure");
  struct Case {
    const char* text;
    bool secure;
  };
  // Secure only when [Preferences] sets Warning to 1 and BrixelRunning is not 0. Spaces around "="
  // are allowed. An empty file, another section, or BrixelRunning alone give false.
  const Case cases[] = {
      {"", false},
      {"[Preferences]\nWarning = 1\n", true},
      {"[Preferences]\nWarning=0\n", false},
      {"[Preferences]\nWarning = 1\nBrixelRunning = 0\n", false},
      {"[Preferences]\nWarning = 1\nBrixelRunning = 1\n", true},
      {"[Preferences]\nBrixelRunning = 1\n", false},
      {"[Other]\nWarning = 1\n", false},
  };
  for (const Case& c : cases) {
    std::ofstream(root / "preferences") << c.text;
    EXPECT_EQ(system::ReadSecureMode(root / "preferences"), c.secure) << c.text;
  }
  EXPECT_FALSE(system::ReadSecureMode(root / "missing"));
  // XDG_CONFIG_HOME, when set, wins over HOME; without it the path is
  // HOME/.config/brixel/preferences.
  EXPECT_EQ(system::PreferencesPath(Env({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}})),
            fs::path("/cfg/brixel/preferences"));
  EXPECT_EQ(system::PreferencesPath(Env({{"HOME", "/home/u"}})), fs::path("/home/u/.config/brixel/preferences"));
  fs::remove_all(root);
}

TEST(RunnerOptions, ParsesTheContract) {
  std::string error;
  // A screenshot value is split at its first colon only, so "20:b:c.png" is step 20 with the file
  // "b:c.png".
  auto options = runner::ParseRunnerOptions(
      {"--headless", "--steps", "300", "--fast", "--input", "in.txt", "--screenshot", "10:a.png", "--screenshot",
       "20:b:c.png", "--verbose", "--list-unsupported", "game.exe"},
      error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->headless && options->fast && options->verbose && options->list_unsupported);
  EXPECT_EQ(options->steps, 300);
  EXPECT_EQ(options->input, "in.txt");
  ASSERT_EQ(options->screenshots.size(), 2u);
  EXPECT_EQ(options->screenshots[1].step, 20);
  EXPECT_EQ(options->screenshots[1].file, "b:c.png");
  EXPECT_EQ(options->game, "game.exe");

  EXPECT_TRUE(options->player_settings.empty());
  EXPECT_FALSE(options->vsync) << "the game's own setting";
  EXPECT_EQ(options->workdir, "") << "the usual work folder";
  auto workdir = runner::ParseRunnerOptions({"--workdir", "saves", "game.exe"}, error);
  ASSERT_TRUE(workdir) << error;
  EXPECT_EQ(workdir->workdir, "saves");

  // After "--", every word goes to the game as it is, even ones that look like runner flags; the
  // "--fast" before it is still the runner's.
  auto with_arguments = runner::ParseRunnerOptions({"game.exe", "--fast", "--", "a", "--fast"}, error);
  ASSERT_TRUE(with_arguments) << error;
  EXPECT_EQ(with_arguments->game_arguments, (std::vector<std::string>{"a", "--fast"}));

  // --integer-scale becomes the player setting scale=integer, and --vsync takes exactly "on" or
  // "off".
  for (const auto& [flag, wanted] : {std::pair{"on", true}, std::pair{"off", false}}) {
    auto display = runner::ParseRunnerOptions({"--integer-scale", "--vsync", flag}, error);
    ASSERT_TRUE(display) << error;
    EXPECT_EQ(display->player_settings, (std::vector<runner::RSettingFlag>{{"scale", "integer"}}));
    EXPECT_EQ(display->vsync, wanted);
  }

  // Refused are: missing values, negative or non-numeric steps, a screenshot with no step, unknown
  // flags, a second game, a --vsync value other than on or off, and an empty work folder.
  const std::vector<std::vector<std::string>> bad = {
      {"--steps"}, {"--steps", "-3"}, {"--steps", "many"}, {"--screenshot", "x.png"}, {"--bogus"}, {"a", "b"},
      {"--vsync"}, {"--vsync", "yes"}, {"--workdir"}, {"--workdir", ""},
  };
  for (const auto& args : bad) EXPECT_FALSE(runner::ParseRunnerOptions(args, error)) << args[0];
}

TEST(LoadForm, LayoutFollowsTheSettings) {
  data::GameSettings settings;
  runner::TLoadForm form;
  // The default form is 332 by 92 and is centred: (1024-332)/2 = 346 and (768-92)/2 = 338.
  form.Setup(settings, /*debug=*/false, 1024, 768);
  EXPECT_EQ(form.Form(), (runner::Rect{346, 338, 332, 92}));
  EXPECT_EQ(form.EmptyBar(), (runner::Rect{24, 60, 284, 16}));
  EXPECT_TRUE(form.BarsVisible());
  EXPECT_FALSE(form.LabelVisible());
  EXPECT_EQ(form.Text(), "Loading");
  // The full bar is the empty bar's 284 pixels scaled by percent and rounded: 284*50/100 = 142.
  form.Progress(50, "Half");
  EXPECT_EQ(form.FullBar().width, 142);
  form.Progress(1, "Tiny");  // 2.84 rounds to 3
  EXPECT_EQ(form.FullBar().width, 3);

  data::GameSettings custom;
  custom.loading_image = data::TBitmap32(101, 50);
  custom.loading_image->Pixel(0, 49)[2] = 0xFF;  // bottom-left pixel is red
  custom.loading_image_transparent = true;
  custom.show_progress_bar = false;
  custom.back_image = data::TBitmap32(2, 2);
  runner::TLoadForm styled;
  styled.Setup(custom, /*debug=*/true, 1024, 768);
  // The 101 by 50 image sets the form's size, and centring truncates: (1024-101)/2 = 461.5 becomes
  // 461, and (768-50)/2 = 359.
  EXPECT_EQ(styled.Form(), (runner::Rect{461, 359, 101, 50}));
  // The colour key is taken from the bottom-left pixel, whose byte [2] is red, and the key holds
  // that red in its lowest byte.
  EXPECT_EQ(styled.ColourKey(), 0x0000FFu);
  EXPECT_FALSE(styled.BarsVisible());
  EXPECT_FALSE(styled.LabelVisible());
  EXPECT_FALSE(styled.BackImage());
  EXPECT_FALSE(custom.loading_image);  // taken over by the form
}

TEST(SpecialKeys, FirstEnabledMatchWins) {
  data::GameSettings s;
  // With default settings: 112 is game information, 27 ends the game, 115 toggles full screen, 116
  // and 117 save and load, and 120 takes a screenshot.
  EXPECT_EQ(data::MatchSpecialKey(s, 112), data::SpecialKey::kGameInformation);
  EXPECT_EQ(data::MatchSpecialKey(s, 27), data::SpecialKey::kEndGame);
  EXPECT_EQ(data::MatchSpecialKey(s, 115), data::SpecialKey::kToggleFullScreen);
  EXPECT_EQ(data::MatchSpecialKey(s, 116), data::SpecialKey::kSave);
  EXPECT_EQ(data::MatchSpecialKey(s, 117), data::SpecialKey::kLoad);
  EXPECT_EQ(data::MatchSpecialKey(s, 120), data::SpecialKey::kScreenshot);
  EXPECT_EQ(data::MatchSpecialKey(s, 65), data::SpecialKey::kNone);
  EXPECT_EQ(data::MatchSpecialKey(s, 13), data::SpecialKey::kNone) << "Enter alone";
  // Alt with Enter toggles full screen only while key_f4 is on, and holding Alt does not stop
  // Escape from ending the game.
  EXPECT_EQ(data::MatchSpecialKey(s, 13, /*alt_held=*/true), data::SpecialKey::kToggleFullScreen);
  EXPECT_EQ(data::MatchSpecialKey(s, 27, /*alt_held=*/true), data::SpecialKey::kEndGame);
  s.key_f4 = false;
  EXPECT_EQ(data::MatchSpecialKey(s, 13, /*alt_held=*/true), data::SpecialKey::kNone) << "as F4 is off";
  s.key_escape = false;
  // keys_f5_f6 turns off both 116 and 117 together.
  s.keys_f5_f6 = false;
  EXPECT_EQ(data::MatchSpecialKey(s, 27), data::SpecialKey::kNone);
  EXPECT_EQ(data::MatchSpecialKey(s, 117), data::SpecialKey::kNone);
  // Save file names are "_save", then the number, then ".sav".
  EXPECT_EQ(data::SaveFileName(77), "_save77.sav");
}

// The player's settings: their values, the command line, the files kept per
// game over the global defaults, and the controls they set up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "runner/Runner_Options.h"
#include "runner/Runner_PlayerControls.h"
#include "runner/Runner_PlayerSettings.h"

namespace brixel::runner {
namespace {

namespace fs = std::filesystem;

TEST(PlayerSettings, FlagsSetTheSettings) {
  std::string error;
  auto options = ParseRunnerOptions({"--scale", "stretch", "--filter", "crt", "--volume", "music=40,effects=75",
                                     "--mute", "--map", "W=up", "--map", "space=Z", "--pad", "a=space", "--pad",
                                     "leftx-=left", "--pause-on-focus-loss", "off", "--show-fps", "--menu-key",
                                     "shift+f11", "game.exe"},
                                    error);
  ASSERT_TRUE(options) << error;
  RPlayerSettings settings;
  // Each parsed flag is applied in order, and the ASSERT stops at the first flag that ApplySetting
  // rejects, printing that flag's error.
  for (const RSettingFlag& flag : options->player_settings) ASSERT_TRUE(ApplySetting(settings, flag.name, flag.value, error)) << error;
  EXPECT_EQ(settings.scale, PlayerScale::kStretch);
  EXPECT_EQ(settings.filter, PlayerFilter::kCrt);
  EXPECT_EQ(settings.music_volume, 40);
  EXPECT_EQ(settings.effects_volume, 75);
  EXPECT_TRUE(settings.mute);
  // music_volume is still 40 here, so the zero gain comes from mute alone.
  EXPECT_EQ(settings.MusicGain(), 0) << "mute silences both";
  // The map goes from the key pressed to the key the game sees: "W=up" gives {'W', 38} and
  // "space=Z" gives {32, 'Z'}. Letters are stored as their upper-case character codes.
  EXPECT_EQ(settings.key_map, (std::map<int32_t, int32_t>{{'W', 38}, {32, 'Z'}}));
  // Pad inputs are keyed by number: "a=space" becomes {0, 32} and "leftx-=left" becomes {15, 37}.
  EXPECT_EQ(settings.pad_map, (std::map<int32_t, int32_t>{{0, 32}, {15, 37}}));
  EXPECT_FALSE(settings.pause_on_focus_loss);
  EXPECT_TRUE(settings.show_fps);
  // "shift+f11" is read without regard to case; it sets shift and key 122 and leaves ctrl and alt
  // false.
  EXPECT_EQ(settings.menu_key, (RKeyCombination{.shift = true, .key = 122}));
  // The one argument that is not a flag is taken as the game.
  EXPECT_EQ(options->game, "game.exe");

  // --volume may name just one of the two volumes, and --window-size is not a player setting.
  auto one_volume = ParseRunnerOptions({"--volume", "effects=50", "--window-size", "640x360"}, error);
  ASSERT_TRUE(one_volume) << error;
  // The volume flag is kept as the single pair effects/50, under the name of the volume it sets,
  // and nothing is kept for the other volume.
  EXPECT_EQ(one_volume->player_settings, (std::vector<RSettingFlag>{{"effects", "50"}}));
  EXPECT_EQ(one_volume->window_size, (std::pair{640, 360}));
}

// Each case is parsed on its own and must fail. Its error is compared whole, so any change in a
// message's wording breaks this table. The bounds shown are 0 to 100 inclusive for volumes and 1
// to 8192 for each window side. A name close to a known one gets a "did you mean" hint (lfet,
// Spcae, strat, entr), while a name that is far off gets none (nokey_at_all, z).
TEST(PlayerSettings, WrongFlagsAreAWrongCommandLine) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--scale", "huge"}, "--scale: scale is fit, integer or stretch, not 'huge'"},
      {{"--scale"}, "--scale needs a value"},
      {{"--filter", "blur"}, "--filter: filter is nearest, sharp or crt, not 'blur'"},
      {{"--volume", "music=101"}, "--volume: music volume is 0 to 100, not '101'"},
      {{"--volume", "music=-1"}, "--volume: music volume is 0 to 100, not '-1'"},
      {{"--volume", "50"}, "--volume needs music=N,effects=N, not '50'"},
      {{"--volume", "music=5,"}, "--volume needs music=N,effects=N, not 'music=5,'"},
      {{"--volume", "speech=5"}, "--volume needs music=N,effects=N, not 'speech=5'"},
      {{"--map", "A"}, "--map: map needs KEY=KEY, not 'A'"},
      {{"--map", "A="}, "--map: map needs KEY=KEY, not 'A='"},
      {{"--map", "A=nokey_at_all"}, "--map: unknown key 'nokey_at_all'"},
      {{"--map", "A=256"}, "--map: unknown key '256'"},
      {{"--map", "lfet=A"}, "--map: unknown key 'lfet'; did you mean \"left\"?"},
      {{"--map", "A=Spcae"}, "--map: unknown key 'Spcae'; did you mean \"space\"?"},
      {{"--pad", "z"}, "--pad: pad needs BUTTON=KEY, not 'z'"},
      {{"--pad", "z=A"}, "--pad: unknown gamepad button 'z' (a button such as a, start, dpup, leftx-)"},
      {{"--pad", "strat=A"}, "--pad: unknown gamepad button 'strat' (a button such as a, start, dpup, leftx-); did "
                             "you mean \"start\"?"},
      {{"--pad", "a=entr"}, "--pad: unknown key 'entr'; did you mean \"enter\"?"},
      {{"--pause-on-focus-loss", "maybe"}, "--pause-on-focus-loss: pause_on_focus_loss is on or off, not 'maybe'"},
      {{"--menu-key", "ctrl+shift"}, "--menu-key: menu key is a key with any of ctrl+, shift+, alt+ before it, not "
                                     "'ctrl+shift'"},
      {{"--menu-key", "hyper+m"}, "--menu-key: menu key is a key with any of ctrl+, shift+, alt+ before it, not "
                                  "'hyper+m'"},
      {{"--window-size", "640"}, "--window-size needs WIDTHxHEIGHT (1-8192 each), not '640'"},
      {{"--window-size", "0x10"}, "--window-size needs WIDTHxHEIGHT (1-8192 each), not '0x10'"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so an error left over from an earlier case cannot pass the
    // comparison.
    std::string error;
    // Printing the flag tells which case failed.
    EXPECT_FALSE(ParseRunnerOptions(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

TEST(PlayerSettings, KeysAndCombinationsHaveNames) {
  // A single letter parses to its upper-case code, whatever case it is given in.
  EXPECT_EQ(ParseKey("a"), 'A');
  EXPECT_EQ(ParseKey("7"), '7');
  EXPECT_EQ(ParseKey("left"), 37);
  EXPECT_EQ(ParseKey("vk_left"), 37);
  EXPECT_EQ(ParseKey("F10"), 121);
  // A bare decimal number is taken as the key code itself, as "65" gives 65.
  EXPECT_EQ(ParseKey("65"), 65);
  // An empty name parses to nothing.
  EXPECT_FALSE(ParseKey(""));
  // KeyName's output parses back to the same code for each sample, so naming and parsing stay each
  // other's inverse.
  for (const int32_t key : {int32_t{'A'}, int32_t{'7'}, 37, 32, 121, 13})
    EXPECT_EQ(ParseKey(KeyName(key)), key) << KeyName(key);
  const RKeyCombination combination{.ctrl = true, .alt = true, .key = 'M'};
  EXPECT_EQ(ParseKeyCombination(KeyCombinationName(combination)), combination);
  // The default menu key is written as ctrl+shift+M.
  EXPECT_EQ(KeyCombinationName(RPlayerSettings{}.menu_key), "ctrl+shift+M");
}

// A file is read over what came before; a bad line is said and skipped.
TEST(PlayerSettings, TextRoundTripsAndSkipsBadLines) {
  // Every field is set away from its default value, so a round trip that dropped any one field
  // would show up as a mismatch.
  RPlayerSettings settings;
  settings.scale = PlayerScale::kInteger;
  settings.filter = PlayerFilter::kNearest;
  settings.music_volume = 0;
  settings.effects_volume = 35;
  settings.mute = true;
  settings.key_map = {{'W', 38}, {'S', 40}};
  settings.pad_map = {{7, 13}, {22, 40}};
  settings.pause_on_focus_loss = false;
  settings.show_fps = true;
  settings.menu_key = {.alt = true, .key = 121};
  std::vector<std::string> warnings;
  const auto warn = [&](const std::string& w) { warnings.push_back(w); };
  // Writing the settings as text and reading that text back gives equal settings, with no
  // warnings.
  EXPECT_EQ(SettingsFromText(SettingsText(settings), {}, warn), settings);
  EXPECT_TRUE(warnings.empty());

  const RPlayerSettings read = SettingsFromText(
      "# mine\r\n[player]\r\nscale = stretch\r\nfilter = glow\r\nvolume\r\nmusci = 5\r\n[keys]\r\nQ = R\r\n"
      "W = uup\r\n[other]\r\nx = 1\r\n[payer]\r\nmute = on\r\n",
      {}, warn);
  EXPECT_EQ(read.scale, PlayerScale::kStretch);
  EXPECT_EQ(read.filter, PlayerFilter::kSharp) << "the bad value leaves the default";
  // "W = uup" is dropped entirely rather than mapping W to anything, so only Q to R is left.
  EXPECT_EQ(read.key_map, (std::map<int32_t, int32_t>{{'Q', 'R'}}));
  EXPECT_EQ(warnings, (std::vector<std::string>{"line 4: filter is nearest, sharp or crt, not 'glow'",
                                                "line 5: a line that is not NAME = VALUE",
                                                "line 6: no setting is named 'musci'; did you mean \"music\"?",
                                                "line 9: unknown key 'uup'; did you mean \"up\"?",
                                                "line 11: a line in [other], which is none of [player], [keys] and [pad]",
                                                "line 13: a line in [payer], which is none of [player], [keys] and "
                                                "[pad]; did you mean \"player\"?"}));
}

// Gives each test process its own settings folder under the temp directory, emptied before and
// after each test.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("brixel-settings-" + std::to_string(getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // As brixel-run finds it from the environment.
  fs::path Folder() const {
    // SettingsFolder takes an environment lookup. Here only XDG_CONFIG_HOME answers, pointing at
    // folder_, and every other variable reads as unset.
    return SettingsFolder([this](const char* name) -> std::optional<std::string> {
      if (std::string(name) == "XDG_CONFIG_HOME") return folder_.string();
      return std::nullopt;
    });
  }
  fs::path folder_;
};

// What one run saves, the next run of the same game reads, over the
// defaults; another game sees only the defaults.
TEST_F(SettingsFiles, PersistPerGameOverTheDefaults) {
  const fs::path folder = Folder();
  EXPECT_EQ(folder, folder_ / "brixel");
  fs::create_directories(folder);
  // defaults.ini in the settings folder holds the global defaults that every game reads first.
  std::ofstream(folder / "defaults.ini") << "[player]\nfilter = crt\nmusic = 20\n";

  const CPlayerSettingsStore first_run(folder, 1234);
  // games/1234.ini does not exist yet, so Load gives the defaults file's values over the built-in
  // defaults; nullptr is passed for the warning callback.
  RPlayerSettings settings = first_run.Load(nullptr);
  EXPECT_EQ(settings.filter, PlayerFilter::kCrt);
  EXPECT_EQ(settings.music_volume, 20);
  settings.scale = PlayerScale::kInteger;
  settings.key_map[65] = 37;
  std::string reason;
  // Save writes games/<game>.ini and creates the games folder, which the test never made.
  ASSERT_TRUE(first_run.Save(settings, reason)) << reason;
  EXPECT_TRUE(fs::exists(folder / "games" / "1234.ini"));

  // A new store for the same game reads the saved file, and what it reads equals the saved
  // settings.
  EXPECT_EQ(CPlayerSettingsStore(folder, 1234).Load(nullptr), settings);
  const RPlayerSettings other = CPlayerSettingsStore(folder, 99).Load(nullptr);
  // Game 99 has no file of its own: its scale is the built-in kFit, while its filter still comes
  // from defaults.ini.
  EXPECT_EQ(other.scale, PlayerScale::kFit);
  EXPECT_EQ(other.filter, PlayerFilter::kCrt);

  // Nothing is kept without a folder (headless runs).
  const CPlayerSettingsStore none({}, 1234);
  // With an empty folder, Load gives the plain default settings and Save fails.
  EXPECT_FALSE(none.Keeps());
  EXPECT_EQ(none.Load(nullptr), RPlayerSettings{});
  EXPECT_FALSE(none.Save(settings, reason));
}

TEST_F(SettingsFiles, AnUnreadableFileIsSaidAndSkipped) {
  const fs::path folder = Folder();
  // A directory at the file's path cannot be read or written as a file, and this does not depend
  // on permissions.
  fs::create_directories(folder / "games" / "5.ini");  // a folder where the file should be
  std::vector<std::string> warnings;
  // Load falls back to the default settings and reports exactly one warning, which names the file.
  EXPECT_EQ(CPlayerSettingsStore(folder, 5).Load([&](const std::string& w) { warnings.push_back(w); }),
            RPlayerSettings{});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("5.ini"), std::string::npos) << warnings[0];
  std::string reason;
  EXPECT_FALSE(CPlayerSettingsStore(folder, 5).Save(RPlayerSettings{}, reason));
  // Save fails and leaves the directory in place.
  EXPECT_TRUE(fs::is_directory(folder / "games" / "5.ini")) << "never written over";
}

// A stub pad for the mappings.
class PadDevices final : public platform::InputDevices {
 public:
  void Poll(std::vector<platform::InputEvent>&) override {}
  bool KeyHeld(int32_t) override { return false; }
  bool NumLock() override { return false; }
  void SetNumLock(bool) override {}
  std::optional<platform::JoystickState> Joystick(int32_t number) override {
    return number == 1 ? pad : std::nullopt;
  }
  bool Interactive() const override { return false; }
  std::optional<platform::JoystickState> pad;
};

// Apply rewrites key events in place through key_map and appends key presses for the pad inputs
// that are held.
TEST(PlayerControls, RemapKeysAndPressKeysForThePad) {
  RPlayerSettings settings;
  settings.key_map = {{'W', 38}};
  settings.pad_map = {{0, 32}, {12, 40}, {15, 37}};  // a, dpdown, leftx-
  CPlayerControls controls(settings);
  PadDevices devices;
  using platform::InputEventKind;
  std::vector<platform::InputEvent> events = {{InputEventKind::kKeyDown, 'W'}, {InputEventKind::kKeyDown, 'X'},
                                              {InputEventKind::kCharacter, 'W'}};
  controls.Apply(events, devices);
  // The KeyDown of 'W' becomes 38 and 'X', which has no mapping, passes through. The character
  // event for 'W' is left alone, so typed text is not remapped.
  EXPECT_EQ(events, (std::vector<platform::InputEvent>{
                        {InputEventKind::kKeyDown, 38}, {InputEventKind::kKeyDown, 'X'}, {InputEventKind::kCharacter, 'W'}}));

  devices.pad = platform::JoystickState{};
  // Bit 0 is a, which maps to 32; pov 18000 reads as dpdown, which maps to 40; axis 0 at 0 reads
  // as leftx-, which maps to 37.
  devices.pad->buttons = 1;
  devices.pad->pov = 18000;
  devices.pad->axes[0] = 0;
  events.clear();
  controls.Apply(events, devices);
  EXPECT_EQ(events, (std::vector<platform::InputEvent>{
                        {InputEventKind::kKeyDown, 32}, {InputEventKind::kKeyDown, 40}, {InputEventKind::kKeyDown, 37}}));
  events.clear();
  // Apply remembers which pad inputs it reported as held, so a second call with the same state
  // adds nothing.
  controls.Apply(events, devices);
  EXPECT_TRUE(events.empty()) << "held, not pressed again";
  // Once the pad is gone, every key it held is released.
  devices.pad.reset();
  controls.Apply(events, devices);
  EXPECT_EQ(events, (std::vector<platform::InputEvent>{
                        {InputEventKind::kKeyUp, 32}, {InputEventKind::kKeyUp, 40}, {InputEventKind::kKeyUp, 37}}));
}

}  // namespace
}  // namespace brixel::runner

// The player's settings: how the picture is scaled and filtered, music and
// effects volume, key remaps and gamepad mappings, pausing when the window
// loses focus, the frame rate shown, and the key that opens the player menu.
//
// They are kept per game in $XDG_CONFIG_HOME/brixel/games/<game id>.ini, over
// global defaults in $XDG_CONFIG_HOME/brixel/defaults.ini, and each has a
// command-line flag of brixel-run that wins over both for the run (and is
// not written back). The files are plain "name = value" lines in a
// [player] section, remaps in [keys] ("PHYSICAL = GAME") and gamepad
// mappings in [pad] ("BUTTON = KEY"). A headless run reads no file, so that
// it plays the same on every machine, but honours the flags.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brixel::runner {

enum class PlayerScale { kFit, kInteger, kStretch };
enum class PlayerFilter { kNearest, kSharp, kCrt };

// A combination of modifier keys and one key, as the menu key is given.
struct RKeyCombination {
  bool ctrl = false, shift = false, alt = false;
  int32_t key = 0;  // a virtual-key code
  bool operator==(const RKeyCombination&) const = default;
};

// The gamepad's buttons and stick directions, by name (see kPadInputNames).
inline constexpr int32_t kPadInputCount = 23;
extern const char* const kPadInputNames[kPadInputCount];

struct RPlayerSettings {
  PlayerScale scale = PlayerScale::kFit;
  PlayerFilter filter = PlayerFilter::kSharp;
  int32_t music_volume = 100;    // percent, 0-100
  int32_t effects_volume = 100;  // percent, 0-100
  bool mute = false;
  // physical key → the key the game reads
  std::map<int32_t, int32_t> key_map;
  // gamepad input (index into kPadInputNames) → the key the game reads
  std::map<int32_t, int32_t> pad_map;
  bool pause_on_focus_loss = true;
  bool show_fps = false;
  RKeyCombination menu_key{.ctrl = true, .shift = true, .key = 'M'};
  bool operator==(const RPlayerSettings&) const = default;

  // The gain of music and of the other sounds, 0-1, mute included.
  double MusicGain() const { return mute ? 0 : music_volume / 100.0; }
  double EffectsGain() const { return mute ? 0 : effects_volume / 100.0; }
};

// One setting as the command line gives it: a name of the file's [player]
// section, or "map"/"pad" with their "A=B" value.
struct RSettingFlag {
  std::string name;
  std::string value;
  bool operator==(const RSettingFlag&) const = default;
};

// Applies one setting by its file name ("scale", "music", "map", ...); false
// with `error` saying what is wrong with the value. Used for the files and
// the command line alike.
bool ApplySetting(RPlayerSettings& settings, std::string_view name, std::string_view value, std::string& error);

// The text of values, as the files and the menu show them.
std::string ScaleName(PlayerScale scale);
std::string FilterName(PlayerFilter filter);
std::string KeyName(int32_t key);
std::string KeyCombinationName(const RKeyCombination& combination);
// A key as the command line and files give it: a letter, a digit, a name
// such as left, space, f10 (vk_left ... also), or a code 0-255.
std::optional<int32_t> ParseKey(std::string_view word);
std::optional<RKeyCombination> ParseKeyCombination(std::string_view text);
std::optional<int32_t> PadInputByName(std::string_view name);

// The settings' file text, and the settings a text gives over `base`;
// lines with faults are skipped and each said through `warn`.
std::string SettingsText(const RPlayerSettings& settings);
RPlayerSettings SettingsFromText(std::string_view text, RPlayerSettings base,
                                 const std::function<void(const std::string&)>& warn);

// Where the files live: $XDG_CONFIG_HOME/brixel (~/.config/brixel); empty
// when neither is set.
std::filesystem::path SettingsFolder(const std::function<std::optional<std::string>(const char*)>& env);

// The settings of one game, read from and written to its files.
class CPlayerSettingsStore {
 public:
  // An empty folder keeps nothing (headless runs).
  CPlayerSettingsStore(std::filesystem::path folder, int32_t game_id) : folder_(std::move(folder)), game_id_(game_id) {}

  bool Keeps() const { return !folder_.empty(); }
  std::filesystem::path DefaultsFile() const { return folder_ / "defaults.ini"; }
  std::filesystem::path GameFile() const { return folder_ / "games" / (std::to_string(game_id_) + ".ini"); }
  // The defaults, then the game's file over them.
  RPlayerSettings Load(const std::function<void(const std::string&)>& warn) const;
  // Writes the game's file (making its folders); false with `reason` set.
  bool Save(const RPlayerSettings& settings, std::string& reason) const;

 private:
  std::filesystem::path folder_;
  int32_t game_id_ = 0;
};

}  // namespace brixel::runner

// The player's settings, their names, values and files; see Runner_PlayerSettings.h.
#include "runner/Runner_PlayerSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "code/Code_Constant_Builtins.h"
#include "data/Text_Suggest.h"
#include "platform/Platform_ReadFile.h"
#include "platform/Platform_WriteFile.h"

namespace brixel::runner {

// The order of the gamepad's buttons is that of the joystick state's button
// bits (platform/sdl/Platform_Input_Sdl.cpp), then the pad and the sticks.
const char* const kPadInputNames[kPadInputCount] = {
    "a",      "b",      "x",      "y",      "leftshoulder", "rightshoulder", "back",    "start",
    "leftstick", "rightstick", "guide", "dpup", "dpdown",  "dpleft",        "dpright", "leftx-",
    "leftx+", "lefty-", "lefty+", "rightx-", "rightx+",     "righty-",       "righty+"};

namespace {

// Lowers each byte through an unsigned char cast, because std::tolower with a negative char value
// is undefined.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into the caller's text, so that text must outlive it. A trailing '\r'
// counts as whitespace, so lines ending in "\r\n" trim like those ending in "\n".
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Takes four spellings each way, in any case, so "Yes" and "ON" both give true; any other word,
// the empty one included, gives no value.
std::optional<bool> OnOff(std::string_view value) {
  const std::string v = Lower(value);
  if (v == "on" || v == "true" || v == "1" || v == "yes") return true;
  if (v == "off" || v == "false" || v == "0" || v == "no") return false;
  return std::nullopt;
}

// The whole text must be a number from 0 to 100. "50%" stops the parse at '%' and is refused. "-5"
// parses but fails the range check. An empty text, a leading space and a value too large for
// int32_t all leave fault set.
std::optional<int32_t> Percent(std::string_view value) {
  int32_t n = 0;
  const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (fault != std::errc() || end != value.data() + value.size() || n < 0 || n > 100) return std::nullopt;
  return n;
}

// "A=B" split at its first '=' (the key names hold none).
std::optional<std::pair<std::string_view, std::string_view>> Pair(std::string_view value) {
  // Only the first '=' splits, so "a==b" gives "a" and "=b". Either side may come back empty, and
  // callers check for that.
  const size_t equals = value.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return std::pair{Trim(value.substr(0, equals)), Trim(value.substr(equals + 1))};
}

// Returns false so that callers can set the message and fail in one `return`.
bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

// The names of the [player] section, in the order of the file.
const std::vector<std::string>& SettingNames() {
  // Used only for did-you-mean suggestions; map and pad are not listed because their lines live in
  // [keys] and [pad].
  static const std::vector<std::string> names = {"scale", "filter", "music", "effects", "mute",
                                                 "pause_on_focus_loss", "show_fps", "menu_key"};
  return names;
}

// The key names a player writes: the key constants without their vk_.
const std::vector<std::string>& KeyWords() {
  // Built once, on first use, from every builtin constant named vk_..., with the prefix dropped;
  // "vk_left" becomes "left".
  static const std::vector<std::string> words = [] {
    std::vector<std::string> names;
    for (const code::BuiltinConstant& constant : code::BuiltinConstants()) {
      const std::string_view name = constant.name;
      if (name.starts_with("vk_")) names.emplace_back(name.substr(3));
    }
    return names;
  }();
  return words;
}

std::string UnknownKey(std::string_view word) {
  // The word is lowered before it is compared with the suggestions, but the message quotes it as
  // given.
  return "unknown key '" + std::string(word) + "'" + data::DidYouMean(Lower(word), KeyWords());
}

}  // namespace

std::optional<int32_t> ParseKey(std::string_view word) {
  if (word.empty()) return std::nullopt;
  // A single digit is its own character code, so "5" gives 53 ('5').
  if (word.size() == 1 && std::isdigit(static_cast<unsigned char>(word[0]))) return word[0];
  // Tried first as written, so a full name such as vk_left works; then "vk_" is put before the
  // lowered word, so "Left" looks up vk_left.
  if (auto code = code::KeyCodeByName(word)) return code;
  return code::KeyCodeByName("vk_" + Lower(word));
}

std::string KeyName(int32_t key) {
  // Letters and digits come out as one character; any other key gives the name of the first vk_
  // constant with its value. Codes 0 and 1 are never named that way and fall through to the
  // decimal text.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  for (const code::BuiltinConstant& constant : code::BuiltinConstants()) {
    const std::string_view name = constant.name;
    if (name.starts_with("vk_") && constant.value == key && key > 1) return std::string(name.substr(3));
  }
  return std::to_string(key);
}

std::optional<RKeyCombination> ParseKeyCombination(std::string_view text) {
  RKeyCombination combination;
  // Each turn peels one modifier off the front. For "ctrl+shift+m" the loop reads "ctrl", then
  // "shift", then leaves "m" for ParseKey. For "ctrl++", the search from index 1 keeps the final
  // "+" as the key, not as an empty modifier.
  while (true) {
    const size_t plus = text.find('+', 1);  // a lone "+" is no key name: split after the first letter
    if (plus == std::string_view::npos) break;
    const std::string modifier = Lower(Trim(text.substr(0, plus)));
    // A repeated modifier only sets its flag again. Any other word before a '+' refuses the whole
    // text.
    if (modifier == "ctrl" || modifier == "control") combination.ctrl = true;
    else if (modifier == "shift") combination.shift = true;
    else if (modifier == "alt") combination.alt = true;
    else return std::nullopt;
    text.remove_prefix(plus + 1);
  }
  const std::optional<int32_t> key = ParseKey(Trim(text));
  // The modifiers alone, or "no key" and "any key", make no combination.
  if (!key || *key <= 1 || *key == 16 || *key == 17 || *key == 18) return std::nullopt;
  combination.key = *key;
  return combination;
}

// Modifiers are written in a fixed order, ctrl then shift then alt, whatever order they were typed
// in.
std::string KeyCombinationName(const RKeyCombination& combination) {
  std::string text;
  if (combination.ctrl) text += "ctrl+";
  if (combination.shift) text += "shift+";
  if (combination.alt) text += "alt+";
  return text + KeyName(combination.key);
}

// The match ignores case, and the index it gives is the key used in pad_map and the row of
// kPadInputNames.
std::optional<int32_t> PadInputByName(std::string_view name) {
  const std::string lower = Lower(name);
  for (int32_t i = 0; i < kPadInputCount; ++i)
    if (lower == kPadInputNames[i]) return i;
  return std::nullopt;
}

std::string ScaleName(PlayerScale scale) {
  switch (scale) {
    case PlayerScale::kFit: return "fit";
    case PlayerScale::kInteger: return "integer";
    case PlayerScale::kStretch: return "stretch";
  }
  // Reached only by a value outside the enum, which then reads as the default.
  return "fit";
}

std::string FilterName(PlayerFilter filter) {
  switch (filter) {
    case PlayerFilter::kNearest: return "nearest";
    case PlayerFilter::kSharp: return "sharp";
    case PlayerFilter::kCrt: return "crt";
  }
  return "sharp";
}

bool ApplySetting(RPlayerSettings& s, std::string_view name, std::string_view value, std::string& error) {
  // The value is trimmed and lowered once for the word checks, but every error quotes the raw
  // value.
  const std::string v = Lower(Trim(value));
  if (name == "scale") {
    if (v == "fit") s.scale = PlayerScale::kFit;
    else if (v == "integer") s.scale = PlayerScale::kInteger;
    else if (v == "stretch") s.scale = PlayerScale::kStretch;
    else return Fail(error, "scale is fit, integer or stretch, not '" + std::string(value) + "'");
    return true;
  }
  if (name == "filter") {
    if (v == "nearest") s.filter = PlayerFilter::kNearest;
    else if (v == "sharp") s.filter = PlayerFilter::kSharp;
    else if (v == "crt") s.filter = PlayerFilter::kCrt;
    else return Fail(error, "filter is nearest, sharp or crt, not '" + std::string(value) + "'");
    return true;
  }
  if (name == "music" || name == "effects") {
    const std::optional<int32_t> percent = Percent(v);
    if (!percent) return Fail(error, std::string(name) + " volume is 0 to 100, not '" + std::string(value) + "'");
    (name == "music" ? s.music_volume : s.effects_volume) = *percent;
    return true;
  }
  if (name == "mute" || name == "pause_on_focus_loss" || name == "show_fps") {
    const std::optional<bool> on = OnOff(v);
    if (!on) return Fail(error, std::string(name) + " is on or off, not '" + std::string(value) + "'");
    (name == "mute" ? s.mute : name == "show_fps" ? s.show_fps : s.pause_on_focus_loss) = *on;
    return true;
  }
  if (name == "menu_key") {
    // Trimmed but not lowered here, because ParseKeyCombination lowers the modifiers itself and
    // ParseKey tries the word as written first.
    const std::optional<RKeyCombination> combination = ParseKeyCombination(Trim(value));
    if (!combination)
      return Fail(error,
                  "menu key is a key with any of ctrl+, shift+, alt+ before it, not '" + std::string(value) + "'");
    s.menu_key = *combination;
    return true;
  }
  if (name == "map" || name == "pad") {
    const auto pair = Pair(value);
    if (!pair || pair->first.empty() || pair->second.empty())
      return Fail(error, std::string(name) + (name == "map" ? " needs KEY=KEY" : " needs BUTTON=KEY") + ", not '" +
                             std::string(value) + "'");
    // For map, the physical key is checked first, so when both sides are unknown only the left one
    // is reported.
    const std::optional<int32_t> game_key = ParseKey(pair->second);
    if (name == "map") {
      const std::optional<int32_t> physical = ParseKey(pair->first);
      if (!physical) return Fail(error, UnknownKey(pair->first));
      if (!game_key) return Fail(error, UnknownKey(pair->second));
      // operator[] means a later line for the same physical key replaces the earlier one.
      s.key_map[*physical] = *game_key;
    } else {
      const std::optional<int32_t> input = PadInputByName(pair->first);
      if (!input)
        return Fail(error, "unknown gamepad button '" + std::string(pair->first) + "' (a button such as a, start, " +
                               "dpup, leftx-)" +
                               data::DidYouMean(Lower(pair->first), std::vector<std::string>(std::begin(kPadInputNames),
                                                                               std::end(kPadInputNames))));
      if (!game_key) return Fail(error, UnknownKey(pair->second));
      s.pad_map[*input] = *game_key;
    }
    return true;
  }
  // Suggestions come only from the [player] names.
  return Fail(error, "no setting is named '" + std::string(name) + "'" + data::DidYouMean(name, SettingNames()));
}

std::string SettingsText(const RPlayerSettings& s) {
  const auto on_off = [](bool on) { return on ? "on" : "off"; };
  // Sections are written in the order that SettingsFromText reads, and the maps come out in
  // ascending key order. The written text is therefore stable for equal settings.
  std::string text = "[player]\n";
  text += "scale = " + ScaleName(s.scale) + "\n";
  text += "filter = " + FilterName(s.filter) + "\n";
  text += "music = " + std::to_string(s.music_volume) + "\n";
  text += "effects = " + std::to_string(s.effects_volume) + "\n";
  text += std::string("mute = ") + on_off(s.mute) + "\n";
  text += std::string("pause_on_focus_loss = ") + on_off(s.pause_on_focus_loss) + "\n";
  text += std::string("show_fps = ") + on_off(s.show_fps) + "\n";
  text += "menu_key = " + KeyCombinationName(s.menu_key) + "\n";
  text += "\n[keys]\n";
  for (const auto& [physical, game] : s.key_map) text += KeyName(physical) + " = " + KeyName(game) + "\n";
  text += "\n[pad]\n";
  for (const auto& [input, game] : s.pad_map)
    text += std::string(kPadInputNames[input]) + " = " + KeyName(game) + "\n";
  return text;
}

RPlayerSettings SettingsFromText(std::string_view text, RPlayerSettings base,
                                 const std::function<void(const std::string&)>& warn) {
  std::string section;
  int line_number = 0;
  // Each turn cuts one line off the front; the last line needs no '\n'.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    // Blank lines and lines starting with '#' or ';' are skipped but still counted, so warnings
    // give the line's number in the file.
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Section names are trimmed and lowered, so "[ Keys ]" opens the keys section.
    if (line.front() == '[' && line.back() == ']') {
      section = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    std::string error;
    // Lines in [keys] and [pad] are passed whole as the value of "map" or "pad", and ApplySetting
    // splits them at '=' again.
    const auto pair = Pair(line);
    bool ok = false;
    if (!pair) error = "a line that is not NAME = VALUE";
    else if (section == "player") ok = ApplySetting(base, Lower(pair->first), pair->second, error);
    else if (section == "keys") ok = ApplySetting(base, "map", line, error);
    else if (section == "pad") ok = ApplySetting(base, "pad", line, error);
    else if (section.empty())
      error = "a line outside [player], [keys] and [pad]";
    else
      error = "a line in [" + section + "], which is none of [player], [keys] and [pad]" +
              data::DidYouMean(section, {"player", "keys", "pad"});
    // A faulty line changes nothing, and parsing goes on, so one bad line does not cost the rest
    // of the file.
    if (!ok && warn) warn("line " + std::to_string(line_number) + ": " + error);
  }
  return base;
}

std::filesystem::path SettingsFolder(const std::function<std::optional<std::string>(const char*)>& env) {
  // A set but empty XDG_CONFIG_HOME counts as unset, and HOME is tried next.
  if (auto config = env("XDG_CONFIG_HOME"); config && !config->empty()) return std::filesystem::path(*config) / "brixel";
  if (auto home = env("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".config" / "brixel";
  // An empty path makes a store whose Keeps() is false.
  return {};
}

RPlayerSettings CPlayerSettingsStore::Load(const std::function<void(const std::string&)>& warn) const {
  RPlayerSettings settings;
  // Without a folder, the defaults of RPlayerSettings are returned and no file is read.
  if (!Keeps()) return settings;
  // The defaults file is read first, then the game file over it, so the game file's lines win and
  // it only needs to name what differs.
  for (const std::filesystem::path& file : {DefaultsFile(), GameFile()}) {
    std::error_code ec;
    // A missing file is skipped without a warning; an error while checking also reads as missing.
    if (!std::filesystem::exists(file, ec)) continue;
    std::string reason;
    const auto bytes = platform::ReadRegularFile(file, reason, uint64_t{1} << 20);
    // An unreadable file is reported and skipped, keeping whatever the earlier file gave.
    if (!bytes) {
      if (warn) warn(file.string() + ": " + reason);
      continue;
    }
    // Each warning is prefixed with the file's path, so the warnings of the two files can be told
    // apart.
    settings = SettingsFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                settings, [&](const std::string& why) {
                                  if (warn) warn(file.string() + ": " + why);
                                });
  }
  return settings;
}

bool CPlayerSettingsStore::Save(const RPlayerSettings& settings, std::string& reason) const {
  // Only the game's file is ever written; the defaults file is only read.
  if (!Keeps()) return Fail(reason, "no folder for settings");
  std::error_code ec;
  // Makes the games folder, and any folder above it, before writing.
  std::filesystem::create_directories(GameFile().parent_path(), ec);
  if (ec) return Fail(reason, GameFile().parent_path().string() + ": " + ec.message());
  return platform::ReplaceFile(GameFile(), SettingsText(settings), reason);
}

}  // namespace brixel::runner

// Parsing brixel-run's command line; see Runner_Options.h.
#include "runner/Runner_Options.h"

#include <charconv>

#include "data/Text_Suggest.h"
#include "runner/Runner_Version.h"

namespace brixel::runner {

// Besides the --help text, ParseRunnerOptions takes its did-you-mean suggestions for an unknown
// option from the options listed here, so any option the parser accepts should also be listed
// here. The documentation line is appended when the string is built.
const std::string kRunnerUsage =
    "Usage: brixel-run [options] [GAME] [-- ARGUMENTS]\n"
    "\n"
    "Plays GAME (a game file or a project folder, packed in memory), or the\n"
    "game appended to this executable when none is given. The ARGUMENTS after\n"
    "-- are the game's own.\n"
    "\n"
    "  --headless             no window and no sound; dialogs write to standard\n"
    "                         error and take their default answer\n"
    "  --steps N              end the game after N steps\n"
    "  --fast                 do not wait between steps\n"
    "  --input FILE           scripted input, by step\n"
    "  --screenshot STEP:FILE\n"
    "                         save the frame drawn in STEP as a PNG file\n"
    "  --scale fit|integer|stretch\n"
    "                         how the picture fills the window: as large as fits\n"
    "                         keeping its shape (default), the largest whole\n"
    "                         multiple of its size, or the whole window\n"
    "  --integer-scale        the same as --scale integer\n"
    "  --filter nearest|sharp|crt\n"
    "                         how the scaled picture is smoothed: not at all,\n"
    "                         sharp pixels with soft edges (default), or a\n"
    "                         picture tube's scan lines\n"
    "  --volume music=N,effects=N\n"
    "                         music and effects volume in percent (0-100); one\n"
    "                         may be left out\n"
    "  --mute                 play no sound\n"
    "  --map KEY=KEY          the first key, pressed, acts as the second for the\n"
    "                         game (a letter, digit, left, space, f1, or code);\n"
    "                         repeatable\n"
    "  --pad BUTTON=KEY       a gamepad button (a, b, x, y, start, back,\n"
    "                         leftshoulder, dpup, leftx-, lefty+, ...) acts as\n"
    "                         the key; repeatable\n"
    "  --pause-on-focus-loss on|off\n"
    "                         hold the game while its window is not in front\n"
    "                         (default on)\n"
    "  --show-fps             show the frame rate in a corner\n"
    "  --menu-key KEYS        the keys that open the player menu (default\n"
    "                         ctrl+shift+m); see docs/player-menu.md\n"
    "  --window-size WxH      the window's client area, whatever the game asks;\n"
    "                         --screenshot then saves the window as shown\n"
    "  --vsync on|off         wait for the display's refresh or not (default: as\n"
    "                         the game asks)\n"
    "  --audio-out FILE.wav   write the whole sound mix of the run to a WAV file,\n"
    "                         one step of game time per step (nothing is heard).\n"
    "                         An output that is the game, a file in the project\n"
    "                         folder or the input script is refused.\n"
    "  --workdir DIR          the folder the game works in and writes its files\n"
    "                         to (default: the game file's folder when it may\n"
    "                         write there; see \"Where a game's files go\" in\n"
    "                         docs/playing.md)\n"
    "  --step-times FILE      write when each step's frame was shown, in\n"
    "                         microseconds from the first, one line a step\n"
    "  --watch FOLDER         play the project FOLDER, and pack it again and\n"
    "                         restart the game whenever one of its files changes;\n"
    "                         while it does not compile its errors are shown\n"
    "                         (see docs/watch-and-debug.md)\n"
    "  --debug                play in debug mode (as when the game's settings ask\n"
    "                         for it): F12 shows the debug overlay, Pause holds\n"
    "                         the game; headless, Pause writes the debug view\n"
    "  --verbose              write the loading progress and the sound libraries'\n"
    "                         own messages to standard error\n"
    "  --strict               exit with status 3 when game code reported any error\n"
    "  --list-unsupported     list the built-in functions that do nothing yet\n"
    "  --function-reference [NAME]\n"
    "                         print the reference of every built-in function\n"
    "                         (docs/functions.md) as Markdown; with NAME only\n"
    "                         the entry of that function, action, variable or\n"
    "                         constant\n"
    "  --action-reference     print the reference of every action, with the\n"
    "                         kinds, meanings and codes of their arguments\n"
    "                         (docs/actions.md) as Markdown\n"
    "  --variable-reference   print the reference of the built-in variables\n"
    "                         (docs/variables.md) as Markdown\n"
    "  --constant-reference   print the reference of the built-in constants\n"
    "                         (docs/constants.md) as Markdown\n"
    "  --function-status      print which built-in functions work, by family\n"
    "                         (docs/function-status.md) as Markdown\n"
    "  --version              print the version (and the commit it was built from)\n"
    "  --help                 show this text\n"
    "\n"
    "Exit status: 0 the game ended normally; 1 it could not be loaded or\n"
    "started; 2 a wrong command line or input script; 3 the game ended through\n"
    "an error of its code (or, with --strict, reported one); 4 a requested\n"
    "screenshot, the --audio-out or the --step-times file was not written whole.\n"
    "\n" +
    DocumentationLine();

const char* const kRunnerHint = "Try 'brixel-run --help' for the command line.\n";

namespace {

// Accepts only a whole string of decimal digits, with no sign, space or '+'. from_chars must
// succeed and consume every character, and the result must not be negative. So "12" gives 12,
// while "12a", "", "-3" and a number beyond int64_t all return false.
bool ParseCount(const std::string& text, int64_t& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && out >= 0;
}

// Splits at the first 'x' and needs two counts from 1 to 8192. "640x480" gives (640, 480), while
// "640X480", "0x480" and "640x" give nothing. The 8192 cap keeps both values within int before the
// casts.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  const size_t x = text.find('x');
  int64_t w = 0, h = 0;
  if (x == std::string::npos || !ParseCount(text.substr(0, x), w) || !ParseCount(text.substr(x + 1), h) || w < 1 ||
      h < 1 || w > 8192 || h > 8192)
    return std::nullopt;
  return std::pair{static_cast<int>(w), static_cast<int>(h)};
}

// The settings file's name of a flag that takes a value.
std::optional<std::string> SettingOfFlag(const std::string& flag) {
  // Lists only the flags that take a value and pass it straight to a setting. --mute, --show-fps
  // and --integer-scale name their setting without a value and are handled in the parser itself.
  static const std::pair<const char*, const char*> kFlags[] = {
      {"--scale", "scale"}, {"--filter", "filter"}, {"--volume", "volume"}, {"--map", "map"},
      {"--pad", "pad"},     {"--pause-on-focus-loss", "pause_on_focus_loss"}, {"--menu-key", "menu_key"}};
  for (const auto& [option, name] : kFlags)
    if (flag == option) return name;
  return std::nullopt;
}

// Checks the value now, so that a wrong one is a wrong command line.
bool AddSettingFlags(RunnerOptions& options, const std::string& name, const std::string& flag,
                     const std::string& value, std::string& error) {
  // Every part is gathered here first and then tried on a throwaway settings object, so a value
  // that fails in any part adds nothing to the options.
  std::vector<RSettingFlag> flags;
  if (name == "volume") {
    // music=N,effects=N, either part alone
    size_t start = 0;
    // The bound is <=, so a trailing comma or an empty value still yields one empty part, which
    // has no '=' and is refused. For "music=50,effects=30", the first comma is at 8, giving
    // "music=50" and start 9. No comma follows, so the end gives "effects=30", and start 20 ends
    // the loop.
    while (start <= value.size()) {
      // find gives npos when no comma is left; min turns that into the end of the value.
      const size_t comma = std::min(value.find(',', start), value.size());
      const std::string part = value.substr(start, comma - start);
      const size_t equals = part.find('=');
      const std::string which = part.substr(0, equals);
      if (equals == std::string::npos || (which != "music" && which != "effects")) {
        error = "--volume needs music=N,effects=N, not '" + value + "'";
        return false;
      }
      // The number after '=' is not checked here; ApplySetting below refuses a bad one. A part
      // given twice is kept twice, in order.
      flags.push_back({which, part.substr(equals + 1)});
      start = comma + 1;
    }
  } else {
    flags.push_back({name, value});
  }
  RPlayerSettings scratch;
  for (const RSettingFlag& f : flags) {
    std::string why;
    // The error names the command-line flag, such as --volume, rather than the setting.
    if (!ApplySetting(scratch, f.name, f.value, why)) {
      error = flag + ": " + why;
      return false;
    }
  }
  // Appended after any earlier flags, so player_settings keeps the order of the command line.
  options.player_settings.insert(options.player_settings.end(), flags.begin(), flags.end());
  return true;
}

}  // namespace

// Walks the arguments once, left to right. An option that takes a value consumes the next argument
// through value(), which moves i past it so the loop does not read it again. value() takes the
// next argument whatever it looks like, so "--input --fast" reads "--fast" as the input file. The
// first failure returns at once, with error set.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string& error) {
  RunnerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* {
      if (i + 1 < args.size()) return &args[++i];
      error = a + " needs a value";
      return nullptr;
    };
    // Everything after "--" goes to the game unread, even arguments that look like runner options.
    if (a == "--") {
      options.game_arguments.insert(options.game_arguments.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                    args.end());
      break;
    }
    // --help and --version only set flags and parsing goes on, so a later bad argument still makes
    // the command line wrong.
    if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--fast") {
      options.fast = true;
    } else if (a == "--verbose") {
      options.verbose = true;
    } else if (a == "--strict") {
      options.strict = true;
    } else if (a == "--list-unsupported") {
      options.list_unsupported = true;
    } else if (a == "--function-reference") {
      options.function_reference = true;
      // The NAME is optional: the next argument is taken as the name only when it does not start
      // with '-', so a name can never begin with a dash.
      if (i + 1 < args.size() && !args[i + 1].starts_with("-")) options.function_name = args[++i];
    } else if (a == "--action-reference") {
      options.action_reference = true;
    } else if (a == "--variable-reference") {
      options.variable_reference = true;
    } else if (a == "--constant-reference") {
      options.constant_reference = true;
    } else if (a == "--function-status") {
      options.function_status = true;
    } else if (a == "--integer-scale") {
      // These fixed values need no checking, unlike the ones AddSettingFlags validates.
      options.player_settings.push_back({"scale", "integer"});
    } else if (a == "--mute") {
      options.player_settings.push_back({"mute", "on"});
    } else if (a == "--show-fps") {
      options.player_settings.push_back({"show_fps", "on"});
    } else if (auto setting = SettingOfFlag(a)) {
      const std::string* v = value();
      if (!v || !AddSettingFlags(options, *setting, a, *v, error)) return std::nullopt;
    } else if (a == "--window-size") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      const auto size = ParseSize(*v);
      if (!size) {
        error = "--window-size needs WIDTHxHEIGHT (1-8192 each), not '" + *v + "'";
        return std::nullopt;
      }
      options.window_size = size;
    } else if (a == "--debug") {
      options.debug = true;
    } else if (a == "--vsync") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (*v != "on" && *v != "off") {
        error = "--vsync needs on or off, not '" + *v + "'";
        return std::nullopt;
      }
      options.vsync = *v == "on";
    } else if (a == "--steps") {
      const std::string* v = value();
      int64_t n = 0;
      if (!v) return std::nullopt;
      // ParseCount refuses only negatives and non-numbers, so --steps 0 is accepted.
      if (!ParseCount(*v, n)) {
        error = "--steps needs a whole number of steps, not '" + *v + "'";
        return std::nullopt;
      }
      options.steps = n;
    } else if (a == "--audio-out") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      // The file is not checked here; an empty value leaves audio_out empty, as if the option were
      // not given.
      options.audio_out = *v;
    } else if (a == "--step-times") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--step-times needs a file";
        return std::nullopt;
      }
      options.step_times = *v;
    } else if (a == "--workdir") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--workdir needs a folder";
        return std::nullopt;
      }
      options.workdir = *v;
    } else if (a == "--watch") {
      // --watch reads its folder directly rather than through value(). A missing or empty folder,
      // or one starting with '-', is refused, so "--watch --debug" does not take --debug as the
      // folder.
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1][0] == '-') {
        error = "--watch needs a project folder";
        return std::nullopt;
      }
      // Together with the check after --watch further down, this refuses a second game in either
      // order: a game before --watch fails here, and one after it fails there.
      if (!options.game.empty()) {
        error = "more than one game given (the game's own arguments follow --)";
        return std::nullopt;
      }
      options.game = args[++i];
      options.watch = true;
    } else if (a == "--input") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      options.input = *v;
    } else if (a == "--screenshot") {
      const std::string* v = value();
      if (!v) return std::nullopt;
      size_t colon = v->find(':');
      Screenshot shot;
      // Splits at the first colon, so the file may itself contain colons: "10:C:\shots\a.png"
      // gives step 10 and file "C:\shots\a.png". A missing colon, a bad step or an empty file name
      // after the colon is refused.
      if (colon == std::string::npos || !ParseCount(v->substr(0, colon), shot.step) || colon + 1 == v->size()) {
        error = "--screenshot needs STEP:FILE, not '" + *v + "'";
        return std::nullopt;
      }
      if (shot.step == 0) {
        error = "--screenshot: the first step is 1, so step 0 is never drawn";
        return std::nullopt;
      }
      shot.file = v->substr(colon + 1);
      // Each repeated --screenshot adds one entry, in order.
      options.screenshots.push_back(shot);
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a + data::DidYouMean(a, data::OptionsInUsage(kRunnerUsage));
      return std::nullopt;
    } else if (options.game.empty()) {
      options.game = a;
    } else if (options.watch) {
      error = "--watch plays its project folder; no other game can be given";
      return std::nullopt;
    } else {
      error = "more than one game given (the game's own arguments follow --)";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace brixel::runner

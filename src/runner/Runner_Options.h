// The command line of brixel-run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/Runner_PlayerSettings.h"

namespace brixel::runner {

struct Screenshot {
  int64_t step = 0;
  std::string file;
};

struct RunnerOptions {
  std::string game;  // empty: the data appended to the runner itself
  // The game's own arguments (parameter_string): everything after "--".
  std::vector<std::string> game_arguments;
  bool headless = false;
  std::optional<int64_t> steps;
  bool fast = false;
  std::string input;
  std::vector<Screenshot> screenshots;
  bool verbose = false;
  bool strict = false;  // any error reported by game code makes the exit status 3
  // The player's settings given on the command line, in order (--scale,
  // --filter, --volume, --mute, --map, --pad, ...; --integer-scale is
  // "scale integer"); they win over the settings files for this run.
  std::vector<RSettingFlag> player_settings;
  // --window-size: the window's client area, kept whatever the game asks;
  // screenshots then save the window as it shows the game.
  std::optional<std::pair<int, int>> window_size;
  std::optional<bool> vsync;   // none: as the game's settings say
  bool debug = false;          // debug mode, whatever the game's settings say
  bool watch = false;          // `game` is a project folder played again whenever it changes
  std::string audio_out;       // write the whole mix to this WAV file (and play nothing aloud)
  std::string step_times;      // write step timestamps to this file (frame pacing)
  std::string workdir;         // the game's work folder (system/Game_Folder.h); empty: the usual one
  bool list_unsupported = false;  // print the functions without behaviour and exit
  bool function_reference = false;  // print docs/functions.md (or one entry) and exit
  std::string function_name;        // --function-reference NAME: that name's entry
  bool action_reference = false;    // print docs/actions.md and exit
  bool variable_reference = false;  // print docs/variables.md and exit
  bool constant_reference = false;  // print docs/constants.md and exit
  bool function_status = false;     // print docs/function-status.md and exit
  bool version = false;  // print the version line and exit
  bool help = false;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string& error);

extern const std::string kRunnerUsage;
// The one line after a command-line error.
extern const char* const kRunnerHint;

}  // namespace brixel::runner

// Turning a project folder into a game's data, and a game's data back into a
// project folder (--dump). The project format is documented in
// docs/project-format.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "project/Pack_Check.h"
#include "project/Pack_DumpFiles.h"
#include "data/Code_Origins.h"
#include "data/Game_Data.h"
#include "data/Support_Stream.h"

namespace brixel::project {

// Reads the whole project; throws ProjectError naming the file at fault.
// With `origins`, also finds where each piece of its code was written
// (Pack_Origins.h), from the files as they were read for packing.
void PackProject(const std::filesystem::path& project, data::CGameData& game,
                 data::CCodeOrigins* origins = nullptr);

// A game's data as the files of a project that packs back to the same
// records, with notes on the names it had to change.
DumpFiles DumpProjectFiles(const data::CGameData& game);
// Writes that project into `project` (see WriteDump in Pack_DumpFiles.h).
void DumpProject(const data::CGameData& game, const std::filesystem::path& project,
                 DumpInto into = DumpInto::kNewFolder);

// The resource kinds, each in a folder of its own (Pack_Resources.cpp).
void PackResources(const std::filesystem::path& project, data::CGameData& game,
                   data::CCodeOrigins* origins = nullptr);
void DumpResources(const data::CGameData& game, DumpFiles& files);


struct PackOptions {
  // The scrambling seed; none: one derived from the project's content, so
  // that the same project packs to the same bytes.
  std::optional<uint32_t> seed;
  // Compile every piece of the project's code and refuse it on errors,
  // with the language that `check_language` makes (see Pack_Check.h).
  bool check_code = true;
  CheckLanguageMaker check_language;
  // Append where each piece of code was written (data/Code_Origins.h), so
  // that the runner's error messages name the project file and line.
  bool debug_info = false;
};

// A new game id to write into a project's game.ini: random, 1 to 2^31 - 1.
int32_t RandomGameId();

// For a project whose game.ini sets no game_id (or 0): the one-line warning
// that its saves, highscores and settings then follow its contents, with a
// fresh id to paste. Nothing when it sets one.
std::optional<std::string> MissingGameIdWarning(const std::filesystem::path& project);

// The game file of a project: `runner` (the runner's bytes, may be empty)
// with the game data after it. Throws ProjectError naming the file at fault.
// With `packed`, the game's data is left there too.
data::CStream PackGameFile(const std::string& project, const PackOptions& options, data::CStream runner = {},
                           data::CGameData* packed = nullptr);

}  // namespace brixel::project

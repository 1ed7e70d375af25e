// The pack-time check of a project's code: every piece (scripts, object and
// time-line actions and their arguments, triggers, room and instance
// creation code, library code, constants) is compiled with the runner's own
// compiler, so that a fault shows when packing and not only when the game
// reaches it. Each error names the project file, line and column.
#pragma once

#include <filesystem>

#include "data/Game_Data.h"
#include "project/Pack_Project.h"

namespace brixel::project {

// Thrown with one line per error: "FILE:LINE:COLUMN: message (where)".
class CodeCheckError : public ProjectError {
 public:
  using ProjectError::ProjectError;
};

// Throws CodeCheckError when any piece of the game's code does not compile.
void CheckProjectCode(const std::filesystem::path& project, const data::CGameData& game);

}  // namespace brixel::project

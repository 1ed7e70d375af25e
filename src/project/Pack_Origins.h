// Where each piece of a project's code was written: the table the runner
// uses to name the project file, line and column of a run-time error
// (data/Code_Origins.h). Built from the project folder after it was packed
// into `game`, so that the packers themselves stay as they are.
#pragma once

#include <filesystem>

#include "data/Code_Origins.h"
#include "data/Game_Data.h"

namespace brixel::project {

// Scripts, triggers, the actions of objects and time lines (the action's
// section, its code and each argument), room and instance creation code.
data::CCodeOrigins FindCodeOrigins(const std::filesystem::path& project, const data::CGameData& game);

}  // namespace brixel::project

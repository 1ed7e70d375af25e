// Where each piece of a project's code was written: the table the runner
// uses to name the project file, line and column of a run-time error
// (data/Code_Origins.h). Found in the settings as packing read them, once
// the game is packed, so that no project file is read a second time.
#pragma once

#include <filesystem>

#include "data/Code_Origins.h"
#include "data/Game_Data.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

// The resources that hold code, as packing listed them into `game`.
struct RCodeResources {
  const ResourceSlots& scripts;
  const ResourceSlots& triggers;
  const ResourceSlots& objects;
  const ResourceSlots& time_lines;
  const ResourceSlots& rooms;
};

// Scripts, triggers, the actions of objects and time lines (the action's
// section, its code and each argument), room and instance creation code.
data::CCodeOrigins FindCodeOrigins(const std::filesystem::path& project, const data::CGameData& game,
                                   const RCodeResources& listed);

}  // namespace brixel::project

// What the path and motion-planning functions share over a whole run: the
// game's paths (loaded and added), the grids games create and the settings
// of the potential-field mover. The runtime holds one; the world reads its
// paths for the instances that follow them.
#pragma once

#include <cstdint>

#include "code/Code_Function.h"
#include "library/Motion_Grid.h"
#include "library/Motion_Potential.h"
#include "library/Path_Class.h"

namespace brixel::library {

struct CPathLibrary {
  CPathLibrary() = default;
  explicit CPathLibrary(const data::ResourceTable<data::CPath>& stored) : paths(stored) {}

  CPathTable paths;
  CGridTable grids;
  RPotentialSettings potential;
};

// The runtime's path library, made empty when the runtime has none yet.
CPathLibrary& PathLibrary(code::CRuntime& runtime);
// The path that argument `arg` names, or null after reporting
// "Trying to use non-existing path.". The first is for reading; the second
// for changing it (CPathTable::Edit).
const CPath* FindPath(code::RFunctionCall& call, int32_t arg);
CPath* FindPathToChange(code::RFunctionCall& call, int32_t arg);

}  // namespace brixel::library

// Turning a project folder into a game's data, and a game's data back into a
// project folder (--dump). The layout of a project is documented in README.md.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "data/Game_Data.h"

namespace brixel::pack {

// Reads the whole project; throws ProjectError naming the file at fault.
void PackProject(const std::filesystem::path& project, data::CGameData& game);

// Writes a game's data as a project that packs back to the same records.
void DumpProject(const data::CGameData& game, const std::filesystem::path& project);

// The resource kinds, each in a folder of its own (Pack_Resources.cpp).
void PackResources(const std::filesystem::path& project, data::CGameData& game);
void DumpResources(const data::CGameData& game, const std::filesystem::path& project);

}  // namespace brixel::pack

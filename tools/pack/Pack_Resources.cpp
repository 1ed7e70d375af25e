// Resource folders of a project: one folder per kind.
#include "pack/Pack_Game.h"
#include "pack/Pack_Project.h"

namespace brixel::pack {

// Rooms are listed by name ("rooms/NAME.ini") so that the room order can name
// them; their records are written empty until the room format is filled in.
void PackResources(const std::filesystem::path& project, data::CGameData& game) {
  std::vector<ResourceFile> files;
  for (const auto& path : ListFiles(project / "rooms", ".ini")) {
    IniFile ini = IniFile::Load(path);
    std::optional<int32_t> index;
    if (ini.Has("", "index")) index = ini.Int("", "index", 0);
    files.push_back({path.stem().string(), path, index});
  }
  auto slots = AssignIndices(files, "room");
  game.rooms.Resize(static_cast<int32_t>(slots.size()));
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) continue;
    game.rooms.names[i] = slots[i]->name;
    game.rooms.items[i] = std::make_unique<data::RStoredRecord>();
  }
}

void DumpResources(const data::CGameData& game, const std::filesystem::path& project) {
  for (int32_t i = 0; i < game.rooms.Count(); ++i) {
    if (!game.rooms.Exists(i)) continue;
    IniWriter ini;
    ini.Set("index", i);
    ini.Save(project / "rooms" / (game.rooms.names[i] + ".ini"));
  }
}

}  // namespace brixel::pack

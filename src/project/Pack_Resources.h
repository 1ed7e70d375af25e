// Shared by the resource-kind packers: listing a kind's folder, references to
// other resources by name, long texts in companion files, and the file names
// --dump gives to resources.
//
// A resource of kind K named N is K/N.ini plus companion files. An optional
// "index" key fixes its resource index; an optional "name" key gives a name
// that is not usable as a file name (--dump writes it for such names).
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/Game_Data.h"
#include "project/Pack_DumpFiles.h"
#include "project/Pack_Project.h"

namespace brixel::project {

// One listed resource: its name, its folder (K/), its file stem and settings.
struct ProjectResource {
  std::string name;
  fs::path folder;
  std::string stem;
  IniFile ini;
  // Its settings file could not be read during an editor reading (the fault
  // is recorded): the resource keeps its name and is not read further.
  bool at_fault = false;

  fs::path Companion(const std::string& extension) const { return folder / (stem + extension); }
};
using ResourceSlots = std::vector<std::optional<ProjectResource>>;

// Lists the resources of a folder: every stem that has a file with one of the
// extensions (".ini" first); the .ini may be absent for the others. Throws on a
// stem that is not a valid name when no "name" key gives one.
ResourceSlots ListKind(const fs::path& folder, const std::vector<std::string>& extensions, const std::string& kind);

template <class T>
void NameTable(const ResourceSlots& slots, data::ResourceTable<T>& table) {
  table.Resize(static_cast<int32_t>(slots.size()));
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i]) table.names[i] = slots[i]->name;
}

// Fills each listed slot with `make(resource)` and checks the settings file for
// unknown keys. During an editor reading a resource at fault is left empty
// and the others are read (see CEditorReading).
template <class T, class Make>
void PackKind(const ResourceSlots& slots, data::ResourceTable<T>& table, Make&& make) {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) continue;
    if (slots[i]->at_fault) {
      table.items[i].reset();
      continue;
    }
    const CEditorReading::CResource reading(slots[i]->folder, slots[i]->stem);
    try {
      table.items[i] = make(*slots[i]);
      slots[i]->ini.CheckAllUsed();
    } catch (const ProjectError& e) {
      table.items[i].reset();
      if (!ResourceFault(e)) throw;
      CEditorReading::Current()->Read(slots[i]->ini);  // what its reader asked for so far
    }
  }
}

// A reference to another resource: a name of the table, a number, or nothing
// (the fallback). Names that do not exist are errors naming the kind.
// Tables are named before any record is read, so only the names count.
int32_t ResolveReference(const IniFile& ini, const std::string& section, const std::string& key,
                         const std::vector<std::string>& names, const std::string& kind, int32_t fallback);
template <class T>
int32_t Reference(const IniFile& ini, const std::string& section, const std::string& key,
                  const data::ResourceTable<T>& table, const std::string& kind, int32_t fallback = -1) {
  return ResolveReference(ini, section, key, table.names, kind, fallback);
}
// The same for a text that is not a whole value (part of a list or a section
// name): -1 for empty, a number, or the index of the name; nothing when no
// resource has that name.
std::optional<int32_t> FindReference(const std::string& text, const std::vector<std::string>& names);

// A name --dump uses as it is, as a file name, a reference or a key: a valid
// name short enough to be part of a file name.
inline bool IsDumpName(const std::string& name) { return IsValidName(name) && name.size() <= kLongestDumpedName; }

// How --dump writes a reference: the name when it is such a name used once,
// otherwise the number.
template <class T>
std::string ReferenceText(int32_t index, const data::ResourceTable<T>& table) {
  if (table.Exists(index) && IsDumpName(table.names[index]) &&
      std::count(table.names.begin(), table.names.end(), table.names[index]) == 1)
    return table.names[index];
  return std::to_string(index);
}

// A text value: inline, or "@FILE" naming a file relative to `folder` whose
// bytes are the text.
std::string ReadText(const IniFile& ini, const std::string& section, const std::string& key, const fs::path& folder,
                     const std::string& fallback = "");
// Writes the text inline when it reads back unchanged, else into `folder/file`
// of the dump as "@file".
void WriteText(IniWriter& ini, const std::string& key, const std::string& text, DumpFiles& files,
               const fs::path& folder, const std::string& file);

// A comma-separated list of numbers; throws naming the key when malformed or
// when the count is not within [min_count, max_count].
std::vector<double> NumberList(const IniFile& ini, const std::string& section, const std::string& key,
                               size_t min_count, size_t max_count);
// The same for a part of the key's value, `text`; errors name the key's line.
std::vector<double> NumberListIn(const std::string& text, const IniFile& ini, const std::string& section,
                                 const std::string& key, size_t min_count, size_t max_count);
std::vector<std::string> SplitCommas(const std::string& text);
std::string JoinNumbers(const std::vector<double>& values);

// A value that is one of `names` (its position is the result) or a number.
int32_t NamedValue(const IniFile& ini, const std::string& section, const std::string& key,
                   const std::vector<std::string>& names, int32_t fallback);
std::string NamedValueText(int32_t value, const std::vector<std::string>& names);

// Where --dump writes one resource: the dump's files, the kind's folder in
// it, a file stem that is safe and unique there, and the settings that end
// up in STEM.ini.
struct DumpTarget {
  DumpFiles& files;
  fs::path folder;
  std::string stem;
  IniWriter ini;

  fs::path Companion(const std::string& extension) const { return folder / (stem + extension); }
  // A text of the resource, inline or in `file` (relative to the folder).
  void Text(const std::string& key, const std::string& text, const std::string& file) {
    WriteText(ini, key, text, files, folder, file);
  }
};

// The name --dump gives the file of a stored file (an included file, a file
// of an extension package), whose own name may hold folders or "..": its
// number, then its name with only letters, digits, '.', '-' and '_' kept,
// cut to a length every file system takes. The real name goes in the
// settings.
std::string DumpedFileName(size_t index, const std::string& name);

// File stems for --dump: a resource's own name when it is a dump name not
// taken yet (whatever the case), otherwise "_INDEX".
class DumpNames {
 public:
  std::string StemFor(int32_t index, const std::string& name);

 private:
  std::set<std::string> used_;  // lower case, for case-insensitive file systems
};

// Gives each existing resource of a table a stem and writes its STEM.ini
// (with "index", and "name" when the stem is not the name) after
// `write(item, target)` has filled it.
template <class T, class Write>
void DumpKind(const data::ResourceTable<T>& table, DumpFiles& files, const fs::path& folder, Write&& write) {
  DumpNames names;
  for (int32_t i = 0; i < table.Count(); ++i) {
    if (!table.Exists(i)) continue;
    DumpTarget target{files, folder, names.StemFor(i, table.names[i]), IniWriter()};
    target.ini.Set("index", i);
    if (target.stem != table.names[i]) target.Text("name", table.names[i], target.stem + ".name");
    write(*table.items[i], target);
    files.Write(target.Companion(".ini"), target.ini.Text());
  }
}

// The resource kinds, one file each.
void PackSprites(const ResourceSlots& slots, data::CGameData& game);
void DumpSprites(const data::CGameData& game, DumpFiles& files);
void PackBackgrounds(const ResourceSlots& slots, data::CGameData& game);
void DumpBackgrounds(const data::CGameData& game, DumpFiles& files);
void PackPaths(const ResourceSlots& slots, data::CGameData& game);
void DumpPaths(const data::CGameData& game, DumpFiles& files);
void PackFonts(const ResourceSlots& slots, data::CGameData& game);
void DumpFonts(const data::CGameData& game, DumpFiles& files);
void PackSounds(const ResourceSlots& slots, data::CGameData& game);
void DumpSounds(const data::CGameData& game, DumpFiles& files);
void PackScripts(const ResourceSlots& slots, data::CGameData& game);
void DumpScripts(const data::CGameData& game, DumpFiles& files);
void PackObjects(const ResourceSlots& slots, data::CGameData& game);
void DumpObjects(const data::CGameData& game, DumpFiles& files);
void PackTimeLines(const ResourceSlots& slots, data::CGameData& game);
void DumpTimeLines(const data::CGameData& game, DumpFiles& files);
void PackTriggers(const ResourceSlots& slots, data::CGameData& game);
void DumpTriggers(const data::CGameData& game, DumpFiles& files);
void PackRooms(const ResourceSlots& slots, data::CGameData& game);
// Packing rooms gives instances and tiles without an id the next free one and
// sets the game's id counters to the highest ids.
// The highest instance and tile ids of the rooms (at least the first ids).
std::pair<int32_t, int32_t> HighestIds(const data::CGameData& game);
void DumpRooms(const data::CGameData& game, DumpFiles& files);
void PackExtensions(const fs::path& folder, data::CGameData& game);
void DumpExtensions(const data::CGameData& game, DumpFiles& files);

// A resource kind as a project holds it: its folder, its name in messages,
// the files that list a resource, and its table and reader in a game.
struct ResourceKind {
  const char* folder;  // "sprites"
  const char* name;    // "sprite"
  std::vector<std::string> extensions;  // ".ini" first
  std::vector<std::string>& (*names)(data::CGameData& game);
  void (*name_table)(const ResourceSlots& slots, data::CGameData& game);
  // Reads the listed slots (the others are left as they are).
  void (*pack)(const ResourceSlots& slots, data::CGameData& game);

  ResourceSlots List(const fs::path& project) const { return ListKind(project / folder, extensions, name); }
};

// Every kind, in the order PackResources lists and reads them.
const std::vector<ResourceKind>& ResourceKinds();
// The kind of a folder name ("objects"), or none.
const ResourceKind* ResourceKindOf(std::string_view folder);

}  // namespace brixel::project

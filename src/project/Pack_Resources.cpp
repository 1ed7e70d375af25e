// Resource folders of a project, one folder per kind; see Pack_Resources.h.
#include "project/Pack_Resources.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "data/Text_Suggest.h"
#include "project/Pack_Game.h"
#include "project/Pack_Origins.h"

namespace brixel::project {

namespace {

// Uses the same trimming as the settings reader: spaces, tabs and carriage returns at both ends.
std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Only the first character is checked, so "-" or "3abc" count as numeric here and then fail in the
// full parse. "0x10" counts as numeric, but "$10" does not.
bool LooksNumeric(const std::string& text) {
  return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-');
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Stems are gathered over all extensions into a sorted set, so "ball.png" alone makes a resource
// "ball". Its settings come from "ball.ini", or are empty when that file is absent. Each stem is
// read inside a CResource, so its reads are noted as its own.
ResourceSlots ListKind(const fs::path& folder, const std::vector<std::string>& extensions, const std::string& kind) {
  std::set<std::string> stems;
  for (const std::string& extension : extensions)
    for (const fs::path& path : ListFiles(folder, extension)) stems.insert(path.stem().string());
  std::vector<ResourceFile> files;
  std::map<std::string, IniFile> settings;
  std::set<std::string> at_fault;
  for (const std::string& stem : stems) {
    const fs::path path = folder / (stem + ".ini");
    const CEditorReading::CResource reading(folder, stem);
    try {
      IniFile ini = ProjectFileExists(path) ? IniFile::Load(path) : IniFile::Parse("", path.string());
      std::string name = stem;
      // A "name" key replaces the stem. It is read through ReadText, so it may be "@file". The
      // stem must be a valid name only when no name key is given.
      if (ini.Has("", "name")) {
        name = ReadText(ini, "", "name", folder);
      } else if (!IsValidName(stem)) {
        throw ProjectError((folder / stem).string() + ": '" + stem + "' is not a valid " + kind +
                           " name (letters, digits and '_', not starting with a digit)");
      }
      std::optional<int32_t> index;
      // Has is asked first, so an absent index stays nullopt rather than becoming the fallback 0.
      if (ini.Has("", "index")) index = ini.Int("", "index", 0);
      files.push_back({name, path, index});
      // Keyed by path string, so the slots built from AssignIndices can find each file's settings
      // again.
      settings.emplace(path.string(), std::move(ini));
    } catch (const ProjectError& e) {
      // Outside an editor reading the error propagates. Inside one it is recorded, and the
      // resource is kept under its stem with empty settings, no index and a mark that it is at
      // fault. A stem that is not a valid name is dropped.
      if (!ResourceFault(e)) throw;
      // Still named by its file, so that what refers to it is not at fault too.
      if (!IsValidName(stem)) continue;
      files.push_back({stem, path, std::nullopt});
      settings.emplace(path.string(), IniFile::Parse("", path.string()));
      at_fault.insert(path.string());
    }
  }
  ResourceSlots slots;
  // Empty slots from AssignIndices stay as empty entries. Each resource's IniFile is moved out of
  // `settings` into its slot.
  for (auto& file : AssignIndices(files, kind)) {
    if (!file) {
      slots.emplace_back();
      continue;
    }
    IniFile& ini = settings.at(file->path.string());
    slots.push_back(ProjectResource{file->name, folder, file->path.stem().string(), std::move(ini),
                                    at_fault.count(file->path.string()) > 0});
  }
  return slots;
}

// Empty text gives -1. Text that looks numeric must be a complete decimal int32, with no hex
// prefix and no range check against names. Other text gives the position of the first equal name.
// With names {"a","b"}: "b" gives 1, "7" gives 7, and "c" and "7x" give nullopt.
std::optional<int32_t> FindReference(const std::string& text, const std::vector<std::string>& names) {
  if (text.empty()) return -1;
  if (LooksNumeric(text)) {
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
  }
  auto it = std::find(names.begin(), names.end(), text);
  if (it == names.end()) return std::nullopt;
  return static_cast<int32_t>(it - names.begin());
}

// Works like FindReference, but through the IniFile. A missing key gives the fallback, and numbers
// go through Int, so "0x10" is accepted. An unknown name throws with the file's line and a
// suggestion.
int32_t ResolveReference(const IniFile& ini, const std::string& section, const std::string& key,
                         const std::vector<std::string>& names, const std::string& kind, int32_t fallback) {
  if (!ini.Has(section, key)) return fallback;
  const std::string text = ini.String(section, key);
  if (text.empty()) return -1;
  if (LooksNumeric(text)) return ini.Int(section, key, fallback);
  auto it = std::find(names.begin(), names.end(), text);
  if (it == names.end())
    ini.Fail(section, key, "there is no " + kind + " named '" + text + "'" + data::DidYouMean(text, names));
  return static_cast<int32_t>(it - names.begin());
}

// A value that starts with '@' names a file relative to `folder`, read under the text-file limit.
// A missing key gives the fallback. Text that starts with '@' therefore cannot be given inline.
std::string ReadText(const IniFile& ini, const std::string& section, const std::string& key, const fs::path& folder,
                     const std::string& fallback) {
  if (!ini.Has(section, key)) return fallback;
  std::string text = ini.String(section, key);
  if (text.empty() || text[0] != '@') return text;
  return ReadTextFile(folder / text.substr(1), ProjectFile::kText);
}

// The text is written inline only when it does not start with '@' and reads back as written.
// Otherwise it goes to `folder / file`, and the key gets "@" plus the name relative to the folder,
// which ReadText resolves the same way. A text with a line break, for example, goes to a file.
void WriteText(IniWriter& ini, const std::string& key, const std::string& text, DumpFiles& files,
               const fs::path& folder, const std::string& file) {
  if ((text.empty() || text[0] != '@') && IsIniEntry(key, text)) return ini.Set(key, text);
  files.Write(folder / file, text);
  ini.Set(key, "@" + file);
}

// Blank text gives no items, not one empty item. Otherwise n commas give n + 1 trimmed items, and
// empty ones are kept: "1, ,2" gives {"1", "", "2"}.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> items;
  if (Trimmed(text).empty()) return items;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    items.push_back(Trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// A missing key reads as "" and so as zero numbers, which is an error whenever min_count is above
// 0.
std::vector<double> NumberList(const IniFile& ini, const std::string& section, const std::string& key,
                               size_t min_count, size_t max_count) {
  return NumberListIn(ini.String(section, key), ini, section, key, min_count, max_count);
}

std::vector<double> NumberListIn(const std::string& text, const IniFile& ini, const std::string& section,
                                 const std::string& key, size_t min_count, size_t max_count) {
  std::vector<double> values;
  for (const std::string& item : SplitCommas(text)) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    // An empty item fails here, so "1,,2" and a trailing comma are errors.
    if (item.empty() || ec != std::errc() || ptr != item.data() + item.size())
      ini.Fail(section, key, "expected a list of numbers separated by commas, found '" + item + "'");
    values.push_back(value);
  }
  // The message says "expected 3 numbers" when both counts are 3, or "expected 2 to 4 numbers"
  // when they differ.
  if (values.size() < min_count || values.size() > max_count)
    ini.Fail(section, key,
             "expected " + std::to_string(min_count) +
                 (max_count != min_count ? " to " + std::to_string(max_count) : std::string()) + " numbers");
  return values;
}

// Each number is in its shortest round-trip form, and the numbers are joined by ", ", which
// NumberListIn reads back. An empty list gives "".
std::string JoinNumbers(const std::vector<double>& values) {
  std::string text;
  for (double value : values) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text += (text.empty() ? "" : ", ") + std::string(buffer, ptr);
  }
  return text;
}

// Names are tried before numbers, so a name that looks numeric still resolves as a name. Empty
// text never matches, so empty entries in `names` cannot be reached by name. With names
// {"none","solid"}: "solid" gives 1, "5" gives 5, and "" and "soild" throw, listing the non-empty
// names.
int32_t NamedValue(const IniFile& ini, const std::string& section, const std::string& key,
                   const std::vector<std::string>& names, int32_t fallback) {
  if (!ini.Has(section, key)) return fallback;
  const std::string text = ini.String(section, key);
  auto it = text.empty() ? names.end() : std::find(names.begin(), names.end(), text);
  if (it == names.end() && LooksNumeric(text)) return ini.Int(section, key, fallback);
  if (it == names.end()) {
    std::string choices;
    for (const auto& n : names)
      if (!n.empty()) choices += (choices.empty() ? "" : ", ") + n;
    ini.Fail(section, key,
             "expected one of " + choices + " or a number, found '" + text + "'" + data::DidYouMean(text, names));
  }
  return static_cast<int32_t>(it - names.begin());
}

// The reverse of NamedValue: an in-range index with a non-empty name gives the name, and anything
// else gives its decimal number.
std::string NamedValueText(int32_t value, const std::vector<std::string>& names) {
  if (value >= 0 && value < static_cast<int32_t>(names.size()) && !names[value].empty()) return names[value];
  return std::to_string(value);
}

// The index prefix keeps names distinct even when their cleaned forms collide. Bytes other than
// ASCII letters, digits, '.' and '-' become '_', and copying stops once the name has
// kLongestDumpedName bytes. Index 3 and "my ball!" give "3_my_ball_".
std::string DumpedFileName(size_t index, const std::string& name) {
  std::string safe = std::to_string(index) + "_";
  for (char c : name) {
    if (safe.size() >= kLongestDumpedName) break;
    safe += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
  }
  return safe;
}

// A name that IsDumpName refuses becomes "_" plus the index. Stems are kept unique regardless of
// case by adding leading underscores until the stem is unused: "Ball" then "ball" give "Ball" and
// "_ball".
std::string DumpNames::StemFor(int32_t index, const std::string& name) {
  std::string stem = IsDumpName(name) ? name : "_" + std::to_string(index);
  while (used_.count(Lower(stem))) stem = "_" + stem;
  used_.insert(Lower(stem));
  return stem;
}

namespace {

// resources.ini keeps what a game holds beyond its resources: empty slots
// after the last resource of a kind, and the id counters when they differ
// from the highest ids used. --dump writes it only when a game needs it.
constexpr const char* kResourcesFile = "resources.ini";

// A counts key can only lengthen a table. The default is the current count, a smaller value fails,
// and more than 1000000 slots fails. Items and names are resized together, so "sounds = 5" on
// three sounds adds two empty slots.
template <class T>
void ExtendTable(const IniFile& ini, const std::string& key, data::ResourceTable<T>& table) {
  const int32_t count = ini.Int("counts", key, table.Count());
  if (count < table.Count())
    ini.Fail("counts", key, "the folder holds resources up to number " + std::to_string(table.Count() - 1));
  if (count > 1000000) ini.Fail("counts", key, "at most 1000000 slots");
  table.items.resize(static_cast<size_t>(count));
  table.names.resize(static_cast<size_t>(count));
}

template <class T>
void DumpCount(IniWriter& ini, bool& any, const std::string& key, const data::ResourceTable<T>& table) {
  // Counting back over empty slots finds the length the folders alone would rebuild. Only when
  // trailing empty slots exist is the full count written: a count of 5 with the last resource at 2
  // writes "sounds = 5".
  int32_t used = table.Count();
  while (used > 0 && !table.Exists(used - 1)) --used;
  if (used == table.Count()) return;
  // `any` makes the first written count open [counts] once, and it tells the caller that the file
  // is needed.
  if (!any) ini.Section("counts");
  any = true;
  ini.Set(key, table.Count());
}

// Applies the table lengths of resources.ini.
void PackCounts(const IniFile& ini, data::CGameData& game) {
  ExtendTable(ini, "sounds", game.sounds);
  ExtendTable(ini, "sprites", game.sprites);
  ExtendTable(ini, "backgrounds", game.backgrounds);
  ExtendTable(ini, "paths", game.paths);
  ExtendTable(ini, "scripts", game.scripts);
  ExtendTable(ini, "fonts", game.fonts);
  ExtendTable(ini, "timelines", game.time_lines);
  ExtendTable(ini, "objects", game.objects);
  ExtendTable(ini, "triggers", game.triggers);
  ExtendTable(ini, "rooms", game.rooms);
}

void DumpCountsAndIds(const data::CGameData& game, DumpFiles& files) {
  IniWriter ini;
  bool any = false;
  DumpCount(ini, any, "sounds", game.sounds);
  DumpCount(ini, any, "sprites", game.sprites);
  DumpCount(ini, any, "backgrounds", game.backgrounds);
  DumpCount(ini, any, "paths", game.paths);
  DumpCount(ini, any, "scripts", game.scripts);
  DumpCount(ini, any, "fonts", game.fonts);
  DumpCount(ini, any, "timelines", game.time_lines);
  DumpCount(ini, any, "objects", game.objects);
  DumpCount(ini, any, "triggers", game.triggers);
  DumpCount(ini, any, "rooms", game.rooms);
  // Packing sets the counters to the highest ids; only other values are kept.
  if (HighestIds(game) != std::make_pair(game.last_instance_id, game.last_tile_id)) {
    ini.Section("ids");
    ini.Set("last_instance_id", game.last_instance_id);
    ini.Set("last_tile_id", game.last_tile_id);
    any = true;
  }
  // resources.ini is written only when a count or the ids section was written.
  if (any) files.Write(kResourcesFile, ini.Text());
}

}  // namespace

namespace {

// A kind whose table is the member `Table` of the game.
template <auto Table>
ResourceKind Kind(const char* folder, const char* name, std::vector<std::string> extensions,
                  void (*pack)(const ResourceSlots&, data::CGameData&)) {
  // The name-table and naming functions are captureless lambdas that reach the game's table
  // through the member pointer `Table`.
  return {folder,
          name,
          std::move(extensions),
          [](data::CGameData& game) -> std::vector<std::string>& { return (game.*Table).names; },
          [](const ResourceSlots& slots, data::CGameData& game) { NameTable(slots, game.*Table); },
          pack};
}

}  // namespace

const std::vector<ResourceKind>& ResourceKinds() {
  using data::CGameData;
  // Built once. PackResources relies on this order, and on ResourceKindOf returning pointers into
  // this same vector.
  static const std::vector<ResourceKind> kinds = {
      Kind<&CGameData::sounds>("sounds", "sound", {".ini"}, PackSounds),
      Kind<&CGameData::sprites>("sprites", "sprite", {".ini", ".png"}, PackSprites),
      Kind<&CGameData::backgrounds>("backgrounds", "background", {".ini", ".png"}, PackBackgrounds),
      Kind<&CGameData::paths>("paths", "path", {".ini"}, PackPaths),
      Kind<&CGameData::scripts>("scripts", "script", {".ini", ".brx"}, PackScripts),
      Kind<&CGameData::fonts>("fonts", "font", {".ini"}, PackFonts),
      Kind<&CGameData::time_lines>("timelines", "time line", {".ini"}, PackTimeLines),
      Kind<&CGameData::objects>("objects", "object", {".ini"}, PackObjects),
      Kind<&CGameData::triggers>("triggers", "trigger", {".ini"}, PackTriggers),
      Kind<&CGameData::rooms>("rooms", "room", {".ini"}, PackRooms),
  };
  return kinds;
}

// The match is exact; a folder that is not a resource kind gives nullptr.
const ResourceKind* ResourceKindOf(std::string_view folder) {
  for (const ResourceKind& kind : ResourceKinds())
    if (folder == kind.folder) return &kind;
  return nullptr;
}

void PackResources(const fs::path& project, data::CGameData& game, data::CCodeOrigins* origins) {
  // Every kind is named first, so that records can refer to any other kind.
  std::vector<ResourceSlots> listed;
  // Every kind is listed, and every table named, before any kind is packed.
  for (const ResourceKind& kind : ResourceKinds()) listed.push_back(kind.List(project));
  for (size_t k = 0; k < listed.size(); ++k) ResourceKinds()[k].name_table(listed[k], game);
  // Actions may call the packages' functions by name.
  PackExtensions(project / "extensions", game);

  // Kinds are packed in the order of ResourceKinds.
  for (size_t k = 0; k < listed.size(); ++k) ResourceKinds()[k].pack(listed[k], game);
  const auto slots = [&](const char* folder) -> const ResourceSlots& {
    // The kind's position in ResourceKinds, found by pointer difference, picks its listing. Every
    // folder passed below is in the table.
    return listed[static_cast<size_t>(ResourceKindOf(folder) - ResourceKinds().data())];
  };
  if (origins)
    *origins = FindCodeOrigins(project, game,
                               {slots("scripts"), slots("triggers"), slots("objects"), slots("timelines"), slots("rooms")});

  // Without resources.ini the tables keep the lengths the folders give.
  if (!ProjectFileExists(project / kResourcesFile)) return;
  const IniFile ini = IniFile::Load(project / kResourcesFile);
  // Counts only add slots after the resources are packed. The ids default to the packed values, so
  // absent keys change nothing. CheckAllUsed comes last, after every key has been asked for.
  PackCounts(ini, game);
  game.last_instance_id = ini.Int("ids", "last_instance_id", game.last_instance_id);
  game.last_tile_id = ini.Int("ids", "last_tile_id", game.last_tile_id);
  ini.CheckAllUsed();
}

void DumpResources(const data::CGameData& game, DumpFiles& files) {
  DumpSounds(game, files);
  DumpSprites(game, files);
  DumpBackgrounds(game, files);
  DumpPaths(game, files);
  DumpScripts(game, files);
  DumpFonts(game, files);
  DumpTimeLines(game, files);
  DumpObjects(game, files);
  DumpTriggers(game, files);
  DumpRooms(game, files);
  DumpExtensions(game, files);
  // resources.ini is written after every kind's files.
  DumpCountsAndIds(game, files);
}

}  // namespace brixel::project

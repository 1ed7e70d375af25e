// The game-wide parts of a project: game.ini (game, settings, information,
// constants), included files and library initialisation code.
#include "project/Pack_Game.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

#include "data/Support_Png.h"
#include "data/Support_Stream.h"
#include "code/Code_Constant.h"
#include "data/Text_Suggest.h"
#include "data/Text_Utf8.h"
#include "project/Pack_Check.h"
#include "project/Pack_Project.h"
#include "project/Pack_Resources.h"

namespace brixel::project {

namespace {

using data::GameSettings;

// Builds a game's data from a project folder and writes it back out as one. PackProject reads
// game.ini's [game], [settings], [information] and [constants], then included.ini, the library
// code and the resource folders. The room order comes last, because room names come from the
// packed rooms, and one IniFile is shared so CheckAllUsed runs after every reader. The setting
// tables pair each key with a GameSettings member, and both PackSettings and DumpSettings walk
// them, so the keys read and the keys written stay the same. Dumping writes only values that
// differ from the defaults and renames sections and keys that would not read back. PackGameFile
// appends the packed data to the runner's bytes, seeded from the content unless a seed is given.
struct BoolSetting {
  const char* key;
  bool GameSettings::*member;
};
struct IntSetting {
  const char* key;
  int32_t GameSettings::*member;
};

// The dump writes these keys in this order; a key missing from the INI keeps the GameSettings
// default.
const BoolSetting kBoolSettings[] = {
    {"full_screen", &GameSettings::full_screen},
    {"interpolate", &GameSettings::interpolate},
    {"no_border", &GameSettings::no_border},
    {"show_cursor", &GameSettings::show_cursor},
    {"sizeable", &GameSettings::sizeable},
    {"stay_on_top", &GameSettings::stay_on_top},
    {"set_resolution", &GameSettings::set_resolution},
    {"no_caption_buttons", &GameSettings::no_caption_buttons},
    {"synchronise", &GameSettings::synchronise},
    {"disable_screen_saver", &GameSettings::disable_screen_saver},
    {"key_f4", &GameSettings::key_f4},
    {"key_f1", &GameSettings::key_f1},
    {"key_escape", &GameSettings::key_escape},
    {"keys_f5_f6", &GameSettings::keys_f5_f6},
    {"key_f9", &GameSettings::key_f9},
    {"close_as_escape", &GameSettings::close_as_escape},
    {"freeze_when_inactive", &GameSettings::freeze_when_inactive},
    {"show_progress_bar", &GameSettings::show_progress_bar},
    {"loading_image_transparent", &GameSettings::loading_image_transparent},
    {"scale_progress_bar_image", &GameSettings::scale_progress_bar_image},
    {"display_errors", &GameSettings::display_errors},
    {"write_errors", &GameSettings::write_errors},
    {"abort_on_error", &GameSettings::abort_on_error},
    {"uninitialised_as_zero", &GameSettings::uninitialised_as_zero},
};

const IntSetting kIntSettings[] = {
    {"scaling", &GameSettings::scaling},     {"colour_depth", &GameSettings::colour_depth},
    {"resolution", &GameSettings::resolution}, {"frequency", &GameSettings::frequency},
    {"priority", &GameSettings::priority},   {"loading_alpha", &GameSettings::loading_alpha},
};

// An image key names a PNG relative to the project folder; without the key the member stays empty.
struct ImageSetting {
  const char* key;
  std::optional<data::TBitmap32> GameSettings::*member;
};
const ImageSetting kImageSettings[] = {
    {"loading_image", &GameSettings::loading_image},
    {"back_image", &GameSettings::back_image},
    {"front_image", &GameSettings::front_image},
};

void PackSettings(const IniFile& ini, const fs::path& project, GameSettings& s) {
  // Reset first so a GameSettings reused from an earlier pack carries nothing over; each key below
  // falls back to the fresh default.
  s = GameSettings();
  for (const auto& f : kBoolSettings) s.*f.member = ini.Bool("settings", f.key, s.*f.member);
  for (const auto& f : kIntSettings) s.*f.member = ini.Int("settings", f.key, s.*f.member);
  s.window_colour = ini.Colour("settings", "window_colour", s.window_colour);
  for (const auto& f : kImageSettings)
    if (ini.Has("settings", f.key)) s.*f.member = LoadProjectPng(project / ini.String("settings", f.key));
  // Checked after the images load, and the refusal names show_progress_bar, the key that has to
  // change.
  if (!s.show_progress_bar && (s.back_image || s.front_image))
    ini.Fail("settings", "show_progress_bar", "bar images need show_progress_bar = true");
}

// Only the settings that differ from the defaults.
void DumpSettings(IniWriter& ini, DumpFiles& files, const GameSettings& s) {
  // A default GameSettings is the baseline: a value equal to it is not written, and packing
  // restores it as the same default.
  const GameSettings d;
  ini.SectionIfUsed("settings");
  for (const auto& f : kBoolSettings) ini.SetIfChanged(f.key, s.*f.member, d.*f.member);
  for (const auto& f : kIntSettings) ini.SetIfChanged(f.key, s.*f.member, d.*f.member);
  if (s.window_colour != d.window_colour) ini.SetColour("window_colour", s.window_colour);
  for (const auto& f : kImageSettings) {
    if (!(s.*f.member)) continue;
    // Each image goes to a fixed name at the project's top, such as back_image.png, which the key
    // then names.
    const std::string file = std::string(f.key) + ".png";
    auto png = data::EncodePng(*(s.*f.member));
    files.Write(file, std::string(png.begin(), png.end()));
    ini.Set(f.key, file);
  }
}

// Unlike PackSettings this does not reset info, so each missing key keeps whatever info already
// holds.
void PackInformation(const IniFile& ini, const fs::path& project, data::GameInformation& info) {
  const char* kSection = "information";
  info.background_colour = ini.Colour(kSection, "background_colour", info.background_colour);
  info.in_game_window = ini.Bool(kSection, "in_game_window", info.in_game_window);
  info.caption = ReadText(ini, kSection, "caption", project, info.caption);
  info.left = ini.Int(kSection, "left", info.left);
  info.top = ini.Int(kSection, "top", info.top);
  info.width = ini.Int(kSection, "width", info.width);
  info.height = ini.Int(kSection, "height", info.height);
  info.show_border = ini.Bool(kSection, "show_border", info.show_border);
  info.sizeable = ini.Bool(kSection, "sizeable", info.sizeable);
  info.stay_on_top = ini.Bool(kSection, "stay_on_top", info.stay_on_top);
  info.freeze_game = ini.Bool(kSection, "freeze_game", info.freeze_game);
  if (ini.Has(kSection, "text")) {
    // The file's bytes are taken as they are, with no decoding; the dump writes them back to
    // information.rtf.
    std::string text = ReadTextFile(project / ini.String(kSection, "text"), ProjectFile::kText);
    info.text.assign(text.begin(), text.end());
  }
}

void DumpInformation(IniWriter& ini, DumpFiles& files, const data::GameInformation& info) {
  const data::GameInformation d;
  ini.SectionIfUsed("information");
  if (info.background_colour != d.background_colour) ini.SetColour("background_colour", info.background_colour);
  ini.SetIfChanged("in_game_window", info.in_game_window, d.in_game_window);
  // A changed caption goes through WriteText, with information_caption.txt as the companion file
  // name it may use.
  if (info.caption != d.caption) WriteText(ini, "caption", info.caption, files, "", "information_caption.txt");
  ini.SetIfChanged("left", info.left, d.left);
  ini.SetIfChanged("top", info.top, d.top);
  ini.SetIfChanged("width", info.width, d.width);
  ini.SetIfChanged("height", info.height, d.height);
  ini.SetIfChanged("show_border", info.show_border, d.show_border);
  ini.SetIfChanged("sizeable", info.sizeable, d.sizeable);
  ini.SetIfChanged("stay_on_top", info.stay_on_top, d.stay_on_top);
  ini.SetIfChanged("freeze_game", info.freeze_game, d.freeze_game);
  if (!info.text.empty()) {
    files.Write("information.rtf", std::string(info.text.begin(), info.text.end()));
    ini.Set("text", "information.rtf");
  }
}

// Rooms are named in room_order, or numbered as "#N" (what --dump writes for
// a room whose name does not say which room it is).
void PackRoomOrder(const IniFile& ini, data::CGameData& game) {
  // Cleared so a rebuild starts from no rooms.
  game.room_order.clear();
  if (!ini.Has("game", "room_order")) {
    // By name: an editor reading leaves a room at fault without its record.
    for (int32_t i = 0; i < game.rooms.Count(); ++i)
      if (!game.rooms.names[i].empty()) game.room_order.push_back(i);
  }
  // Items keep their listed order, repeats are kept, and blank items between commas are skipped.
  for (const std::string& item : SplitCommas(ini.String("game", "room_order"))) {
    if (item.empty()) continue;
    if (item[0] == '#') {
      int32_t number = 0;
      // The number must fill the rest of the item: "#3" gives room 3, while "#3a" or a bare "#" is
      // refused.
      const auto [end, error] = std::from_chars(item.data() + 1, item.data() + item.size(), number);
      if (error != std::errc() || end != item.data() + item.size())
        ini.Fail("game", "room_order", "'" + item + "' is not a room number");
      game.room_order.push_back(number);
      continue;
    }
    auto& names = game.rooms.names;
    // When names repeat, the first room with the name wins; RoomOrderItem writes "#N" for such
    // rooms so a dump stays exact.
    auto it = std::find(names.begin(), names.end(), item);
    if (it == names.end())
      ini.Fail("game", "room_order", "there is no room '" + item + "' in rooms/" + data::DidYouMean(item, names));
    game.room_order.push_back(static_cast<int32_t>(it - names.begin()));
  }
  // This also catches a project that gives no room_order and whose rooms all lack names.
  if (game.room_order.empty()) ini.Fail("game", "room_order", "a game needs at least one room (rooms/NAME.ini)");
}

// The room_order entry for a room: its name when that names it alone.
std::string RoomOrderItem(const data::CGameData& game, int32_t room) {
  const auto& names = game.rooms.names;
  const std::string& name = game.rooms.Name(room);
  // A name is used only when the room exists, the name is valid and no other room shares it; with
  // two rooms named level, room 4 is written as "#4".
  const bool unique = game.rooms.Exists(room) && IsValidName(name) && std::count(names.begin(), names.end(), name) == 1;
  return unique ? name : std::string("#").append(std::to_string(room));
}

std::array<uint8_t, 16> ParseIdentifier(const IniFile& ini) {
  std::array<uint8_t, 16> id{};
  std::string hex = ini.String("game", "identifier");
  // An empty or absent identifier leaves all 16 bytes zero.
  if (hex.empty()) return id;
  data::CStream bytes;
  bytes.FromHex(hex);
  // Three checks: exactly 32 characters, a round trip through the stream that still gives 32
  // digits, and every character a hex digit.
  if (hex.size() != 32 || bytes.ToHex().size() != 32 ||
      !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
    ini.Fail("game", "identifier", "expected 32 hexadecimal digits");
  std::copy(bytes.Bytes().begin(), bytes.Bytes().end(), id.begin());
  return id;
}

// included.ini: one section per included file, named by the file's name, or
// any section whose "name" gives it.
void PackIncludedFiles(const fs::path& project, data::CGameData& game) {
  game.included_files.clear();
  const fs::path path = project / "included.ini";
  // included.ini is optional; without it the game has no included files.
  if (!ProjectFileExists(path)) return;
  IniFile ini = IniFile::Load(path);
  // DumpIncludedFiles indexes its own word list by the stored number, so both lists must keep the
  // enum's order of values 0 to 3.
  static const std::pair<const char*, data::ExportKind> kKinds[] = {
      {"none", data::ExportKind::kNone},
      {"temp", data::ExportKind::kTempDirectory},
      {"working", data::ExportKind::kWorkingDirectory},
      {"folder", data::ExportKind::kFolder},
  };
  for (const std::string& section : ini.Sections()) {
    auto file = std::make_unique<data::CDataFile>();
    // The section name is the file name unless "name" gives another, which IncludedSections relies
    // on when dumping.
    file->file_name = ReadText(ini, section, "name", project, section);
    file->source_path = ReadText(ini, section, "source_path", project);
    file->stored = ini.Bool(section, "stored", true);
    if (file->stored) {
      // Stored bytes come from the "file" key, by default included/SECTION under the project
      // folder.
      std::string bytes = ReadTextFile(project / ini.String(section, "file", "included/" + section), ProjectFile::kStored);
      file->data.assign(bytes.begin(), bytes.end());
      file->data_present = true;
    }
    // Defaults to the number of bytes just read.
    file->source_size = ini.Int(section, "source_size", static_cast<int32_t>(file->data.size()));
    const std::string kind = ini.String(section, "export", "working");
    auto it = std::find_if(std::begin(kKinds), std::end(kKinds), [&](auto& k) { return kind == k.first; });
    if (it == std::end(kKinds)) ini.Fail(section, "export", "expected none, temp, working or folder");
    file->export_kind = static_cast<int32_t>(it->second);
    file->export_folder = ReadText(ini, section, "folder", project);
    file->overwrite = ini.Bool(section, "overwrite", false);
    file->free_after_export = ini.Bool(section, "free_after_export", true);
    file->remove_at_end = ini.Bool(section, "remove_at_end", true);
    game.included_files.push_back(std::move(file));
  }
  ini.CheckAllUsed();
}

// The section of each included file: its name where that reads back as a
// section header and no other file has it, else "file N" (N its number)
// with the name in "name".
std::vector<std::string> IncludedSections(const data::CGameData& game) {
  // Names are counted first so a name used by two files is given to neither.
  std::map<std::string, int> uses;
  for (const auto& file : game.included_files) ++uses[file->file_name];
  std::vector<std::string> sections;
  std::set<std::string> taken;
  for (const auto& file : game.included_files) {
    // A file keeps its name as its section only when the name is unique and valid as a header;
    // these names are reserved before any "file N" is made, so a numbered section never collides
    // with one.
    const bool own = uses[file->file_name] == 1 && IsIniSectionName(file->file_name);
    sections.push_back(own ? file->file_name : "");
    if (own) taken.insert(file->file_name);
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    if (!sections[i].empty()) continue;
    std::string section = "file " + std::to_string(i);
    while (taken.contains(section)) section += "_";
    taken.insert(section);
    sections[i] = section;
  }
  return sections;
}

void DumpIncludedFiles(const data::CGameData& game, DumpFiles& files) {
  if (game.included_files.empty()) return;
  static const char* kKinds[] = {"none", "temp", "working", "folder"};
  const std::vector<std::string> sections = IncludedSections(game);
  IniWriter ini;
  for (size_t i = 0; i < game.included_files.size(); ++i) {
    const data::CDataFile& file = *game.included_files[i];
    const std::string number = "included/" + std::to_string(i);
    ini.Section(sections[i]);
    // The name is written only when the section does not already give it, matching the section
    // default in PackIncludedFiles.
    if (sections[i] != file.file_name) WriteText(ini, "name", file.file_name, files, "", number + ".name");
    WriteText(ini, "source_path", file.source_path, files, "", number + ".source_path");
    // A file marked stored but with no bytes present is written as not stored, so packing does not
    // look for a file that was never written.
    ini.Set("stored", file.stored && file.data_present);
    if (file.stored && file.data_present) {
      const std::string stored_name = "included/" + DumpedFileName(i, file.file_name);
      files.Write(stored_name, std::string(file.data.begin(), file.data.end()));
      ini.Set("file", stored_name);
    }
    ini.Set("source_size", file.source_size);
    const int32_t kind = file.export_kind;
    // Kinds outside 0..3 are written as their number.
    ini.Set("export", kind >= 0 && kind <= 3 ? std::string(kKinds[kind]) : std::to_string(kind));
    WriteText(ini, "folder", file.export_folder, files, "", number + ".folder");
    ini.Set("overwrite", file.overwrite);
    ini.Set("free_after_export", file.free_after_export);
    ini.Set("remove_at_end", file.remove_at_end);
  }
  files.Write("included.ini", ini.Text());
}

// [constants]: NAME = expression, or "@FILE" naming a file (relative to the
// project folder) whose bytes are the expression.
void PackConstants(const IniFile& ini, const fs::path& project, data::CGameData& game) {
  game.constants.clear();
  // Kept in file order, duplicates included; ConstantKeys settles each one's key when dumping.
  for (auto& [name, value] : ini.Entries("constants"))
    game.constants.push_back({name, ReadText(ini, "constants", name, project)});
}

// The key a constant is written under: its name where that reads back as a
// key, else the name without the blanks around it (which the game drops as
// well), else "constant_N". Of constants with one name only the last
// counts in the game; the others are renamed, so that the name stays the
// last one's.
std::vector<std::string> ConstantKeys(const data::CGameData& game, DumpFiles& files) {
  const auto& constants = game.constants;
  std::vector<std::string> keys(constants.size()), why(constants.size());
  std::set<std::string> taken;
  // A candidate key counts as taken when an already chosen key or any constant's own name uses it,
  // so a renamed constant never takes another's name.
  const auto named = [&](const std::string& key) {
    return taken.contains(key) ||
           std::any_of(constants.begin(), constants.end(), [&](const auto& c) { return c.name == key; });
  };
  // Walks from last to first so the last of a repeated name keeps it. Example: X, Y, X gives X to
  // constant 2, Y to constant 1 and constant_0 to constant 0, or constant_0_2 if some constant is
  // named constant_0.
  for (size_t i = constants.size(); i-- > 0;) {
    std::string key = constants[i].name;
    // Tried as it is, then trimmed of surrounding blanks; why stays empty when trimming alone made
    // the name writable.
    if (!IsIniEntry(key, "0")) key = std::string(code::TrimBlanks(key));
    if (!IsIniEntry(key, "0")) why[i] = "a project cannot hold its name as it is";
    else if (taken.contains(key)) why[i] = "a later constant of the same name hides it";
    if (!why[i].empty()) {
      const std::string base = "constant_" + std::to_string(i);
      key = base;
      for (int n = 2; named(key); ++n) key = base + "_" + std::to_string(n);
    }
    taken.insert(key);
    keys[i] = key;
  }
  // Every constant whose key differs from its name gets a note, with the reason when it was
  // renumbered rather than only trimmed.
  for (size_t i = 0; i < constants.size(); ++i)
    if (keys[i] != constants[i].name)
      files.Note("constant " + std::to_string(i) + " '" + data::EscapeControlCharacters(constants[i].name) +
                 "' is written as '" + keys[i] + "'" + (why[i].empty() ? "" : ": " + why[i]));
  return keys;
}

void DumpConstants(IniWriter& ini, const data::CGameData& game, DumpFiles& files) {
  if (game.constants.empty()) return;
  const std::vector<std::string> keys = ConstantKeys(game, files);
  ini.Section("constants");
  for (size_t i = 0; i < game.constants.size(); ++i) {
    const data::RConstant& constant = game.constants[i];
    if (keys[i] != constant.name)
      ini.Comment("renamed: the game names this constant '" + constant.name + "'");
    // WriteText is given constants/N.brx as the companion file name for the value.
    WriteText(ini, keys[i], constant.value, files, "", "constants/" + std::to_string(i) + ".brx");
  }
}

void PackLibraryCode(const fs::path& project, data::CGameData& game) {
  game.library_init_code.clear();
  // Each .brx file under library/ is one piece of initialisation code, in the order ListFiles
  // gives.
  for (const auto& path : ListFiles(project / "library", ".brx")) game.library_init_code.push_back(ReadTextFile(path, ProjectFile::kText));
}

// Code files were once named *.gml; such a project would pack without its
// code, so it is refused with the one step that mends it.
void RefuseOldCodeFiles(const fs::path& project) {
  std::error_code ec;
  // The walk ends quietly on the first filesystem error; only a regular file ending in .gml stops
  // packing.
  for (fs::recursive_directory_iterator it(project, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".gml") continue;
    throw ProjectError(it->path().string() + ": code files end in .brx: rename the .gml files of the project to .brx");
  }
}

}  // namespace

void PackProject(const fs::path& project, data::CGameData& game, data::CCodeOrigins* origins) {
  const fs::path settings_path = project / "game.ini";
  // Both checks come before anything is read, so a wrong path gets a message about the folder
  // rather than about a file inside it.
  if (!fs::is_directory(project)) throw ProjectError(project.string() + ": not a project folder");
  if (!ProjectFileExists(settings_path))
    throw ProjectError(project.string() + ": not a project folder: a project holds game.ini (its settings, "
                       "which may be empty) and folders such as sprites/, objects/ and rooms/ "
                       "(see docs/project-format.md)");
  // Done before any reading, so a project with old code files is refused before it could pack
  // without them.
  RefuseOldCodeFiles(project);
  IniFile ini = IniFile::Load(settings_path);
  game.game_id = ini.Int("game", "game_id", 0);
  game.debug = ini.Bool("game", "debug", false);
  game.game_identifier = ParseIdentifier(ini);
  PackSettings(ini, project, game.settings);
  PackInformation(ini, project, game.information);
  PackConstants(ini, project, game);
  PackIncludedFiles(project, game);
  PackLibraryCode(project, game);
  PackResources(project, game, origins);
  // After PackResources because room_order looks up the names of the packed rooms.
  PackRoomOrder(ini, game);
  ini.CheckAllUsed();
}

DumpFiles DumpProjectFiles(const data::CGameData& game) {
  DumpFiles files;
  IniWriter ini;
  ini.Section("game");
  // With game_id_derived set, 0 is written, the same value PackProject uses when game_id is
  // absent.
  ini.Set("game_id", game.game_id_derived ? 0 : game.game_id);
  ini.Set("debug", game.debug);
  data::CStream identifier(std::vector<uint8_t>(game.game_identifier.begin(), game.game_identifier.end()));
  ini.Set("identifier", identifier.ToHex());
  std::string order;
  // Each room is written as its name or as "#N" through RoomOrderItem, joined with ", ".
  for (int32_t room : game.room_order) order += (order.empty() ? "" : ", ") + RoomOrderItem(game, room);
  ini.Set("room_order", order);
  DumpSettings(ini, files, game.settings);
  DumpInformation(ini, files, game.information);
  DumpConstants(ini, game, files);
  // game.ini is written only after the settings, information and constants writers have added to
  // the same IniWriter.
  files.Write("game.ini", ini.Text());
  DumpIncludedFiles(game, files);
  // Numbered with as many digits as the last needs, so that name order is
  // their order.
  const size_t digits = std::max<size_t>(3, std::to_string(game.library_init_code.size()).size());
  for (size_t i = 0; i < game.library_init_code.size(); ++i) {
    std::string number = std::to_string(i);
    number.insert(0, digits - number.size(), '0');
    files.Write(fs::path("library") / (number + ".brx"), game.library_init_code[i]);
  }
  DumpResources(game, files);
  return files;
}

void DumpProject(const data::CGameData& game, const fs::path& project, DumpInto into) {
  WriteDump(DumpProjectFiles(game), project, into);
}

namespace {

// FNV-1a over the game data written with a fixed seed: the same project
// gives the same seed, and so the same bytes.
uint32_t ContentSeed(data::CGameData& game) {
  // The probe only feeds the hash; writing it with generator seed 0 makes the bytes depend on the
  // game data alone.
  data::CStream probe;
  std::mt19937 fixed(0);
  data::WriteGameData(probe, game, fixed);
  uint64_t hash = 14695981039346656037ull;
  // FNV-1a, 64-bit: xor each byte in, then multiply by the FNV prime.
  for (uint8_t byte : probe.Bytes()) hash = (hash ^ byte) * 1099511628211ull;
  // The two 32-bit halves are xored together to make the seed.
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

int32_t RandomGameId() {
  std::random_device entropy;
  // Starts at 1 because 0 means no game_id is set.
  std::uniform_int_distribution<int32_t> ids(1, std::numeric_limits<int32_t>::max());
  return ids(entropy);
}

std::optional<std::string> MissingGameIdWarning(const fs::path& project) {
  const IniFile ini = IniFile::Load(project / "game.ini");
  // Reads game.ini on its own; a missing key and 0 both count as unset.
  if (ini.Int("game", "game_id", 0) != 0) return std::nullopt;
  return (project / "game.ini").string() +
         ": no game_id, so the game's saves, highscores and settings start afresh whenever it changes; to keep "
         "them, add to [game]: game_id = " +
         std::to_string(RandomGameId());
}

data::CStream PackGameFile(const std::string& project, const PackOptions& options, data::CStream runner,
                           data::CGameData* packed) {
  data::CGameData game;
  data::CCodeOrigins origins;
  // Origins are gathered only when debug_info asks for them.
  PackProject(project, game, options.debug_info ? &origins : nullptr);
  if (options.check_code) {
    // Checking needs a language maker; without one the call itself is wrong, so it throws
    // logic_error rather than ProjectError.
    if (!options.check_language) throw std::logic_error("PackGameFile: no language to check the code with");
    CheckProjectCode(project, game, options.check_language);
  }
  // An explicit seed wins; otherwise the hash of the content, so the same project packs to the
  // same bytes.
  std::mt19937 random(options.seed ? *options.seed : ContentSeed(game));
  data::WriteGameData(runner, game, random);
  if (options.debug_info) origins.AppendTrailer(runner);
  // Moved out only after writing, since the writer and the trailer need game and origins first.
  if (packed) *packed = std::move(game);
  return runner;
}

}  // namespace brixel::project

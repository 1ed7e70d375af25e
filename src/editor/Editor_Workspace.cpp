// One project folder for an editor; see Editor_Workspace.h.
#include "editor/Editor_Workspace.h"

#include <algorithm>
#include <cctype>

#include "data/Text_Suggest.h"
#include "editor/Editor_Text.h"
#include "platform/Platform_ReadFile.h"
#include "project/Pack_Game.h"
#include "project/Pack_Resources.h"

namespace brixel::editor {

namespace {

// Makes a path absolute and lexically normal so that keys of documents_, disk_, changed_ and the
// other maps match however a caller spelled the path. When fs::absolute fails, the path is
// normalized as given. For example, "/p/rooms/../game.ini" becomes "/p/game.ini".
fs::path Normal(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal();
}

// Splits a relative path into its element strings. For example, "sprites/hero/a.png" gives
// {"sprites", "hero", "a.png"}. Ignored and ResourcesToRead treat element 0 as the kind folder and
// element 1 as the resource's file or folder.
std::vector<std::string> Parts(const fs::path& relative) {
  std::vector<std::string> parts;
  for (const fs::path& part : relative) parts.push_back(part.string());
  return parts;
}

// Folders whose files the packer reads besides the resource kinds'.
bool IsProjectFolder(const std::string& name) {
  // Only the first element of a path below the root is tested here. A name matches when it is a
  // resource kind's folder or one of the three fixed folder names.
  return project::ResourceKindOf(name) || name == "library" || name == "included" || name == "extensions";
}

// Characters are passed to isspace as unsigned char, so UTF-8 bytes above 127 never reach it as
// negative values.
std::string Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// An error as the packer words it: "FILE:LINE:COLUMN: message", "FILE:LINE:
// message" or "FILE: message".
struct RPlacedError {
  fs::path file;
  int32_t line = 0, column = 0;  // from 1; 0 when not said
  std::string message;
};

RPlacedError ParsePlace(const std::string& text, const fs::path& root) {
  const std::string prefix = root.string() + "/";
  RPlacedError placed{root / "game.ini", 0, 0, text};
  if (!text.starts_with(prefix)) return placed;
  const size_t colon = text.find(':', prefix.size());
  if (colon == std::string::npos) return placed;
  placed.file = fs::path(text.substr(0, colon)).lexically_normal();
  size_t at = colon + 1;
  // A number followed by ':' at `at`, which is then passed; else 0.
  const auto number = [&]() -> int32_t {
    size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && end - at < 9) ++end;
    if (end == at || end >= text.size() || text[end] != ':') return 0;
    const int32_t n = std::stoi(text.substr(at, end - at));
    at = end + 1;
    return n;
  };
  placed.line = number();
  if (placed.line > 0) placed.column = number();
  // The message is whatever follows the parts that were passed, trimmed. When no number was read,
  // that includes everything after the file's colon.
  placed.message = Trim(std::string_view(text).substr(at));
  return placed;
}

// The spans of the names on a line.
std::vector<std::pair<size_t, size_t>> NamesOnLine(std::string_view line) {
  std::vector<std::pair<size_t, size_t>> spans;
  // Collects maximal runs of name characters as [begin, end) byte offsets. For example, "x =
  // foo_1(y)" gives (0,1), (4,9) and (10,11).
  for (size_t i = 0; i < line.size();) {
    if (!IsNameCharacter(line[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && IsNameCharacter(line[end])) ++end;
    spans.push_back({i, end});
    i = end;
  }
  return spans;
}

bool HasWord(std::string_view text, std::string_view word) {
  // A hit counts only when the characters on both sides are not name characters. So "obj" is not
  // found inside "object", but is found in "obj.x". Searching again from at + 1 lets a later
  // whole-word hit follow a rejected one.
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !IsNameCharacter(text[at - 1]);
    const bool ends = at + word.size() >= text.size() || !IsNameCharacter(text[at + word.size()]);
    if (starts && ends) return true;
  }
  return false;
}

// The line of a section's header, "[NAME]", or -1.
int32_t SectionLine(std::string_view text, std::string_view section) {
  for (int32_t line = 0;; ++line) {
    const size_t start = LineStart(text, line);
    if (start >= text.size() && line > 0) return -1;
    const std::string content = Trim(LineText(text, line));
    if (content.size() >= 2 && content.front() == '[') {
      const size_t close = content.find(']');
      if (close != std::string::npos && Trim(std::string_view(content).substr(1, close - 1)) == section) return line;
    }
    if (start >= text.size()) return -1;
  }
}

// What kind of section a settings file's section is, so that the keys of
// like sections of like files can be offered together: "" (the keys before
// any header), "event", "action", or the name with its numbers as "#".
std::string SectionShape(const std::string& folder, const std::string& section) {
  // The order of tests matters. " : " marks an action anywhere. In the objects and timelines
  // folders any other named section is an event. Elsewhere each run of digits collapses to one
  // '#', so "view12" and "view3" both give "view#", and "a1b22" gives "a#b#".
  if (section.find(" : ") != std::string::npos) return "action";
  if (!section.empty() && (folder == "objects" || folder == "timelines")) return "event";
  std::string shape;
  for (char c : section) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (shape.empty() || shape.back() != '#') shape += '#';
    } else {
      shape += c;
    }
  }
  return shape;
}

}  // namespace

// Takes the text between the last `did you mean "` and the next `"?`. For example, `unknown name
// foo; did you mean "food"?` gives "food". When either mark is missing the result is "".
std::string SuggestionOf(std::string_view message) {
  constexpr std::string_view kMark = "did you mean \"";
  const size_t at = message.rfind(kMark);
  if (at == std::string_view::npos) return "";
  const size_t begin = at + kMark.size();
  const size_t end = message.find("\"?", begin);
  return end == std::string_view::npos ? "" : std::string(message.substr(begin, end - begin));
}

// The root is normalized before anything else, because every later comparison is made against
// root_. disk_ is scanned here, so the first LookAtDisk reports only what differs since
// construction. whole_ starts true, so the first Refresh reads the whole project.
CWorkspace::CWorkspace(fs::path root, project::CheckLanguageMaker make_language)
    : root_(Normal(root)), make_language_(std::move(make_language)) {
  disk_ = ScanDisk();
}

CWorkspace::~CWorkspace() {
  check_.reset();  // before the game it refers to
}

// A path on another root gives an empty relative path. A path above the root gives one that starts
// with "..". Both count as outside.
bool CWorkspace::Contains(const fs::path& path) const {
  const fs::path relative = Normal(path).lexically_relative(root_);
  return !relative.empty() && *relative.begin() != "..";
}

// From now on the editor's text stands in for the file in readings. The change is Added only when
// the disk scan never saw the file.
void CWorkspace::Open(const fs::path& path, std::string text) {
  const fs::path file = Normal(path);
  documents_[file] = std::move(text);
  Changed(file, disk_.count(file) ? FileChange::kModified : FileChange::kAdded);
}

void CWorkspace::Change(const fs::path& path, std::string text) {
  const fs::path file = Normal(path);
  documents_[file] = std::move(text);
  Changed(file, FileChange::kModified);
}

// Closing a path that is not open changes nothing. Otherwise the disk's text counts again: the
// file is Modified if the disk has it, and Removed if not.
void CWorkspace::Close(const fs::path& path) {
  const fs::path file = Normal(path);
  if (!documents_.erase(file)) return;
  Changed(file, disk_.count(file) ? FileChange::kModified : FileChange::kRemoved);
}

const std::string* CWorkspace::Document(const fs::path& path) const {
  const auto it = documents_.find(Normal(path));
  return it == documents_.end() ? nullptr : &it->second;
}

// The editor's text wins. A failed disk read discards its reason and gives "".
std::string CWorkspace::Text(const fs::path& path) const {
  if (const std::string* text = Document(path)) return *text;
  std::string reason;
  const auto bytes = platform::ReadRegularFile(path, reason);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Ignored paths are those outside the root, those with any part starting with '.' (the file name
// included), and .md and .game files. Files directly under the root always count. Deeper files
// count only below a project folder.
bool CWorkspace::Ignored(const fs::path& path) const {
  const fs::path relative = path.lexically_relative(root_);
  if (relative.empty() || *relative.begin() == "..") return true;
  const std::vector<std::string> parts = Parts(relative);
  for (const std::string& part : parts)
    if (part.starts_with(".")) return true;
  const std::string extension = relative.extension().string();
  if (extension == ".md" || extension == ".game") return true;
  // Folders of the maker's own (tests/, docs/ ...) are not read by the packer.
  return parts.size() > 1 && !IsProjectFolder(parts[0]);
}

void CWorkspace::Changed(const fs::path& path, FileChange change) {
  if (Ignored(path)) return;
  // A repeated change replaces only a Modified entry. So Added then Modified stays Added, and
  // Modified then Removed becomes Removed. Paths that Ignored rejects never enter changed_, so
  // they never make NeedsRefresh true.
  auto [it, fresh] = changed_.emplace(path, change);
  if (!fresh && it->second == FileChange::kModified) it->second = change;
}

CWorkspace::Snapshot CWorkspace::ScanDisk() const {
  Snapshot files;
  std::error_code ec;
  // The walk stops at its first filesystem error. A folder is judged through a dummy "x.ini"
  // inside it, so the first-part and dot rules apply but the .md/.game rule does not. Ignored
  // folders are not descended into.
  for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (it->is_directory(ec)) {
      if (Ignored(path / "x.ini")) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec) || Ignored(path)) continue;
    // A file's stamp is its write time and size; LookAtDisk treats a difference in either as a
    // modification.
    files[path.lexically_normal()] = {it->last_write_time(ec), it->file_size(ec)};
  }
  return files;
}

// Files open in the editor are skipped in both directions, because their text comes from the
// editor. disk_ is still replaced with the full scan, so Close can later tell whether the disk has
// the file.
void CWorkspace::LookAtDisk() {
  Snapshot now = ScanDisk();
  for (const auto& [path, stamp] : now) {
    const auto before = disk_.find(path);
    if (documents_.count(path)) continue;  // the editor's text is what counts
    if (before == disk_.end()) Changed(path, FileChange::kAdded);
    else if (before->second != stamp) Changed(path, FileChange::kModified);
  }
  for (const auto& [path, stamp] : disk_)
    if (!now.count(path) && !documents_.count(path)) Changed(path, FileChange::kRemoved);
  disk_ = std::move(now);
}

// Each changed path first adds every resource recorded as having read it. Any change outside a
// kind folder's resources returns false. Example: a Modified file "/p/sprites/hero" plus a listed
// extension, where "/p/sprites/hero" is listed, adds that resource. "/p/sprites/hero/1.png" adds
// it through the resource's own folder.
bool CWorkspace::ResourcesToRead(std::set<fs::path>& resources) const {
  for (const auto& [path, change] : changed_) {
    const std::vector<std::string> parts = Parts(path.lexically_relative(root_));
    if (parts.size() < 2) return false;  // game.ini and the other files beside it
    const project::ResourceKind* kind = project::ResourceKindOf(parts[0]);
    if (!kind) return false;  // library code, included files, extension packages
    if (const auto read = read_by_.find(path); read != read_by_.end())
      resources.insert(read->second.begin(), read->second.end());
    const std::string extension = fs::path(parts[1]).extension().string();
    const bool listing = parts.size() == 2 && std::find(kind->extensions.begin(), kind->extensions.end(),
                                                        extension) != kind->extensions.end();
    const auto listed = listed_.find(kind->folder);
    const auto is_listed = [&](const std::string& stem) {
      return listed != listed_.end() && std::count(listed->second.begin(), listed->second.end(), root_ / kind->folder / stem);
    };
    if (listing) {
      // A resource that appears or goes changes the project's names.
      if (change != FileChange::kModified) return false;
      const std::string stem = fs::path(parts[1]).stem().string();
      // A changed file whose stem names no listed resource cannot be tied to one resource, so the
      // whole project is read again.
      if (!is_listed(stem)) return false;
      resources.insert(root_ / kind->folder / stem);
    } else if (parts.size() >= 3 && is_listed(parts[1])) {
      resources.insert(root_ / kind->folder / parts[1]);  // a file in a resource's own folder
    }
  }
  return true;
}

// With `only`, faults and reader links are kept just for the resources in it. A partial reread
// therefore leaves the entries of the resources it did not read untouched.
void CWorkspace::NoteReading(const project::CEditorReading& reading, const std::set<fs::path>* only) {
  for (const project::CEditorReading::RFault& fault : reading.Faults())
    if (!only || only->count(fault.resource)) errors_.emplace(fault.resource, fault.text);
  for (const auto& [file, readers] : reading.ReadBy())
    for (const fs::path& reader : readers)
      if (!only || only->count(reader)) read_by_[file].insert(reader);
}

// Keyed by the normalized file name so that KnownKeys and KnownSections, which normalize their
// argument, find it.
void CWorkspace::NoteKeys(const project::IniFile& ini) { asked_keys_[Normal(ini.FileName())] = ini.AskedKeys(); }

void CWorkspace::ReadWhole() {
  // check_ goes first because it refers to the game that the next line replaces.
  check_.reset();
  game_ = std::make_unique<data::CGameData>();
  errors_.clear();
  read_by_.clear();
  asked_keys_.clear();
  {
    // This reading lives only while the project is packed, so every settings file read then
    // reports its asked keys through NoteKeys.
    project::CEditorReading reading(documents_, [this](const project::IniFile& ini) { NoteKeys(ini); });
    try {
      project::PackProject(root_, *game_);
    } catch (const project::ProjectError& e) {
      errors_.emplace(fs::path(), e.what());
      game_.reset();
    } catch (const std::exception& e) {
      // Other exceptions get the game.ini path as a prefix, so ParsePlace places them on game.ini.
      // A failed pack leaves game_ null, and the next Refresh then reads the whole project again.
      errors_.emplace(fs::path(), (root_ / "game.ini").string() + ": " + e.what());
      game_.reset();
    }
    NoteReading(reading, nullptr);
  }
  // Runs even after a failed pack, so the listing and names stay available. Without a game, the
  // code is not checked.
  List();
  if (!game_) return;
  project::CEditorReading reading(documents_);
  check_ = std::make_unique<project::CCodeCheck>(root_, *game_, make_language_);
  // Errors of the game as a whole are keyed by an empty path. Each resource's errors are keyed by
  // its listed path, so ReadAgain can erase exactly those.
  for (const std::string& error : check_->CheckGame()) errors_.emplace(fs::path(), error);
  for (const auto& [folder, resources] : listed_)
    for (size_t i = 0; i < resources.size(); ++i)
      for (const std::string& error : check_->CheckResource(folder, static_cast<int32_t>(i)))
        errors_.emplace(resources[i], error);
}

// Any failure returns false, and Refresh then reads the whole project. A resource must be
// root/kind/stem directly, and any trigger forces a whole reading.
bool CWorkspace::ReadAgain(const std::set<fs::path>& resources) {
  std::map<const project::ResourceKind*, std::set<fs::path>> by_kind;
  for (const fs::path& resource : resources) {
    const project::ResourceKind* kind = project::ResourceKindOf(resource.parent_path().filename().string());
    // A trigger's constant is a name the project's code may use.
    if (!kind || resource.parent_path().parent_path() != root_ || std::string(kind->folder) == "triggers") return false;
    by_kind[kind].insert(resource);
  }
  for (const auto& [kind, wanted] : by_kind) {
    project::CEditorReading reading(documents_, [this](const project::IniFile& ini) { NoteKeys(ini); });
    project::ResourceSlots slots;
    try {
      slots = kind->List(root_);
    } catch (const project::ProjectError&) {
      return false;
    }
    // The names and their order must be those the code was checked with.
    const std::vector<fs::path>& listed = listed_[kind->folder];
    const std::vector<std::string>& names = kind->names(*game_);
    // The fresh listing must match listed_ and the game's names index by index. An added, removed,
    // renamed or reordered resource means the project's names may differ, so false is returned.
    if (slots.size() != listed.size() || names.size() < slots.size()) return false;
    for (size_t i = 0; i < slots.size(); ++i) {
      const fs::path resource = slots[i] ? root_ / kind->folder / slots[i]->stem : fs::path();
      if (resource != listed[i] || (slots[i] ? slots[i]->name : std::string()) != names[i]) return false;
    }
    // Rooms are read all together: instances without an id are numbered
    // across every room.
    const bool all = std::string(kind->folder) == "rooms";
    // to_read keeps every index of the listing but holds only the slots to read; the others stay
    // empty.
    project::ResourceSlots to_read(slots.size());
    std::set<fs::path> units;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i] && (all || wanted.count(listed[i]))) {
        to_read[i] = std::move(slots[i]);
        units.insert(listed[i]);
      }
    try {
      kind->pack(to_read, *game_);
    } catch (const project::ProjectError&) {
      return false;
    }
    // Old errors and reader links of the units are dropped before the new reading's are noted, so
    // errors that are gone disappear. Only these units' code is checked again, by their indices.
    for (const fs::path& unit : units) errors_.erase(unit);
    for (auto& [file, readers] : read_by_)
      for (const fs::path& unit : units) readers.erase(unit);
    NoteReading(reading, &units);
    for (size_t i = 0; i < listed.size(); ++i)
      if (units.count(listed[i]))
        for (const std::string& error : check_->CheckResource(kind->folder, static_cast<int32_t>(i)))
          errors_.emplace(listed[i], error);
  }
  return true;
}

// The resources of every kind by index, and the project's names.
void CWorkspace::List() {
  // A kind whose listing throws still gets an entry in listed_, but an empty one, because the
  // entry is created before the try.
  listed_.clear();
  names_.clear();
  const project::CEditorReading reading(documents_);  // its faults were recorded by the whole reading
  for (const project::ResourceKind& kind : project::ResourceKinds()) {
    std::vector<fs::path>& listed = listed_[kind.folder];
    project::ResourceSlots slots;
    try {
      slots = kind.List(root_);
    } catch (const project::ProjectError&) {
      continue;
    }
    for (const auto& slot : slots) {
      listed.push_back(slot ? root_ / kind.folder / slot->stem : fs::path());
      if (!slot) continue;
      // Names point at the resource's .ini companion when it exists. Scripts, and resources
      // without one, point at the companion with the kind's last extension.
      fs::path file = slot->Companion(".ini");
      if (std::string(kind.folder) == "scripts" || !project::ProjectFileExists(file))
        file = slot->Companion(kind.extensions.back());
      names_.push_back({slot->name, kind.name, file, 0, ""});
    }
  }
  IndexNames();
}

void CWorkspace::IndexNames() {
  const fs::path settings = root_ / "game.ini";
  try {
    // Constants are read from the editor's text of game.ini if open. Their 1-based line becomes
    // 0-based. A parse error only leaves the constants out.
    const project::IniFile ini = project::IniFile::Parse(Text(settings), settings.string());
    for (const auto& [name, value] : ini.Entries("constants"))
      names_.push_back({name, "constant", settings, ini.Line("constants", name) - 1, value});
  } catch (const project::ProjectError&) {
  }
  if (!game_) return;
  const std::vector<fs::path>& triggers = listed_["triggers"];
  // Trigger t's constant points at its listed path plus ".ini". The loop stops at the shorter of
  // the game's triggers and the listing.
  for (int32_t t = 0; t < game_->triggers.Count() && static_cast<size_t>(t) < triggers.size(); ++t) {
    const data::CTrigger* trigger = game_->triggers.Get(t);
    if (trigger && !trigger->constant_name.empty())
      names_.push_back({trigger->constant_name, "trigger constant", fs::path(triggers[t]).concat(".ini"), 0,
                        "trigger " + game_->triggers.names[t]});
  }
  for (const data::CExtensionPackage& package : game_->extension_packages)
    for (const data::CExtensionFile& file : package.files)
      for (const data::CExtensionFunction& function : file.functions)
        names_.push_back({function.name, "extension function", root_ / "extensions", 0,
                          "a function of the extension package " + package.name});
}

// A linear search where the first match wins. When a name is defined twice, the entry added
// earlier (resources, then constants, trigger constants and extension functions) is found.
const RProjectName* CWorkspace::FindName(std::string_view name) const {
  for (const RProjectName& entry : names_)
    if (entry.name == name) return &entry;
  return nullptr;
}

std::vector<std::string> CWorkspace::KnownKeys(const fs::path& file, const std::string& section) const {
  const fs::path normal = Normal(file);
  // A top-level file is compared only with itself. A file in a folder is compared with any file of
  // that folder. Keys from sections of the same shape are merged without repeats, in first-seen
  // order. Example: in "objects", any named section is an event, so keys asked in any event
  // section of any object are offered together.
  const bool top = normal.parent_path() == root_;
  const std::string folder = top ? "" : normal.parent_path().filename().string();
  const std::string shape = SectionShape(folder, section);
  std::vector<std::string> keys;
  for (const auto& [other, sections] : asked_keys_) {
    const bool same = top ? other == normal.parent_path() / normal.filename()
                          : other.parent_path() == normal.parent_path();
    if (!same) continue;
    for (const auto& [name, asked] : sections)
      if (SectionShape(folder, name) == shape)
        for (const std::string& key : asked)
          if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

std::vector<std::string> CWorkspace::KnownSections(const fs::path& file) const {
  const fs::path normal = Normal(file);
  std::vector<std::string> sections;
  // At the top level only the same file's sections count; in a folder every file's sections do.
  // The unnamed keys-before-any-header entry is skipped.
  for (const auto& [other, asked] : asked_keys_) {
    if (other.parent_path() != normal.parent_path() ||
        (normal.parent_path() == root_ && other.filename() != normal.filename()))
      continue;
    for (const auto& [name, keys] : asked)
      if (!name.empty() && std::find(sections.begin(), sections.end(), name) == sections.end())
        sections.push_back(name);
  }
  return sections;
}

RDiagnostic CWorkspace::PlaceOne(const std::string& message, int32_t line, int32_t column,
                                 const std::string& file_text) const {
  RDiagnostic d;
  d.message = message;
  d.suggestion = SuggestionOf(message);
  d.line = line - 1;
  if (d.line < 0 && message.starts_with("[")) {
    const size_t close = message.find("]:");
    if (close != std::string::npos) d.line = SectionLine(file_text, Trim(std::string_view(message).substr(1, close - 1)));
  }
  d.line = std::max(d.line, 0);
  const std::string_view text = LineText(file_text, d.line);
  if (!d.suggestion.empty()) {
    // The misspelt name: a name of the line that the message quotes, nearest
    // to the suggestion (and to the column, when one is given).
    const auto spans = NamesOnLine(text);
    // The lowest cost wins. Edit distance times 4096 outweighs any column distance. A word the
    // message does not quote adds 2^30. Example: message `unknown variable spedd; did you mean
    // "speed"?` on the line "x = spedd * 2" costs "spedd" 4096 but "x" 5*4096 + 2^30, so "spedd"
    // is marked.
    size_t best = SIZE_MAX, best_cost = SIZE_MAX;
    for (size_t i = 0; i < spans.size(); ++i) {
      const std::string_view word = text.substr(spans[i].first, spans[i].second - spans[i].first);
      if (word == d.suggestion) continue;
      size_t cost = data::EditDistance(word, d.suggestion) * 4096;
      if (!HasWord(message, word)) cost += size_t{1} << 30;
      if (column > 0) cost += static_cast<size_t>(std::abs(static_cast<long>(spans[i].first) - (column - 1)));
      if (cost < best_cost) {
        best_cost = cost;
        best = i;
      }
    }
    if (best != SIZE_MAX) {
      d.begin = spans[best].first;
      d.end = spans[best].second;
      return d;
    }
  }
  // Marks the name starting at the column, or else one character. A column past the line's end is
  // clamped there and gives an empty span.
  if (column > 0) {
    d.begin = std::min(static_cast<size_t>(column - 1), text.size());
    d.end = d.begin;
    while (d.end < text.size() && IsNameCharacter(text[d.end])) ++d.end;
    if (d.end == d.begin) d.end = std::min(text.size(), d.begin + 1);
    return d;
  }
  // With neither suggestion nor column, the whole line is marked without outer spaces and tabs. On
  // an all-blank line, find_last_not_of gives npos, and npos + 1 wraps to 0, so the span is 0..0.
  d.begin = text.find_first_not_of(" \t");
  if (d.begin == std::string_view::npos) d.begin = 0;
  d.end = std::max(d.begin, text.find_last_not_of(" \t\r") + 1);
  if (text.empty()) d.end = 0;
  return d;
}

std::map<fs::path, std::vector<RDiagnostic>> CWorkspace::Place() const {
  std::map<fs::path, std::vector<RDiagnostic>> placed;
  // Each file's text is read at most once per call, because `texts` caches it.
  std::map<fs::path, std::string> texts;
  for (const auto& [unit, error] : errors_) {
    const RPlacedError where = ParsePlace(error, root_);
    auto text = texts.find(where.file);
    if (text == texts.end()) text = texts.emplace(where.file, Text(where.file)).first;
    placed[where.file].push_back(PlaceOne(where.message, where.line, where.column, text->second));
  }
  for (auto& [file, list] : placed) {
    // The stable sort keeps the order of errors_ among diagnostics at the same line and column.
    // std::unique then drops only equal diagnostics that end up adjacent.
    std::stable_sort(list.begin(), list.end(), [](const RDiagnostic& a, const RDiagnostic& b) {
      return std::tie(a.line, a.begin) < std::tie(b.line, b.begin);
    });
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return placed;
}

std::vector<fs::path> CWorkspace::Refresh() {
  last_reading_ = Reading::kNothing;
  if (!NeedsRefresh()) return {};
  std::set<fs::path> resources;
  // A pending whole reading, a missing game or an unplaceable change force a whole reading. A
  // failed partial reread turns into one too. changed_ is cleared only after these decisions,
  // since ResourcesToRead reads it.
  bool whole = whole_ || !game_ || !ResourcesToRead(resources);
  if (!whole && !resources.empty()) whole = !ReadAgain(resources);
  changed_.clear();
  whole_ = false;
  if (whole) ReadWhole();
  // Changes that touch no resource (for example, only unlisted files in a kind folder) read
  // nothing and report no files.
  if (!whole && resources.empty()) return {};
  last_reading_ = whole ? Reading::kWhole : Reading::kResources;

  std::map<fs::path, std::vector<RDiagnostic>> now = Place();
  std::vector<fs::path> changed;
  for (const auto& [file, list] : now) {
    const auto before = published_.find(file);
    if (before == published_.end() || before->second != list) changed.push_back(file);
  }
  // Files that had diagnostics and now have none are reported, so the editor can clear them.
  for (const auto& [file, list] : published_)
    if (!now.count(file)) changed.push_back(file);
  published_ = std::move(now);
  return changed;
}

const std::vector<RDiagnostic>& CWorkspace::Diagnostics(const fs::path& file) const {
  // A static empty vector lets a reference be returned for files without diagnostics.
  static const std::vector<RDiagnostic> kNone;
  const auto it = published_.find(Normal(file));
  return it == published_.end() ? kNone : it->second;
}

}  // namespace brixel::editor

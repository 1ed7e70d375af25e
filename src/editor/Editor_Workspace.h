// One project folder as an editor sees it: the texts the editor holds, the
// diagnostics of the packer's own checks on those texts and on the disk, and
// the names the project defines.
//
// The first refresh reads the whole project as brixel-pack does (in an
// editor reading, project/Pack_Project.h: the editor's texts stand in for
// their files, and one resource at fault does not hide the others) and
// compiles all of its code. Later refreshes read again only the resources
// whose files changed, and compile only their code, as long as no name of
// the project can have changed; anything else is read whole again. Nothing
// is ever written into the project.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/Game_Data.h"
#include "project/Pack_Check.h"
#include "project/Pack_Project.h"

namespace brixel::editor {

namespace fs = std::filesystem;

struct RDiagnostic {
  int32_t line = 0;           // from 0
  size_t begin = 0, end = 0;  // byte columns on the line
  std::string message;
  std::string suggestion;  // the name a "did you mean" offers, or ""
  bool operator==(const RDiagnostic&) const = default;
};

// A name the project defines.
struct RProjectName {
  std::string name;
  std::string kind;    // "object", "sprite", ..., "script", "constant", "trigger constant", "extension function"
  fs::path file;       // where it is defined
  int32_t line = 0;    // from 0, in that file
  std::string detail;  // a constant's expression; a script's opening comment
};

class CWorkspace {
 public:
  CWorkspace(fs::path root, project::CheckLanguageMaker make_language);
  ~CWorkspace();

  const fs::path& Root() const { return root_; }
  bool Contains(const fs::path& path) const;

  // The editor's texts, by absolute path.
  void Open(const fs::path& path, std::string text);
  void Change(const fs::path& path, std::string text);
  void Close(const fs::path& path);
  const std::string* Document(const fs::path& path) const;
  // A file's text: the editor's, else the disk's ("" when it cannot be read).
  std::string Text(const fs::path& path) const;

  // Compares the project's files on disk with what was seen last; changed
  // ones are read again at the next refresh.
  void LookAtDisk();

  bool NeedsRefresh() const { return whole_ || !changed_.empty(); }
  // Brings the diagnostics up to date; returns the files whose diagnostics
  // changed (those now without any included).
  std::vector<fs::path> Refresh();
  const std::vector<RDiagnostic>& Diagnostics(const fs::path& file) const;

  // How much the last refresh read: the whole project, or some resources.
  enum class Reading { kNothing, kWhole, kResources };
  Reading LastReading() const { return last_reading_; }

  // The project's names: resources, scripts, constants and the functions of
  // its extension packages.
  const std::vector<RProjectName>& Names() const { return names_; }
  const RProjectName* FindName(std::string_view name) const;

  // The keys the packer's readers ask for in a section of a settings file
  // like `file` (same folder, same kind of section), and the sections they
  // know, as the last reading of such files found them.
  std::vector<std::string> KnownKeys(const fs::path& file, const std::string& section) const;
  std::vector<std::string> KnownSections(const fs::path& file) const;

 private:
  enum class FileChange { kModified, kAdded, kRemoved };
  using Snapshot = std::map<fs::path, std::pair<fs::file_time_type, uintmax_t>>;

  void Changed(const fs::path& path, FileChange change);
  Snapshot ScanDisk() const;
  bool Ignored(const fs::path& path) const;
  // The resources to read again for the changes; false when the whole
  // project must be read.
  bool ResourcesToRead(std::set<fs::path>& resources) const;
  void ReadWhole();
  bool ReadAgain(const std::set<fs::path>& resources);
  void List();
  void NoteReading(const project::CEditorReading& reading, const std::set<fs::path>* only);
  void NoteKeys(const project::IniFile& ini);
  void IndexNames();
  std::map<fs::path, std::vector<RDiagnostic>> Place() const;
  RDiagnostic PlaceOne(const std::string& message, int32_t line, int32_t column, const std::string& file_text) const;

  fs::path root_;
  project::CheckLanguageMaker make_language_;
  std::map<fs::path, std::string> documents_;
  Snapshot disk_;
  std::map<fs::path, FileChange> changed_;
  bool whole_ = true;
  Reading last_reading_ = Reading::kNothing;

  // The last reading: the game, the check of its code (which refers to it),
  // the resources of each kind folder by index (their folder/stem), which
  // resource read which file, and the errors found, by the resource that
  // made them (empty: the project as a whole).
  std::unique_ptr<data::CGameData> game_;
  std::unique_ptr<project::CCodeCheck> check_;
  std::map<std::string, std::vector<fs::path>> listed_;
  std::map<fs::path, std::set<fs::path>> read_by_;
  std::multimap<fs::path, std::string> errors_;
  std::map<fs::path, std::map<std::string, std::vector<std::string>>> asked_keys_;

  std::map<fs::path, std::vector<RDiagnostic>> published_;
  std::vector<RProjectName> names_;
};

// The "did you mean" name of a message, or "".
std::string SuggestionOf(std::string_view message);

}  // namespace brixel::editor

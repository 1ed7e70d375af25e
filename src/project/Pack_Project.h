// The text project that brixel-pack reads and --dump writes.
//
// A project is a folder. Settings files are INI-style text: "[section]"
// headers, "key = value" lines, and comment lines that start with "#" or ";".
// Every error names the file and line and says what is wrong. Keys a reader
// does not know are errors too, so that a misspelt key is never silently
// ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Bitmap32.h"

namespace brixel::project {

namespace fs = std::filesystem;

class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  static IniFile Load(const fs::path& path);
  static IniFile Parse(const std::string& text, const std::string& file_name);

  const std::string& FileName() const { return file_name_; }
  bool HasSection(const std::string& section) const;
  // Sections in file order; a section may appear once only.
  std::vector<std::string> Sections() const;
  // Keys of a section in file order (all of them count as read).
  std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const;
  bool Has(const std::string& section, const std::string& key) const;

  // Typed reads; a missing key gives the default, a malformed value throws.
  std::string String(const std::string& section, const std::string& key, const std::string& fallback = "") const;
  int32_t Int(const std::string& section, const std::string& key, int32_t fallback) const;
  double Double(const std::string& section, const std::string& key, double fallback) const;
  bool Bool(const std::string& section, const std::string& key, bool fallback) const;
  // Colours are written "#RRGGBB" (or a plain integer 0xBBGGRR) and returned as 0xBBGGRR.
  int32_t Colour(const std::string& section, const std::string& key, int32_t fallback) const;

  // The line of a key, and of a section's header; 0 when the file has
  // neither. Asking does not count as reading.
  int Line(const std::string& section, const std::string& key) const;
  int SectionLine(const std::string& section) const;
  // The column (from 1) at which a key's value starts on its line; 0 when
  // the file has no such key. Asking does not count as reading.
  int Column(const std::string& section, const std::string& key) const;

  // Throws for the first key or section that no read asked for, naming the
  // nearest one that a read did ask for when it is close.
  void CheckAllUsed() const;
  // "file:line:column" of the character `offset` into a key's value (of
  // its first line); "file" alone for a key the file does not have.
  std::string Place(const std::string& section, const std::string& key, size_t offset = 0) const;
  // "file:line: message"
  [[noreturn]] void Fail(const std::string& section, const std::string& key, const std::string& message) const;
  // The keys reads asked for, by section ("" for the keys before the first
  // header), in the order first asked: what a reader of this file knows.
  const std::map<std::string, std::vector<std::string>>& AskedKeys() const { return asked_; }

 private:
  struct Value {
    std::string text;
    int line = 0;
    int column = 1;  // where the value starts on its line
    mutable bool used = false;
  };
  struct Section {
    int line = 0;
    mutable bool used = false;
    std::vector<std::pair<std::string, Value>> values;
  };
  const Value* Find(const std::string& section, const std::string& key) const;
  // The same without counting as a read.
  const Value* Peek(const std::string& section, const std::string& key) const;

  std::string file_name_;
  // The keys reads asked for, by section, in the order first asked: the
  // known names a misspelt key or section is compared with.
  mutable std::map<std::string, std::vector<std::string>> asked_;
  std::vector<std::pair<std::string, Section>> sections_;
};

// Whether "[name]", or "key = value", written on a line of its own reads
// back as exactly that name, or that key and value (no line break, no
// blanks at either end, nothing that reads as a comment or another line).
bool IsIniSectionName(const std::string& name);
bool IsIniEntry(const std::string& key, const std::string& value);

// Builds INI text for --dump, in the same syntax IniFile reads. Every line
// it writes reads back as written: a section or setting that would not is a
// fault of the caller (std::logic_error), and comments are made printable.
class IniWriter {
 public:
  void Section(const std::string& name);
  // A section whose header is written with its first key, so that a section
  // left empty takes no lines.
  void SectionIfUsed(const std::string& name);
  void Set(const std::string& key, const std::string& value);
  void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
  void Set(const std::string& key, int32_t value);
  void Set(const std::string& key, double value);
  void Set(const std::string& key, bool value);
  void SetColour(const std::string& key, int32_t bgr);
  // Writes the key only when the value is not its default, so that a dump
  // holds only what the project changes.
  template <typename T>
  void SetIfChanged(const std::string& key, const T& value, const T& default_value) {
    if (value != default_value) Set(key, value);
  }
  void Comment(const std::string& text);
  const std::string& Text() const { return text_; }
  void Save(const fs::path& path) const;

 private:
  void WritePendingSection();

  std::string text_;
  std::optional<std::string> pending_section_;
};

// One resource found in a kind's folder: "KIND/NAME.ini" (or another file
// pattern the kind chooses) with an optional explicit "index".
struct ResourceFile {
  std::string name;
  fs::path path;
  std::optional<int32_t> index;
};

// Gives every resource its index: explicit indices first, then the others in
// name order into the lowest free slots. Returns the table of slots, where a
// slot without a resource is empty. Throws on a duplicate index.
std::vector<std::optional<ResourceFile>> AssignIndices(std::vector<ResourceFile> files, const std::string& kind);

// The files of `folder` whose extension is `extension` (".ini", ".brx"),
// sorted by name, with those an editor reading holds. A missing folder has
// none.
std::vector<fs::path> ListFiles(const fs::path& folder, const std::string& extension);

// What a project file holds, for the largest one the packer reads: the
// limit of the runner's reader of that kind of file (the table in
// docs/runtime-resources.md), so that the packer never takes what a game
// could not: settings (16 MB, as ini_open), code and texts (16 MB, as
// execute_file and load_info), images (256 MB, as sprite_add), sounds
// (256 MB, as sound_add), and the files a game stores as they are
// (included files, extension packages: 1 GB, the largest block a game
// holds).
enum class ProjectFile { kSettings, kText, kImage, kSound, kStored };
uint64_t LargestProjectFile(ProjectFile kind);

// Reads a whole file of that kind; throws ProjectError naming the file, also
// for a file over the kind's limit, which is refused by its size before
// anything is read. While an editor reading is in scope, a file the editor
// holds is its text. A CProjectReads alive on the thread notes it.
std::string ReadTextFile(const fs::path& path, ProjectFile kind);
// Whether a project file is there (on disk, or held by an editor reading).
bool ProjectFileExists(const fs::path& path);

// Notes every file the project's readers read on this thread while it
// lives (brixel-run --watch restarts the game only when one of these, or
// a file of the project's own folders, changes).
class CProjectReads {
 public:
  CProjectReads();
  ~CProjectReads();
  CProjectReads(const CProjectReads&) = delete;
  CProjectReads& operator=(const CProjectReads&) = delete;
  // Absolute, in normal form.
  const std::set<fs::path>& Files() const { return files_; }
  void Note(const fs::path& path);

 private:
  CProjectReads* outer_;
  std::set<fs::path> files_;
};

void WriteTextFile(const fs::path& path, const std::string& text);

// A reading of a project for an editor (brixel-pack --lsp). While one is in
// scope, the project's readers on this thread
// - take the editor's texts (unsaved, or of files not yet on disk) in place of
//   the files they stand for;
// - record a resource whose files are at fault and leave it out, instead of
//   ending the whole reading, so that one mistake does not hide the others
//   (ResourceFault below);
// - note which resource read which file, so that an editor knows what to
//   read again when a file changes;
// - report each settings file a reader is done with (with the keys it asked
//   for) to `on_read`, when given.
// Nothing is written. Texts are keyed by absolute, lexically normal paths;
// a resource is named by its folder and file stem ("/p/objects/obj_ball").
class CEditorReading {
 public:
  CEditorReading(const std::map<fs::path, std::string>& texts, std::function<void(const IniFile&)> on_read = {});
  ~CEditorReading();
  CEditorReading(const CEditorReading&) = delete;
  CEditorReading& operator=(const CEditorReading&) = delete;

  struct RFault {
    fs::path resource;  // the resource being read, or empty
    std::string text;   // "FILE:LINE: message" as ProjectError says it
  };
  const std::vector<RFault>& Faults() const { return faults_; }
  // The files each resource read (or tried to), by file.
  const std::map<fs::path, std::set<fs::path>>& ReadBy() const { return read_by_; }

  // While one is in scope, the files read are noted as the resource's.
  class CResource {
   public:
    CResource(const fs::path& folder, const std::string& stem);
    ~CResource();
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

   private:
    fs::path outer_;
  };

  // The reading in scope on this thread, or none.
  static CEditorReading* Current();
  const std::string* Text(const fs::path& path) const;
  const std::map<fs::path, std::string>& Texts() const { return texts_; }
  void Read(const IniFile& ini) const {
    if (on_read_) on_read_(ini);
  }
  void Record(const std::string& fault) { faults_.push_back({resource_, fault}); }
  void NoteRead(const fs::path& file);

 private:
  const std::map<fs::path, std::string>& texts_;
  std::function<void(const IniFile&)> on_read_;
  std::vector<RFault> faults_;
  std::map<fs::path, std::set<fs::path>> read_by_;
  fs::path resource_;
  CEditorReading* outer_ = nullptr;
};

// A resource's reader failed with `error`: during an editor reading it is
// recorded and the reading goes on without the resource (true); otherwise
// false, and the caller throws it on.
bool ResourceFault(const ProjectError& error);

// A PNG image of the project (see data/Support_Png.h); throws ProjectError
// naming the file when it is missing, too large or not a PNG.
data::TBitmap32 LoadProjectPng(const fs::path& path);

// A name usable as a resource or file name in a project: letters, digits and
// underscores, not starting with a digit.
bool IsValidName(const std::string& name);

}  // namespace brixel::project

// Project files: INI text, resource listing, images; see Pack_Project.h.
#include "project/Pack_Project.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "code/Function_Main.h"
#include "data/Support_Image.h"
#include "data/Support_Png.h"
#include "data/Support_Stream.h"
#include "platform/Platform_WriteFile.h"
#include "sound/Sound_Main.h"
#include "system/File_Ini.h"
#include "data/Text_Comment.h"
#include "data/Text_Suggest.h"
#include "data/Text_Utf8.h"
#include "platform/Platform_ReadFile.h"

namespace brixel::project {

namespace {

// Strips spaces, tabs and carriage returns from both ends. The '\r' matters because std::getline
// leaves the carriage return of a CRLF line in place. A string of blanks only gives an empty
// string.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Accepts an optional '-', then either decimal digits or hex digits after "0x", "0X" or "$", and
// the whole text must be used. Results from INT32_MIN up to UINT32_MAX are accepted, so a 32-bit
// pattern written in hex fits: "0xFFFFFFFF" gives -1, "-0x10" gives -16, and "12a" and "" fail.
bool ParseInt(const std::string& text, int32_t& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  int base = 10;
  bool negative = false;
  if (begin != end && *begin == '-') {
    negative = true;
    ++begin;
  }
  // A prefix counts only with at least one character after it, so "0x" alone stays decimal and
  // fails at the 'x'.
  if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
    begin += 2;
    base = 16;
  } else if (end - begin > 1 && begin[0] == '$') {
    begin += 1;
    base = 16;
  }
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, base);
  // begin == end rejects empty text and a lone "-".
  if (ec != std::errc() || ptr != end || begin == end) return false;
  if (negative) value = -value;
  // Values above INT32_MAX are kept and wrap through uint32_t below, so 4294967295 becomes -1.
  // Anything outside the 32-bit range fails.
  if (value < INT32_MIN || value > UINT32_MAX) return false;
  out = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

// One line of settings text as the reader takes it: nothing (blank or a
// comment), a section header, or "key = value" with the column (from 0) at
// which the value starts; `error` when it is none of these.
struct IniLine {
  enum class Kind { kNothing, kSection, kEntry } kind = Kind::kNothing;
  std::string name;  // the section, or the key
  std::string value;
  // A byte offset into the raw line, before trimming; Parse turns it into a character column.
  size_t value_column = 0;
  // Non-empty when the line is malformed; kind and name may still be filled in.
  std::string error;
};

// Whole-line comments are recognised before trailing comments are removed, so a line starting with
// '#' or ';' never reaches the checks below.
IniLine ParseIniLine(const std::string& raw) {
  IniLine parsed;
  std::string s = Trim(raw);
  if (s.empty() || s[0] == '#' || s[0] == ';') return parsed;
  // Only what data::WithoutTrailingComment keeps is used, and it is trimmed again so the header
  // and key checks see no trailing blanks.
  s = Trim(std::string(data::WithoutTrailingComment(s)));
  if (s[0] == '[') {
    // The error is set, but the section is still parsed. Parse then reports the message, and
    // ReadsBackAs rejects the line.
    if (s.back() != ']') parsed.error = "a section header must end with ']'";
    parsed.kind = IniLine::Kind::kSection;
    parsed.name = Trim(s.substr(1, s.size() - 2));
    return parsed;
  }
  const size_t eq = s.find('=');
  if (eq == std::string::npos) {
    parsed.error = "expected 'key = value' or '[section]'";
    return parsed;
  }
  parsed.kind = IniLine::Kind::kEntry;
  parsed.name = Trim(s.substr(0, eq));
  if (parsed.name.empty()) parsed.error = "a key is missing before '='";
  parsed.value = Trim(s.substr(eq + 1));
  // The value's column on the line as written (before trimming it).
  const size_t lead = raw.find_first_not_of(" \t");
  // Trimming removed `lead` leading bytes, so an index in `s` plus `lead` is an index in `raw`.
  // For "  speed = 4": lead is 2, '=' is at 6 in s and the value at 8, so value_column is 10,
  // where '4' sits in raw. An empty value points just past the trimmed text.
  const size_t start = s.find_first_not_of(" \t", eq + 1);
  parsed.value_column = lead + (start == std::string::npos ? s.size() : start);
  return parsed;
}

// Whether `line`, written on a line of its own, reads back as `expected`.
// A line break inside never does, nor a byte-order mark that would be
// taken away from the first line.
bool ReadsBackAs(const std::string& line, IniLine::Kind kind, const std::string& name, const std::string& value) {
  if (line.find_first_of("\r\n") != std::string::npos || line.rfind("\xEF\xBB\xBF", 0) == 0) return false;
  const IniLine parsed = ParseIniLine(line);
  return parsed.error.empty() && parsed.kind == kind && parsed.name == name && parsed.value == value;
}

}  // namespace

// The empty check is needed because "[]" reads back as the empty name, which is the implicit
// section before the first header.
bool IsIniSectionName(const std::string& name) {
  return !name.empty() && ReadsBackAs("[" + name + "]", IniLine::Kind::kSection, name, "");
}

// An empty key fails because the parser reports a key missing before '='. An empty value is
// accepted: "k = " reads back as key "k" with value "".
bool IsIniEntry(const std::string& key, const std::string& value) {
  return ReadsBackAs(key + " = " + value, IniLine::Kind::kEntry, key, value);
}


namespace {
// The innermost CEditorReading on this thread. Each one links to the one it replaced, so readings
// nest and must end in the reverse order of their creation.
thread_local CEditorReading* g_editor_reading = nullptr;

// Made absolute and lexically normal, the form in which the editor's texts are keyed. When
// fs::absolute fails, the given path is normalised as it is.
fs::path Normal(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal();
}
}  // namespace

// texts_ is a reference, so the map must outlive the reading.
CEditorReading::CEditorReading(const std::map<fs::path, std::string>& texts, std::function<void(const IniFile&)> on_read)
    : texts_(texts), on_read_(std::move(on_read)), outer_(g_editor_reading) {
  g_editor_reading = this;
}

CEditorReading::~CEditorReading() { g_editor_reading = outer_; }

CEditorReading* CEditorReading::Current() { return g_editor_reading; }

const std::string* CEditorReading::Text(const fs::path& path) const {
  if (texts_.empty()) return nullptr;
  const auto it = texts_.find(Normal(path));
  return it == texts_.end() ? nullptr : &it->second;
}

// Only reads made inside a CResource are attributed. Each file maps to every resource that read
// it.
void CEditorReading::NoteRead(const fs::path& file) {
  if (!resource_.empty()) read_by_[Normal(file)].insert(resource_);
}

// Without a reading in scope this does nothing, and the destructor then finds no reading to
// restore. Otherwise it saves the current resource and names the new one, so a nested resource
// restores the outer one when it ends.
CEditorReading::CResource::CResource(const fs::path& folder, const std::string& stem) {
  if (!g_editor_reading) return;
  outer_ = g_editor_reading->resource_;
  g_editor_reading->resource_ = Normal(folder / stem);
}

CEditorReading::CResource::~CResource() {
  if (g_editor_reading) g_editor_reading->resource_ = outer_;
}

// Returns false, and records nothing, when no editor reading is in scope on this thread.
bool ResourceFault(const ProjectError& error) {
  if (!g_editor_reading) return false;
  g_editor_reading->Record(error.what());
  return true;
}

// Reads under the settings-file limit, or takes the editor's text when one is held for the path.
IniFile IniFile::Load(const fs::path& path) { return Parse(ReadTextFile(path, ProjectFile::kSettings), path.string()); }

// Line numbers start at 1 and count every line, including blanks and comments. `fail` throws
// "file:line: message" for the line being read.
IniFile IniFile::Parse(const std::string& text, const std::string& file_name) {
  IniFile ini;
  ini.file_name_ = file_name;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  auto fail = [&](const std::string& message) {
    throw ProjectError(file_name + ":" + std::to_string(line) + ": " + message);
  };
  ini.sections_.push_back({"", Section{0, true, {}}});
  while (std::getline(in, raw)) {
    ++line;
    // Editors may begin a UTF-8 file with a byte-order mark.
    if (line == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    IniLine parsed = ParseIniLine(raw);
    if (!parsed.error.empty()) fail(parsed.error);
    if (parsed.kind == IniLine::Kind::kSection) {
      // Rejecting repeats keeps each section name unique. Find, Peek and SectionLine rely on that
      // by stopping at the first match.
      if (ini.HasSection(parsed.name)) fail("section [" + parsed.name + "] appears twice");
      ini.sections_.push_back({parsed.name, Section{line, false, {}}});
    } else if (parsed.kind == IniLine::Kind::kEntry) {
      // An entry belongs to the section opened last, or to the unnamed one.
      auto& values = ini.sections_.back().second.values;
      // Keys are compared within their own section only, so the same key may appear in different
      // sections.
      for (auto& [k, v] : values)
        if (k == parsed.name) fail("key '" + parsed.name + "' appears twice");
      // The value's byte offset is turned into a count by data::CountCharacters over the bytes
      // before it, plus one for a column that starts at 1.
      const int column = static_cast<int>(data::CountCharacters(std::string_view(raw).substr(0, parsed.value_column))) + 1;
      values.push_back({parsed.name, Value{parsed.value, line, column, false}});
    }
  }
  return ini;
}

bool IniFile::HasSection(const std::string& section) const {
  for (auto& [name, s] : sections_)
    if (name == section) return true;
  return false;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (auto& [name, s] : sections_)
    if (!name.empty()) names.push_back(name);
  return names;
}

// asked_[section] makes the section known to suggestions even when it has no keys. Every value of
// the section counts as read, so CheckAllUsed never reports them.
std::vector<std::pair<std::string, std::string>> IniFile::Entries(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> out;
  asked_[section];
  for (auto& [name, s] : sections_) {
    if (name != section) continue;
    s.used = true;
    for (auto& [k, v] : s.values) {
      v.used = true;
      out.push_back({k, v.text});
    }
  }
  return out;
}

// The key is recorded in asked_ whether or not the file has it, in first-asked order without
// repeats, so a read that ends in its fallback still makes the key a known name for DidYouMean.
// Asking also marks a section the file has as used, even when the key is absent. The returned
// pointer points into sections_.
const IniFile::Value* IniFile::Find(const std::string& section, const std::string& key) const {
  std::vector<std::string>& asked = asked_[section];
  if (std::find(asked.begin(), asked.end(), key) == asked.end()) asked.push_back(key);
  for (auto& [name, s] : sections_) {
    if (name != section) continue;
    s.used = true;
    for (auto& [k, v] : s.values)
      if (k == key) {
        v.used = true;
        return &v;
      }
  }
  return nullptr;
}

// Counts as a read, so a key that is only tested with Has is not later reported as unknown.
bool IniFile::Has(const std::string& section, const std::string& key) const { return Find(section, key) != nullptr; }

const IniFile::Value* IniFile::Peek(const std::string& section, const std::string& key) const {
  for (const auto& [name, s] : sections_) {
    if (name != section) continue;
    for (const auto& [k, v] : s.values)
      if (k == key) return &v;
  }
  return nullptr;
}

int IniFile::Line(const std::string& section, const std::string& key) const {
  const Value* v = Peek(section, key);
  return v ? v->line : 0;
}

int IniFile::Column(const std::string& section, const std::string& key) const {
  const Value* v = Peek(section, key);
  return v ? v->column : 0;
}

int IniFile::SectionLine(const std::string& section) const {
  for (const auto& [name, s] : sections_)
    if (name == section) return s.line;
  return 0;
}

// Goes through Find, so it counts as a read. `offset` is in bytes of the value; it is turned into
// characters and added to the value's column. A value at column 9 with offset 2 into "abc" gives
// "file:LINE:11". An offset past the end counts the whole value.
std::string IniFile::Place(const std::string& section, const std::string& key, size_t offset) const {
  const Value* v = Find(section, key);
  if (!v) return file_name_;
  const size_t characters = data::CountCharacters(std::string_view(v->text).substr(0, offset));
  return file_name_ + ":" + std::to_string(v->line) + ":" + std::to_string(v->column + static_cast<int>(characters));
}

// Also counts as a read. The line is added only when the file has the key, and the quoted key is
// left out when key is empty, as in "game.ini:4: 'speed': expected a whole number, found 'x'".
void IniFile::Fail(const std::string& section, const std::string& key, const std::string& message) const {
  const Value* v = Find(section, key);
  std::string where = file_name_;
  if (v) where.append(":").append(std::to_string(v->line));
  throw ProjectError(where + ": " + (key.empty() ? "" : "'" + key + "': ") + message);
}

std::string IniFile::String(const std::string& section, const std::string& key, const std::string& fallback) const {
  const Value* v = Find(section, key);
  return v ? v->text : fallback;
}

// Uses ParseInt, so "0x10", "$10" and "-5" are accepted, and large hex values wrap as described
// there.
int32_t IniFile::Int(const std::string& section, const std::string& key, int32_t fallback) const {
  const Value* v = Find(section, key);
  if (!v) return fallback;
  int32_t out = 0;
  if (!ParseInt(v->text, out)) Fail(section, key, "expected a whole number, found '" + v->text + "'");
  return out;
}

// std::from_chars reads the double the same way in any locale. It rejects a leading '+' and hex,
// and here the whole text must be used.
double IniFile::Double(const std::string& section, const std::string& key, double fallback) const {
  const Value* v = Find(section, key);
  if (!v) return fallback;
  double out = 0;
  auto [ptr, ec] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), out);
  if (ec != std::errc() || ptr != v->text.data() + v->text.size() || v->text.empty())
    Fail(section, key, "expected a number, found '" + v->text + "'");
  return out;
}

// The match ignores ASCII case, and values arrive trimmed, so "YES" is true and "y" fails. Fail
// never returns, so no value is needed after it.
bool IniFile::Bool(const std::string& section, const std::string& key, bool fallback) const {
  const Value* v = Find(section, key);
  if (!v) return fallback;
  std::string t = v->text;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "true" || t == "yes" || t == "on" || t == "1") return true;
  if (t == "false" || t == "no" || t == "off" || t == "0") return false;
  Fail(section, key, "expected true or false, found '" + v->text + "'");
}

// "#RRGGBB" needs exactly six hex digits and is swapped from 0xRRGGBB to 0xBBGGRR: "#FF8000"
// parses to 0xFF8000 and returns 0x0080FF. Any other text is a whole number that is taken as
// already 0xBBGGRR, so "0x0080FF" gives the same colour.
int32_t IniFile::Colour(const std::string& section, const std::string& key, int32_t fallback) const {
  const Value* v = Find(section, key);
  if (!v) return fallback;
  const std::string& t = v->text;
  if (!t.empty() && t[0] == '#') {
    int32_t rgb = 0;
    if (t.size() != 7 || !ParseInt("0x" + t.substr(1), rgb))
      Fail(section, key, "expected a colour '#RRGGBB', found '" + t + "'");
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  }
  int32_t bgr = 0;
  if (!ParseInt(t, bgr))
    Fail(section, key, "expected a colour '#RRGGBB' (or a whole number 0xBBGGRR), found '" + t + "'");
  return bgr;
}

// The file goes to the editor's on_read before any check, so the editor gets the asked keys even
// when this throws. Sections are checked in file order, each one before its keys. A section counts
// as used when any read asked about it, and suggestions come only from names that reads asked for.
void IniFile::CheckAllUsed() const {
  if (g_editor_reading) g_editor_reading->Read(*this);
  std::vector<std::string> known_sections;
  for (const auto& [name, keys] : asked_)
    if (!name.empty()) known_sections.push_back(name);
  for (auto& [name, s] : sections_) {
    if (!s.used && !name.empty())
      throw ProjectError(file_name_ + ":" + std::to_string(s.line) + ": unknown section [" + name + "]" +
                         data::DidYouMean(name, known_sections));
    for (auto& [k, v] : s.values)
      if (!v.used) {
        const auto asked = asked_.find(name);
        throw ProjectError(file_name_ + ":" + std::to_string(v.line) + ": unknown key '" + k + "'" +
                           (name.empty() ? std::string() : " in [" + name + "]") +
                           (asked == asked_.end() ? std::string() : data::DidYouMean(k, asked->second)));
      }
  }
}

// Throws std::logic_error for a name that would not read back. Writing a header clears a pending
// one, so an explicit header replaces a section left pending.
void IniWriter::Section(const std::string& name) {
  if (!IsIniSectionName(name))
    throw std::logic_error("a section header that would not read back: [" + data::EscapeControlCharacters(name) + "]");
  pending_section_.reset();
  // A blank line separates sections, with none at the very start of the text.
  if (!text_.empty()) text_ += "\n";
  text_ += "[" + name + "]\n";
}

// The name is only remembered. A second call, or a call to Section, replaces it before it is
// written.
void IniWriter::SectionIfUsed(const std::string& name) { pending_section_ = name; }

void IniWriter::WritePendingSection() {
  if (!pending_section_) return;
  // This is a copy because Section resets pending_section_, which would destroy the string a
  // reference would name.
  const std::string name = *pending_section_;
  Section(name);
}

// The check comes before the pending header is written, so a rejected setting leaves no header
// behind.
void IniWriter::Set(const std::string& key, const std::string& value) {
  if (!IsIniEntry(key, value))
    throw std::logic_error("a setting that would not read back: " + data::EscapeControlCharacters(key) + " = " +
                           data::EscapeControlCharacters(value));
  WritePendingSection();
  text_ += key + " = " + value + "\n";
}
void IniWriter::Set(const std::string& key, int32_t value) { Set(key, std::to_string(value)); }
void IniWriter::Set(const std::string& key, bool value) { Set(key, std::string(value ? "true" : "false")); }

// std::to_chars with no precision gives the shortest text that from_chars reads back as the same
// double, and 64 bytes is ample.
void IniWriter::Set(const std::string& key, double value) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest form that reads back exactly
  Set(key, std::string(buffer, ptr));
}

// Values outside 0..0xFFFFFF are written as plain integers, which Colour takes as they are. Other
// values become "#RRGGBB" with red taken from the low byte, so 0x0080FF is written "#FF8000". The
// buffer holds the seven characters and the terminator.
void IniWriter::SetColour(const std::string& key, int32_t bgr) {
  if (bgr < 0 || bgr > 0xFFFFFF) return Set(key, bgr);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", bgr & 0xFF, bgr >> 8 & 0xFF, bgr >> 16 & 0xFF);
  Set(key, std::string(buffer));
}

// Comments are not checked for reading back; escaping control characters keeps each one on one
// line. The pending header is written first, so the comment lands under its section.
void IniWriter::Comment(const std::string& text) {
  WritePendingSection();
  text_ += "# " + data::EscapeControlCharacters(text) + "\n";
}

void IniWriter::Save(const fs::path& path) const { WriteTextFile(path, text_); }

// Sorting by name decides which files take free slots first and which file a duplicate index is
// blamed on. "a" with no index, "b" with index 1 and "c" with no index give [a, b, c]. A lone
// index 3 leaves slots 0 to 2 empty.
std::vector<std::optional<ResourceFile>> AssignIndices(std::vector<ResourceFile> files, const std::string& kind) {
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.name < b.name; });
  std::vector<std::optional<ResourceFile>> slots;
  for (auto& f : files) {
    if (!f.index) continue;
    // The upper bound also limits how far the resize below can grow the table.
    if (*f.index < 0 || *f.index > 1000000)
      throw ProjectError(f.path.string() + ": index " + std::to_string(*f.index) + " is out of range");
    size_t i = static_cast<size_t>(*f.index);
    if (slots.size() <= i) slots.resize(i + 1);
    // The file sorted earlier already holds the slot, and the message names both files.
    if (slots[i])
      throw ProjectError(f.path.string() + ": " + kind + " index " + std::to_string(i) + " is also used by " +
                         slots[i]->path.string());
    slots[i] = f;
  }
  // `next` only moves forward, because slots are only ever filled, never emptied.
  size_t next = 0;
  for (auto& f : files) {
    if (f.index) continue;
    while (next < slots.size() && slots[next]) ++next;
    if (next == slots.size()) slots.emplace_back();
    slots[next] = f;
  }
  return slots;
}

// Editor-held texts in this folder with this extension are added only when they are not on disk,
// since the scan below lists the files on disk. They are returned under the caller's form of the
// folder.
std::vector<fs::path> ListFiles(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (g_editor_reading) {
    const fs::path normal = Normal(folder);
    for (const auto& [path, text] : g_editor_reading->Texts())
      if (path.parent_path() == normal && path.extension() == extension && !fs::exists(path, ec))
        out.push_back(folder / path.filename());
  }
  // A folder that is missing, or cannot be checked, gives only the editor's files.
  if (!fs::is_directory(folder, ec)) {
    std::sort(out.begin(), out.end());
    return out;
  }
  // The extension comparison is exact: a file whose extension differs only in case is an error
  // rather than being skipped.
  for (auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string found = entry.path().extension().string();
    if (found == extension) {
      out.push_back(entry.path());
    } else if (Lower(found) == extension) {
      // Not read (the files beside it are named with a lower-case extension),
      // so not passed over in silence either.
      throw ProjectError(entry.path().string() + ": the packer reads only files ending in '" + extension +
                         "' in lower case; rename it");
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {
// The innermost CProjectReads on this thread. These are linked like editor readings, so they too
// must end in reverse order.
thread_local CProjectReads* g_reads = nullptr;
}  // namespace

CProjectReads::CProjectReads() : outer_(g_reads) { g_reads = this; }
CProjectReads::~CProjectReads() { g_reads = outer_; }

void CProjectReads::Note(const fs::path& path) {
  std::error_code ec;
  files_.insert(fs::absolute(path, ec).lexically_normal());
}

// The final return covers only a value outside the enum.
uint64_t LargestProjectFile(ProjectFile kind) {
  switch (kind) {
    case ProjectFile::kSettings: return system::kLargestIniFileBytes;
    case ProjectFile::kText: return code::kLargestCodeFileBytes;
    case ProjectFile::kImage: return data::kLargestImageFileBytes;
    case ProjectFile::kSound: return sound::kLargestSoundFileBytes;
    case ProjectFile::kStored: return data::kMaxInflatedBytes;
  }
  return 0;
}

std::string ReadTextFile(const fs::path& path, ProjectFile kind) {
  // Indexed by the enum's value, so the entries must stay in the order of ProjectFile.
  static constexpr const char* kWhat[] = {"settings file", "code or text file", "image", "sound",
                                          "stored file"};
  // The path is noted before the editor's text is looked up, so a file served from the editor
  // still counts as read, both for CProjectReads and for the current resource.
  if (g_reads) g_reads->Note(path);
  if (g_editor_reading) {
    g_editor_reading->NoteRead(path);
    // The editor's text is returned without the size limit.
    if (const std::string* text = g_editor_reading->Text(path)) return *text;
  }
  std::string reason;
  const uint64_t most = LargestProjectFile(kind);
  const auto bytes = platform::ReadRegularFile(path, reason, most);
  if (bytes) return std::string(bytes->begin(), bytes->end());
  // Only the too-large reason for this exact limit gets the kind's description added.
  if (reason == platform::TooLargeReason(most))
    reason += ", the largest " + std::string(kWhat[static_cast<int>(kind)]) + " a game reads";
  throw ProjectError(path.string() + ": cannot open the file: " + reason);
}

// The path is noted as read even when the file is absent, so an editor learns that the file's
// appearance matters.
bool ProjectFileExists(const fs::path& path) {
  if (g_editor_reading) g_editor_reading->NoteRead(path);
  if (g_editor_reading && g_editor_reading->Text(path)) return true;
  std::error_code ec;
  return fs::exists(path, ec);
}

// Errors while creating the folders are ignored; a failure then shows up from
// platform::ReplaceFile.
void WriteTextFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string reason;
  if (!platform::ReplaceFile(path, text, reason)) throw ProjectError(path.string() + ": cannot write the file: " + reason);
}

data::TBitmap32 LoadProjectPng(const fs::path& path) {
  std::string bytes = ReadTextFile(path, ProjectFile::kImage);
  std::string error;
  auto image = data::DecodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
  if (!image) throw ProjectError(path.string() + ": not a readable PNG image (" + error + ")");
  return *image;
}

// Empty names and names that start with a digit are refused. Every other byte must pass
// std::isalnum or be '_'.
bool IsValidName(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace brixel::project

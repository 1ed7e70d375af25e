// Completion, signature help, hover, definition, symbols and quick fixes;
// see Editor_Features.h.
#include "editor/Editor_Features.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "code/Code_Phase1.h"
#include "editor/Editor_Reference.h"
#include "project/Pack_Events.h"

namespace brixel::editor {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The protocol's kinds of completion items and of symbols.
namespace item {
constexpr int kFunction = 3, kVariable = 6, kClass = 7, kModule = 9, kProperty = 10, kKeyword = 14, kFile = 17,
              kReference = 18, kConstant = 21, kEvent = 23;
}
namespace symbol {
constexpr int kNamespace = 3, kMethod = 6, kProperty = 7, kField = 8, kVariable = 13, kEvent = 24;
}

// The extension is compared exactly, so only files ending in lower-case ".ini" take the settings
// paths; every other file is handled as code.
bool IsIni(const fs::path& file) { return file.extension() == ".ini"; }

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// Whether a name is worth offering for what was typed: the same first
// letter, and the typed letters in order (clients filter further).
bool Matches(std::string_view name, std::string_view typed) {
  // Empty input offers every name. Otherwise the typed letters must appear in order: "icr" matches
  // "instance_create" (i at 0, c at 6, r at 10), but "ci" does not, because its first letter
  // differs.
  if (typed.empty()) return true;
  const std::string n = Lower(name), t = Lower(typed);
  if (n.empty() || n[0] != t[0]) return false;
  size_t at = 0;
  for (char c : t) {
    at = n.find(c, at);
    if (at == std::string::npos) return false;
    ++at;
  }
  return true;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

json Position(std::string_view text, size_t offset) {
  const RPosition p = PositionOf(text, offset);
  return {{"line", p.line}, {"character", p.character}};
}

json Range(std::string_view text, size_t begin, size_t end) {
  return {{"start", Position(text, begin)}, {"end", Position(text, end)}};
}

// A range on one line given in byte columns.
json LineRange(std::string_view text, int32_t line, size_t begin, size_t end) {
  // The columns are byte offsets within the line. Each is turned into the UTF-16 count that the
  // character fields carry by measuring the line's content up to it.
  const std::string_view content = LineText(text, line);
  return {{"start", {{"line", line}, {"character", Utf16Length(content, begin)}}},
          {"end", {{"line", line}, {"character", Utf16Length(content, end)}}}};
}

json Location(const fs::path& file, int32_t line) {
  // The range is empty and sits at the start of the line, because the target is a line and not a
  // span.
  return {{"uri", UriOfPath(file)},
          {"range", {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line}, {"character", 0}}}}}};
}

std::string Relative(const CWorkspace& workspace, const fs::path& file) {
  // The result is computed from the path text alone, without touching the file system.
  return file.lexically_relative(workspace.Root()).string();
}

// The comment lines a code file opens with, without their marks.
std::string LeadingComment(std::string_view code) {
  std::string comment;
  // Only the first 12 lines are examined. The first line that does not start with "//" (a blank
  // one too) ends the comment, so "// Moves x" and "// by y" give "Moves x\nby y\n".
  for (int32_t line = 0; line < 12; ++line) {
    const std::string text = Trim(LineText(code, line));
    if (!text.starts_with("//")) break;
    comment += Trim(std::string_view(text).substr(2)) + "\n";
  }
  if (comment.empty() && Trim(code).starts_with("/*")) {
    const std::string text = Trim(code);
    const size_t end = text.find("*/");
    comment = Trim(std::string_view(text).substr(2, end == std::string::npos ? std::string::npos : end - 2));
  }
  return comment;
}

// How many arguments a script reads: one past the highest argumentN or
// argument[N] of its code.
int32_t ScriptArgumentCount(std::string_view code) {
  int32_t count = 0;
  const std::vector<RCodeToken> tokens = ScanCode(code);
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].kind != code::tok::kIdentifier) continue;
    const std::string_view word = code.substr(tokens[t].begin, tokens[t].end - tokens[t].begin);
    std::string_view digits;
    // argument3 contributes 4 to the count. The bracket form needs the three tokens argument, "["
    // and a number, so argument[2] contributes 3.
    if (word.starts_with("argument") && word.size() > 8) {
      digits = word.substr(8);
    } else if (word == "argument" && t + 2 < tokens.size() && tokens[t + 1].kind == code::tok::kOpenBracket &&
               tokens[t + 2].kind == code::tok::kNumber) {
      digits = code.substr(tokens[t + 2].begin, tokens[t + 2].end - tokens[t + 2].begin);
    }
    // Only one or two decimal digits count, so names such as argument_count are skipped and stoi
    // never sees more than 99.
    if (digits.empty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    count = std::max(count, std::stoi(std::string(digits)) + 1);
  }
  return count;
}

int CompletionKind(const std::string& kind) {
  if (kind == "object") return item::kClass;
  if (kind == "room") return item::kModule;
  if (kind == "script" || kind == "extension function") return item::kFunction;
  if (kind == "constant" || kind == "trigger constant") return item::kConstant;
  if (kind == "trigger") return item::kEvent;
  if (kind == "sprite" || kind == "background" || kind == "sound" || kind == "font") return item::kFile;
  // Any other kind is shown as a reference.
  return item::kReference;
}

// Where a position lies in a line of a settings file.
struct RIniPlace {
  enum class Part { kSection, kKey, kValue, kNone } part = Part::kNone;
  std::string section;  // the section the line belongs to
  std::string key;      // for a value
  size_t begin = 0;     // offset where the part's text starts (after "[", the key, the value)
  size_t end = 0;       // offset where it ends (its line's end, or "]")
};

RIniPlace IniPlaceAt(std::string_view text, size_t offset) {
  RIniPlace place;
  const RPosition position = PositionOf(text, offset);
  const size_t line_start = LineStart(text, position.line);
  const std::string_view line = LineText(text, position.line);
  // The section is taken from the nearest line above that starts with "[". A header without "]"
  // gives the rest of its line, and lines before any header leave the section empty.
  for (int32_t l = position.line - 1; l >= 0; --l) {
    const std::string header = Trim(LineText(text, l));
    if (header.starts_with("[")) {
      place.section = Trim(std::string_view(header).substr(1, header.find(']') - 1));
      break;
    }
  }
  const size_t first = line.find_first_not_of(" \t");
  const size_t at = offset - line_start;
  // On a blank line, or with the cursor in the leading blanks, an empty key at the cursor is
  // reported, so completion offers the section's keys there.
  if (first == std::string_view::npos || at < first) {
    place.part = RIniPlace::Part::kKey;
    place.begin = place.end = offset;
    return place;
  }
  // Comment lines give Part::kNone, for which completion returns nothing.
  if (line[first] == '#' || line[first] == ';') return place;
  if (line[first] == '[') {
    const size_t close = line.find(']');
    // Past the closing "]" nothing is edited. Before it, the part spans the name between the
    // brackets, or runs to the line's end while the bracket is unclosed.
    if (close != std::string_view::npos && at > close) return place;
    place.part = RIniPlace::Part::kSection;
    place.begin = line_start + first + 1;
    place.end = line_start + (close == std::string_view::npos ? line.size() : close);
    return place;
  }
  const size_t equals = line.find('=');
  // The cursor on the "=" itself still counts as the key. The key's span runs from its first
  // character up to the "=", trailing blanks included.
  if (equals == std::string_view::npos || at <= equals) {
    place.part = RIniPlace::Part::kKey;
    place.begin = line_start + first;
    place.end = line_start + (equals == std::string_view::npos ? line.size() : equals);
    return place;
  }
  // For "code = x+1" with the cursor at 9, the key is "code" and the value starts at column 7,
  // after the blanks that follow "=".
  place.part = RIniPlace::Part::kValue;
  place.key = Trim(line.substr(first, equals - first));
  const size_t value = line.find_first_not_of(" \t", equals + 1);
  place.begin = line_start + (value == std::string_view::npos ? line.size() : value);
  place.end = line_start + line.size();
  return place;
}

// Whether a key's value is code of the game language.
bool HoldsCode(const std::string& section, const std::string& key) {
  // Every value of the constants section is an expression. Elsewhere, arg0 or arg12 hold code, but
  // "arg" and "args" do not.
  if (section == "constants") return true;
  if (key == "code" || key == "action" || key == "condition" || key.ends_with("_code")) return true;
  return key.size() > 3 && key.starts_with("arg") &&
         std::all_of(key.begin() + 3, key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The code a position is in: the whole file, or the value of a settings line
// that holds code; with the position's offset in that code.
struct RCodeAt {
  std::string_view code;
  size_t offset = 0;
  size_t base = 0;  // where the code starts in the file
};

std::optional<RCodeAt> CodeAt(const fs::path& file, std::string_view text, size_t offset) {
  // A code file is code throughout, so the offset is used unchanged with base 0.
  if (!IsIni(file)) return RCodeAt{text, offset, 0};
  const RIniPlace place = IniPlaceAt(text, offset);
  if (place.part != RIniPlace::Part::kValue || !HoldsCode(place.section, place.key)) return std::nullopt;
  const std::string_view value = text.substr(place.begin, place.end - place.begin);
  // A value starting with "@" names a file (see Definition), not code.
  if (value.starts_with("@")) return std::nullopt;
  return RCodeAt{value, offset - place.begin, place.begin};
}

class CCompletions {
 public:
  CCompletions(std::string_view text, size_t begin, size_t end, std::string_view typed)
      : text_(text), range_(Range(text, begin, end)), typed_(typed) {}

  // The first Add of a label wins and later ones are dropped, so the order of the calls decides
  // which kind and detail a shared name shows.
  void Add(const std::string& label, int kind, const std::string& detail, char order, const std::string& name = "") {
    if (!Matches(label, typed_) || !seen_.insert(label).second) return;
    // sortText puts the order character before the label, so items group by it and then sort by
    // label; code completion uses '0' for project names, '1' action functions, '2' other
    // functions, '3' variables, '4' keywords and '5' constants. The edit replaces the span from
    // the name's start to the cursor with the whole label.
    json entry = {{"label", label},
                  {"kind", kind},
                  {"sortText", std::string(1, order) + label},
                  {"textEdit", {{"range", range_}, {"newText", label}}}};
    if (!detail.empty()) entry["detail"] = detail;
    // ResolveCompletion later looks the documentation up by this name, which is the label unless
    // another is given.
    entry["data"] = {{"name", name.empty() ? label : name}};
    items_.push_back(std::move(entry));
  }

  // isIncomplete false lets the client filter this list itself as more is typed, instead of asking
  // again.
  json Result() const { return {{"isIncomplete", false}, {"items", items_}}; }

 private:
  std::string_view text_;
  json range_;
  std::string typed_;
  std::set<std::string> seen_;
  json items_ = json::array();
};

void AddProjectNames(CCompletions& list, const CWorkspace& workspace, bool functions_only) {
  for (const RProjectName& name : workspace.Names()) {
    const bool function = name.kind == "script" || name.kind == "extension function";
    // With functions_only, only scripts and extension functions pass. The detail shows the kind
    // and the defining file relative to the workspace root.
    if (functions_only && !function) continue;
    list.Add(name.name, CompletionKind(name.kind), name.kind + " - " + Relative(workspace, name.file), '0');
  }
}

void AddFunctions(CCompletions& list, bool actions_first) {
  // With actions_first, action functions sort in group '1', ahead of the other built-ins in group
  // '2'.
  for (const RBuiltinFunction& f : BuiltinFunctions())
    list.Add(f.name, item::kFunction, f.Call(), actions_first && f.action ? '1' : '2');
}

void AddCodeCompletions(CCompletions& list, const CWorkspace& workspace, bool after_dot) {
  // After a dot only built-in variables are offered. Project names, keywords, functions and
  // constants come only at the start of a plain name.
  if (!after_dot) {
    // Project names are added first, so a project name that shares a label with a built-in is the
    // one shown.
    AddProjectNames(list, workspace, false);
    for (const std::string& word : Keywords()) list.Add(word, item::kKeyword, "keyword", '4');
    AddFunctions(list, false);
  }
  for (const RBuiltinName& v : BuiltinVariables()) list.Add(v.name, item::kVariable, v.detail, '3');
  if (after_dot) return;
  for (const RBuiltinName& c : BuiltinConstants()) list.Add(c.name, item::kConstant, c.detail, '5');
}

json CodeCompletion(const CWorkspace& workspace, const RCodeAt& at, std::string_view text) {
  if (InCommentOrString(at.code, at.offset)) return json::array();
  const auto [begin, end] = NameAround(at.code, at.offset);
  // min keeps the start at or before the cursor, so typed is only the part of the name left of the
  // cursor: in "instance" with the cursor after "inst", typed is "inst".
  const size_t start = std::min(begin, at.offset);
  const std::string_view typed = at.code.substr(start, at.offset - start);
  size_t before = start;
  while (before > 0 && (at.code[before - 1] == ' ' || at.code[before - 1] == '\t')) --before;
  // Blanks between a dot and the name are skipped, so "other . x" is still completed as a field.
  const bool after_dot = before > 0 && at.code[before - 1] == '.';
  // at.base turns offsets within a settings value back into file offsets for the edit range.
  CCompletions list(text, at.base + start, at.base + at.offset, typed);
  AddCodeCompletions(list, workspace, after_dot);
  return list.Result();
}

std::vector<std::string> NamesOfKind(const CWorkspace& workspace, const std::string& kind) {
  std::vector<std::string> names;
  for (const RProjectName& name : workspace.Names())
    if (name.kind == kind) names.push_back(name.name);
  return names;
}

json IniCompletion(const CWorkspace& workspace, const fs::path& file, std::string_view text, size_t offset) {
  const RIniPlace place = IniPlaceAt(text, offset);
  // Files directly in the workspace root get an empty folder name. Others are judged by the name
  // of their own folder alone.
  const std::string folder = file.parent_path() == workspace.Root() ? "" : file.parent_path().filename().string();
  const std::string_view typed = text.substr(place.begin, offset - place.begin);
  CCompletions list(text, place.begin, offset, typed);
  switch (place.part) {
    case RIniPlace::Part::kSection:
      if (folder == "objects") {
        for (const std::string& section : project::EventSectionNames(NamesOfKind(workspace, "object"),
                                                                       NamesOfKind(workspace, "trigger")))
          list.Add(section, item::kEvent, "event", '0');
      } else if (folder == "timelines") {
        // The next moment is one past the run of headers numbered from 0: with [moment 0] and
        // [moment 1] present it offers "moment 2", and a gap in the numbers ends the run.
        int32_t moments = 0;
        while (text.find("[moment " + std::to_string(moments) + "]") != std::string_view::npos) ++moments;
        list.Add("moment " + std::to_string(moments), item::kEvent, "the next moment", '0');
      } else {
        for (const std::string& section : workspace.KnownSections(file)) list.Add(section, item::kModule, "", '0');
      }
      break;
    case RIniPlace::Part::kKey:
      for (const std::string& key : workspace.KnownKeys(file, place.section))
        list.Add(key, item::kProperty, "key", '0');
      break;
    case RIniPlace::Part::kValue: {
      // An action value is completed as a function name until "(" has been typed; from then on it
      // is completed as code.
      if (HoldsCode(place.section, place.key) && (place.key != "action" || typed.find('(') != std::string_view::npos)) {
        // CodeAt returns nothing for "@" values, so those get no items.
        if (const std::optional<RCodeAt> at = CodeAt(file, text, offset)) return CodeCompletion(workspace, *at, text);
        return json::array();
      }
      if (place.key == "action" || place.key == "function") {
        // An action's function: the action functions first, then any
        // function or script; the flow words for "action".
        AddFunctions(list, true);
        AddProjectNames(list, workspace, true);
        // Flow words are offered for "action" only, not for "function".
        if (place.key == "action")
          for (const char* word : {"begin", "end", "else", "exit", "repeat"}) list.Add(word, item::kKeyword, "", '0');
        break;
      }
      // Other values name resources or give settings.
      AddProjectNames(list, workspace, false);
      // true and false sort in group '4', after the project names in '0'.
      for (const char* word : {"true", "false"}) list.Add(word, item::kKeyword, "", '4');
      break;
    }
    case RIniPlace::Part::kNone:
      return json::array();
  }
  return list.Result();
}

// The signature of a function or script, with the argument the call is at.
json Signature(const CWorkspace& workspace, const std::string& name, int32_t argument) {
  json signature;
  std::vector<std::pair<std::string, std::string>> parameters;  // name, meaning
  std::string documentation;
  bool any_count = false;
  if (const RBuiltinFunction* f = FindBuiltinFunction(name)) {
    for (const RBuiltinArgument& a : f->arguments) parameters.push_back({a.name, a.meaning});
    // A built-in's summary is preferred over its full entry, and its return value is appended only
    // when a summary exists.
    documentation = f->summary.empty() ? f->entry : f->summary;
    if (!f->summary.empty() && !f->returns.empty()) documentation += "\n\nReturns " + f->returns + ".";
    any_count = f->any_count;
  } else if (const RProjectName* found = workspace.FindName(name); found && found->kind == "script") {
    const std::string code = workspace.Text(found->file);
    // A script is shown with parameters argument0 up to one below the count its code reads.
    for (int32_t i = 0; i < ScriptArgumentCount(code); ++i) parameters.push_back({"argument" + std::to_string(i), ""});
    documentation = "script " + name + " (" + Relative(workspace, found->file) + ")";
    if (const std::string comment = LeadingComment(code); !comment.empty()) documentation += "\n\n" + comment;
  } else {
    // Names that are neither a built-in function nor a script give no signature help.
    return nullptr;
  }
  std::string label = name + "(";
  json params = json::array();
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i) label += ", ";
    const int32_t begin = static_cast<int32_t>(label.size());
    label += parameters[i].first;
    // Each parameter label is a pair of offsets into the full label: for "f(a, b)", a is [2, 3]
    // and b is [5, 6].
    json p = {{"label", {begin, static_cast<int32_t>(label.size())}}};
    if (!parameters[i].second.empty()) p["documentation"] = parameters[i].second;
    params.push_back(std::move(p));
  }
  label += ")";
  int32_t active = argument;
  // Past the last parameter, the last one stays highlighted: argument 3 of a two-parameter call
  // gives 1. With no parameters, the index is passed through as it is.
  if (!parameters.empty() && (any_count || active >= static_cast<int32_t>(parameters.size())))
    active = std::min(active, static_cast<int32_t>(parameters.size()) - 1);
  signature = {{"label", label}, {"parameters", params}};
  if (!documentation.empty()) signature["documentation"] = {{"kind", "markdown"}, {"value", documentation}};
  return {{"signatures", json::array({signature})}, {"activeSignature", 0}, {"activeParameter", active}};
}

std::string FunctionHover(const RBuiltinFunction& f) {
  std::string text = "```\n" + f.Call() + "\n```\n";
  // The entry opens with the call, shown above.
  const size_t first_line = f.entry.find('\n');
  // The entry's first line is the call already shown above, so only what follows it is kept. The
  // summary is added only when that text does not already contain it.
  const std::string rest = first_line == std::string::npos ? "" : Trim(f.entry.substr(first_line + 1));
  if (!f.summary.empty() && rest.find(f.summary) == std::string::npos) text += "\n" + f.summary + "\n";
  if (!rest.empty()) text += "\n```\n" + rest + "\n```\n";
  return text;
}

std::string NameHover(const CWorkspace& workspace, const RProjectName& name) {
  std::string text = "**" + name.kind + "** `" + name.name + "`";
  if (!name.file.empty()) text += " - " + Relative(workspace, name.file);
  // A constant shows its value as "NAME = value"; other kinds show their detail as plain text.
  if (name.kind == "constant") text += "\n\n```\n" + name.name + " = " + name.detail + "\n```";
  else if (!name.detail.empty()) text += "\n\n" + name.detail;
  if (name.kind == "script") {
    const std::string code = workspace.Text(name.file);
    const int32_t count = ScriptArgumentCount(code);
    std::string call = name.name + "(";
    // The call lists argument0 up to the script's argument count, giving "move(argument0,
    // argument1)" for a script named move that reads argument1.
    for (int32_t i = 0; i < count; ++i) call += (i ? ", argument" : "argument") + std::to_string(i);
    text += "\n\n```\n" + call + ")\n```";
    if (const std::string comment = LeadingComment(code); !comment.empty()) text += "\n\n" + comment;
  }
  return text;
}

// The name under a position, outside comments and strings of code.
std::optional<std::pair<size_t, size_t>> NameAt(const fs::path& file, std::string_view text, size_t offset) {
  const auto [begin, end] = NameAround(text, offset);
  if (begin == end) return std::nullopt;
  // Settings files are not checked for comments and strings, so any name there counts. In code the
  // check is made at the name's start.
  if (!IsIni(file) && InCommentOrString(text, begin)) return std::nullopt;
  return std::make_pair(begin, end);
}

json IniSymbols(std::string_view text) {
  json symbols = json::array();
  json* section = nullptr;
  int32_t lines = 0;
  while (LineStart(text, lines) < text.size()) ++lines;
  // Stretches the open section's range to the end of last_line, which is the line before the next
  // header or the file's last line.
  const auto close_section = [&](int32_t last_line) {
    if (!section) return;
    (*section)["range"]["end"] = {{"line", last_line}, {"character", Utf16Length(LineText(text, last_line), SIZE_MAX)}};
  };
  for (int32_t line = 0; line < lines; ++line) {
    const std::string_view content = LineText(text, line);
    const std::string trimmed = Trim(content);
    if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
    const size_t first = content.find_first_not_of(" \t");
    const json range = LineRange(text, line, first, content.size());
    if (trimmed[0] == '[') {
      // The previous section is closed before the new one is pushed, because push_back may move
      // the elements and leave `section` pointing at freed memory.
      close_section(line - 1);
      const std::string name = Trim(std::string_view(trimmed).substr(1, trimmed.find(']') - 1));
      // Names holding " : " are shown as methods, and those with a space or a lower-case first
      // letter as events ("step"). All others are namespaces ("Settings").
      const int kind = name.find(" : ") != std::string::npos ? symbol::kMethod
                       : name.find(' ') != std::string::npos || std::islower(static_cast<unsigned char>(name[0]))
                           ? symbol::kEvent
                           : symbol::kNamespace;
      symbols.push_back({{"name", name.empty() ? "[]" : name},
                         {"kind", kind},
                         {"range", range},
                         {"selectionRange", range},
                         {"children", json::array()}});
      section = &symbols.back();
      continue;
    }
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    std::string key = Trim(std::string_view(trimmed).substr(0, equals));
    std::string value = Trim(std::string_view(trimmed).substr(equals + 1));
    // Long values are cut to 57 characters plus "...", 60 in all.
    if (value.size() > 60) value = value.substr(0, 57) + "...";
    // Keys before any header become top-level symbols; later keys become children of their
    // section.
    json entry = {{"name", key.empty() ? "=" : key}, {"kind", symbol::kProperty}, {"range", range}, {"selectionRange", range}};
    if (!value.empty()) entry["detail"] = value;
    (section ? (*section)["children"] : symbols).push_back(std::move(entry));
  }
  // max keeps the line at 0 when the text has no lines.
  close_section(std::max(0, lines - 1));
  return symbols;
}

json CodeSymbols(std::string_view text) {
  json symbols = json::array();
  std::set<std::string> seen;
  const std::vector<RCodeToken> tokens = ScanCode(text);
  const auto add = [&](const RCodeToken& token, int kind, const char* detail) {
    const std::string name(text.substr(token.begin, token.end - token.begin));
    // A name is listed once, at its first declaration or assignment.
    if (!seen.insert(name).second) return;
    const json range = Range(text, token.begin, token.end);
    symbols.push_back({{"name", name}, {"kind", kind}, {"detail", detail}, {"range", range}, {"selectionRange", range}});
  };
  for (size_t t = 0; t < tokens.size(); ++t) {
    const int32_t kind = tokens[t].kind;
    if (kind == code::tok::kVar || kind == code::tok::kGlobalVar) {
      // A declaration lists names separated by commas, so every second token is a name: "var a,
      // b;" yields a and b, and anything but a comma after a name ends the list.
      for (size_t n = t + 1; n < tokens.size() && tokens[n].kind == code::tok::kIdentifier; n += 2) {
        add(tokens[n], symbol::kVariable, kind == code::tok::kVar ? "var" : "globalvar");
        if (n + 1 >= tokens.size() || tokens[n + 1].kind != code::tok::kComma) break;
      }
      continue;
    }
    if (kind != code::tok::kIdentifier || t + 1 >= tokens.size()) continue;
    const int32_t next = tokens[t + 1].kind;
    // These tests rely on the assignment and operator token kinds being numbered in contiguous
    // runs.
    const bool assigns = (next >= code::tok::kAssign && next <= code::tok::kDivideAssign) ||
                         (next >= code::tok::kOrAssign && next <= code::tok::kXorAssign);
    // The first token is treated as following a semicolon, so it starts a statement.
    const int32_t before = t > 0 ? tokens[t - 1].kind : code::tok::kSemicolon;
    const bool starts_statement = before != code::tok::kOpenParen && before != code::tok::kComma &&
                                  before != code::tok::kDot && before != code::tok::kOpenBracket &&
                                  !(before >= code::tok::kAnd && before <= code::tok::kShiftRight) &&
                                  !(before >= code::tok::kAssign && before <= code::tok::kDivideAssign);
    // Only an identifier assigned at the start of a statement counts, so "x = 1" adds x but "f(x =
    // 1)" and "a.x = 1" do not.
    if (assigns && starts_statement) add(tokens[t], symbol::kField, "assigned");
  }
  return symbols;
}

}  // namespace

json Completion(const CWorkspace& workspace, const fs::path& file, RPosition position) {
  const std::string text = workspace.Text(file);
  const size_t offset = OffsetOf(text, position);
  // Settings files are completed by the part of the line the cursor is in, and code files by the
  // name being typed.
  if (IsIni(file)) return IniCompletion(workspace, file, text, offset);
  return CodeCompletion(workspace, RCodeAt{text, offset, 0}, text);
}

json ResolveCompletion(const CWorkspace& workspace, const json& completion) {
  json resolved = completion;
  const json* data = completion.contains("data") ? &completion["data"] : nullptr;
  // A completion without a string data.name is returned unchanged.
  if (!data || !data->is_object() || !data->contains("name") || !(*data)["name"].is_string()) return resolved;
  const std::string name = (*data)["name"];
  std::string documentation;
  // Built-in functions are looked up before project names here, whereas Hover tries project names
  // first.
  if (const RBuiltinFunction* f = FindBuiltinFunction(name)) documentation = FunctionHover(*f);
  else if (const RProjectName* found = workspace.FindName(name)) documentation = NameHover(workspace, *found);
  if (!documentation.empty()) resolved["documentation"] = {{"kind", "markdown"}, {"value", documentation}};
  return resolved;
}

json SignatureHelp(const CWorkspace& workspace, const fs::path& file, RPosition position) {
  const std::string text = workspace.Text(file);
  // In settings files, only values that hold code get signature help.
  const std::optional<RCodeAt> at = CodeAt(file, text, OffsetOf(text, position));
  if (!at) return nullptr;
  const std::optional<RCallAt> call = CallAround(at->code, at->offset);
  if (!call) return nullptr;
  return Signature(workspace, call->name, call->argument);
}

json Hover(const CWorkspace& workspace, const fs::path& file, RPosition position) {
  const std::string text = workspace.Text(file);
  const auto span = NameAt(file, text, OffsetOf(text, position));
  if (!span) return nullptr;
  const std::string name = text.substr(span->first, span->second - span->first);
  std::string value;
  // Project names come first, so a project name hides a built-in of the same spelling. Keywords
  // are hovered only in code files.
  if (const RProjectName* found = workspace.FindName(name)) {
    value = NameHover(workspace, *found);
  } else if (const RBuiltinFunction* f = FindBuiltinFunction(name)) {
    value = FunctionHover(*f);
  } else if (const RBuiltinName* builtin = FindBuiltinName(name)) {
    value = "**" + builtin->detail + "** `" + builtin->name + "`";
    if (!builtin->text.empty()) value += "\n\n" + builtin->text;
  } else if (!IsIni(file) && IsKeyword(name)) {
    value = "keyword `" + name + "`";
  } else {
    return nullptr;
  }
  return {{"contents", {{"kind", "markdown"}, {"value", value}}}, {"range", Range(text, span->first, span->second)}};
}

json Definition(const CWorkspace& workspace, const fs::path& file, RPosition position) {
  const std::string text = workspace.Text(file);
  const size_t offset = OffsetOf(text, position);
  if (IsIni(file)) {
    // "@FILE" values name a file beside the settings file.
    const RIniPlace place = IniPlaceAt(text, offset);
    const std::string value = text.substr(place.begin, place.end - place.begin);
    // An "@FILE" value resolves against the settings file's own folder and opens at its first
    // line. This is checked before the name under the cursor is considered.
    if (place.part == RIniPlace::Part::kValue && value.starts_with("@"))
      return Location(file.parent_path() / Trim(std::string_view(value).substr(1)), 0);
  }
  const auto span = NameAt(file, text, offset);
  if (!span) return nullptr;
  const RProjectName* found = workspace.FindName(text.substr(span->first, span->second - span->first));
  // Names known without a defining file give no location.
  if (!found || found->file.empty()) return nullptr;
  return Location(found->file, found->line);
}

json DocumentSymbols(const CWorkspace& workspace, const fs::path& file) {
  const std::string text = workspace.Text(file);
  return IsIni(file) ? IniSymbols(text) : CodeSymbols(text);
}

json CodeActions(const CWorkspace& workspace, const fs::path& file, const RRange& range) {
  const std::string text = workspace.Text(file);
  json actions = json::array();
  for (const RDiagnostic& d : workspace.Diagnostics(file)) {
    // Only diagnostics that carry a suggestion, and whose line lies within the requested lines
    // with both ends included, become quick fixes.
    if (d.suggestion.empty() || d.line < range.start.line || d.line > range.end.line) continue;
    const json where = LineRange(text, d.line, d.begin, d.end);
    // Severity 1 is the protocol's error level. The diagnostic is repeated so the client ties the
    // fix to it.
    json diagnostic = {{"range", where}, {"severity", 1}, {"source", "brixel-pack"}, {"message", d.message}};
    // The edit replaces the diagnostic's span on its line with the suggestion.
    actions.push_back({{"title", "Change to \"" + d.suggestion + "\""},
                       {"kind", "quickfix"},
                       {"isPreferred", true},
                       {"diagnostics", json::array({diagnostic})},
                       {"edit", {{"changes", {{UriOfPath(file), json::array({{{"range", where}, {"newText", d.suggestion}}})}}}}}});
  }
  return actions;
}

json PublishedDiagnostics(const CWorkspace& workspace, const fs::path& file) {
  const std::string text = workspace.Text(file);
  json list = json::array();
  for (const RDiagnostic& d : workspace.Diagnostics(file)) {
    // Every diagnostic is published as an error, with its byte columns converted like those of the
    // quick fixes.
    json diagnostic = {{"range", LineRange(text, d.line, d.begin, d.end)},
                       {"severity", 1},
                       {"source", "brixel-pack"},
                       {"message", d.message}};
    list.push_back(std::move(diagnostic));
  }
  return {{"uri", UriOfPath(file)}, {"diagnostics", list}};
}

}  // namespace brixel::editor

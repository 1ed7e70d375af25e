// Compiling a packed project's code; see Pack_Check.h.
//
// The records no longer know which project file a piece of code came from,
// so an error is placed by finding the code's text in the files of its
// resource (its own folder first): inline texts sit on their INI line,
// "@FILE" texts and scripts fill their file.
#include "project/Pack_Check.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "code/Code_Main.h"
#include "code/Function_Signatures.h"
#include "data/Text_Suggest.h"
#include "data/Text_Utf8.h"
#include "world/Action_Prepare.h"
#include "project/Pack_Events.h"

namespace brixel::project {

namespace {

// Both fields count from 1.
struct RTextPlace {
  int32_t line = 1;
  int32_t column = 1;
};

// Where the compiler's message puts the error (line and column within the
// code's text) and what it says: "Error in code at line L:" ... "at position
// C: WORDS", or for an expression "Error in expression:" ... " position C: WORDS".
struct RCompileError {
  RTextPlace place;
  std::string words;
};

RCompileError ParseCompileError(const std::string& message) {
  RCompileError error{{1, 1}, message};
  const std::string line_mark = "Error in code at line ";
  if (const size_t at = message.find(line_mark); at != std::string::npos)
    error.place.line = std::max(1, std::atoi(message.c_str() + at + line_mark.size()));
  // The last "position " is taken, so a message that quotes the word earlier still yields the
  // column.
  const size_t position = message.rfind("position ");
  if (position == std::string::npos) return error;
  // 9 is the length of "position ".
  error.place.column = std::max(1, std::atoi(message.c_str() + position + 9));
  if (const size_t colon = message.find(": ", position); colon != std::string::npos)
    error.words = message.substr(colon + 2);
  return error;
}

// "\r\n" counts once: its '\r' is the break and its '\n' is not. A lone '\r' or '\n' counts on its
// own.
bool IsLineBreak(std::string_view text, size_t i) {
  return text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
}

// Line and column (both from 1) of the character at `index`, with the line
// breaks the compiler counts; a column is a character, as editors count.
RTextPlace PlaceOf(std::string_view text, size_t index) {
  // The column starts at 0 so that an index outside the text falls back to 1 below.
  RTextPlace place{1, 0};
  size_t line_start = 0;
  // The scan runs up to and including `index`.
  for (size_t i = 0; i <= index && i < text.size(); ++i) {
    if (IsLineBreak(text, i)) {
      ++place.line;
      line_start = i + 1;
    } else if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') {
      line_start = i + 1;
    }
  }
  // Only text from the start of the line up to the index is counted, in characters, so multibyte
  // letters count as one.
  if (index >= line_start && index < text.size())
    place.column = static_cast<int32_t>(data::CountCharacters(text.substr(line_start, index - line_start))) + 1;
  place.column = std::max(place.column, 1);
  return place;
}

struct RCodeSource {
  std::string kind_folder;  // "objects", "scripts", ... or "" for game.ini
  std::string resource;     // the resource's name
  std::string what;         // "object obj_ball, Step Event, action 1"
};

}  // namespace

// Compiles each piece of the game's code with one runtime and turns every failure into
// "FILE:LINE:COLUMN: words (in what)", plus a suggestion. Errors pile up in errors_ until taken.
class CCodeChecker {
 public:
  // make_language is called once. Constants defined by CheckConstants stay in that runtime for all
  // code compiled later. game_ is held by reference, so the game must outlive the checker.
  CCodeChecker(const std::filesystem::path& project, const data::CGameData& game,
               const CheckLanguageMaker& make_language)
      : project_(project), game_(game), language_(make_language(game)) {}

  void CheckAll();
  void CheckConstants();
  void CheckLibrary();
  // The pieces of one resource of a kind folder.
  void CheckResource(std::string_view kind_folder, int32_t index);
  // Returns the errors so far and leaves the list empty, so each call of a CCodeCheck method
  // reports only its own errors.
  std::vector<std::string> TakeErrors() { return std::exchange(errors_, {}); }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  // Compiles `text`; an error is placed where `shown` (default: the text)
  // stands in the project's files. False after an error.
  bool Check(const std::string& text, code::CodeSort sort, const RCodeSource& source, const std::string* shown = nullptr);
  void CheckActions(const std::vector<data::CAction>& actions, const RCodeSource& event);
  void CheckObject(int32_t index);
  void CheckTimeLine(int32_t index);
  void CheckScript(int32_t index);
  void CheckTrigger(int32_t index);
  void CheckRoom(int32_t index);
  // "; did you mean ..." for a call of a function no one has.
  std::string Suggestion(const std::string& words) const;
  void AddError(const std::string& text, const RCompileError& error, const RCodeSource& source);
  std::string Locate(const std::string& text, RTextPlace within, const RCodeSource& source);
  std::vector<std::filesystem::path> Candidates(const RCodeSource& source) const;

  std::filesystem::path project_;
  const data::CGameData& game_;
  std::unique_ptr<ICheckLanguage> language_;
  std::vector<std::string> errors_;
};

// The recorder is cleared before compiling so the message read on failure is this compile's alone,
// and again after so no message carries over.
bool CCodeChecker::Check(const std::string& text, code::CodeSort sort, const RCodeSource& source,
                         const std::string* shown) {
  code::CRuntime& runtime = language_->Runtime();
  code::CCode unit(text, sort);
  runtime.recorder.Clear();
  const bool compiled = runtime.Compile(unit);
  if (!compiled) AddError(shown ? *shown : text, ParseCompileError(runtime.recorder.Message()), source);
  runtime.recorder.Clear();
  return compiled;
}

// Actions are numbered from 1 within their event.
void CCodeChecker::CheckActions(const std::vector<data::CAction>& actions, const RCodeSource& event) {
  for (size_t i = 0; i < actions.size(); ++i) {
    RCodeSource source = event;
    source.what += ", action " + std::to_string(i + 1);
    const data::CAction& action = actions[i];
    const bool variable = action.kind == static_cast<int32_t>(data::ActionKind::kVariable);
    // Each action yields pieces of code; a piece with argument -1 is the action's own code and not
    // one argument's.
    for (const world::RActionCode& piece : world::ActionCodeUnits(action)) {
      RCodeSource where = source;
      if (piece.argument >= 0) where.what += ", argument " + std::to_string(piece.argument);
      // A variable action's code is made of its two arguments, so it stands
      // nowhere whole: the value is checked where it is written, and what
      // is left to go wrong starts with the variable.
      if (variable && piece.argument < 0) {
        // The value (argument 1) is compiled as an expression first; only if it compiles is the
        // whole piece compiled. Its error is then placed where argument 0, the variable, is
        // written. This uses argument_texts[0] and [1], so a variable action must have both.
        if (Check(action.argument_texts[1], code::CodeSort::kExpression, where))
          Check(piece.text, piece.sort, where, &action.argument_texts[0]);
        continue;
      }
      Check(piece.text, piece.sort, where);
    }
  }
}

void CCodeChecker::CheckConstants() {
  // One at a time, so that every bad one is named and the good ones are
  // defined for the code that uses them.
  for (const data::RConstant& constant : game_.constants) {
    const code::RUserConstant one{constant.name, constant.value};
    std::string message;
    // A constant that defines goes on at once. Otherwise it is compiled alone: a compile error
    // gives a placed message, and if it compiles, the define's own message is used at 1:1.
    if (language_->Runtime().DefineUserConstants({&one, 1}, [&](const std::string& m) { message = m; })) continue;
    // An empty kind folder sends Locate to game.ini only.
    const RCodeSource source{"", "", "constant " + constant.name};
    code::CCode unit(constant.value, code::CodeSort::kExpression);
    code::CRuntime& runtime = language_->Runtime();
    runtime.recorder.Clear();
    if (!runtime.Compile(unit)) {
      AddError(constant.value, ParseCompileError(runtime.recorder.Message()), source);
    } else {
      AddError(constant.value, {{1, 1}, message}, source);
    }
    runtime.recorder.Clear();
  }
}

void CCodeChecker::CheckObject(int32_t index) {
  const data::CObject* object = game_.objects.Get(index);
  if (!object) return;
  const std::string& name = game_.objects.names[index];
  // Every event kind is walked, and within it every event number the object has.
  for (int32_t kind = 0; kind < data::kEventKindCount; ++kind)
    for (const auto& [number, event] : object->events[static_cast<size_t>(kind)])
      CheckActions(event.actions, {"objects", name, "object " + name + ", " + EventDescription(kind, number, game_)});
}

void CCodeChecker::CheckTimeLine(int32_t index) {
  const data::CTimeLine* line = game_.time_lines.Get(index);
  if (!line) return;
  const std::string& name = game_.time_lines.names[index];
  // events[m] and moments[m] go together, so the two vectors must be the same size.
  for (size_t m = 0; m < line->events.size(); ++m)
    CheckActions(line->events[m].actions,
                 {"timelines", name, "time line " + name + ", step " + std::to_string(line->moments[m])});
}

void CCodeChecker::CheckScript(int32_t index) {
  if (const data::CScript* script = game_.scripts.Get(index))
    Check(script->source, code::CodeSort::kProgram,
          {"scripts", game_.scripts.names[index], "script " + game_.scripts.names[index]});
}

void CCodeChecker::CheckTrigger(int32_t index) {
  if (const data::CTrigger* trigger = game_.triggers.Get(index))
    Check(trigger->condition, code::CodeSort::kProgram,
          {"triggers", game_.triggers.names[index], "trigger " + trigger->name});
}

void CCodeChecker::CheckRoom(int32_t index) {
  const data::CRoom* room = game_.rooms.Get(index);
  if (!room) return;
  const std::string& name = game_.rooms.names[index];
  // Empty creation code is compiled too; nothing marks it as absent.
  Check(room->creation_code, code::CodeSort::kProgram, {"rooms", name, "room " + name + ", creation code"});
  for (const data::RRoomInstance& instance : room->instances)
    Check(instance.creation_code, code::CodeSort::kProgram,
          {"rooms", name, "room " + name + ", creation code of instance " + std::to_string(instance.id)});
}

// A folder name matching none of these checks nothing.
void CCodeChecker::CheckResource(std::string_view kind_folder, int32_t index) {
  if (kind_folder == "scripts") CheckScript(index);
  if (kind_folder == "triggers") CheckTrigger(index);
  if (kind_folder == "objects") CheckObject(index);
  if (kind_folder == "timelines") CheckTimeLine(index);
  if (kind_folder == "rooms") CheckRoom(index);
}

// Constants come first so the code compiled after them sees them defined.
void CCodeChecker::CheckAll() {
  CheckConstants();
  for (int32_t s = 0; s < game_.scripts.Count(); ++s) CheckScript(s);
  for (int32_t t = 0; t < game_.triggers.Count(); ++t) CheckTrigger(t);
  for (int32_t o = 0; o < game_.objects.Count(); ++o) CheckObject(o);
  for (int32_t t = 0; t < game_.time_lines.Count(); ++t) CheckTimeLine(t);
  for (int32_t r = 0; r < game_.rooms.Count(); ++r) CheckRoom(r);
  CheckLibrary();
}

void CCodeChecker::CheckLibrary() {
  for (size_t i = 0; i < game_.library_init_code.size(); ++i)
    Check(game_.library_init_code[i], code::CodeSort::kProgram, {"library", "", "library initialisation code"});
}

std::string CCodeChecker::Suggestion(const std::string& words) const {
  constexpr std::string_view kUnknown = "Unknown function or script: ";
  // Only "Unknown function or script: " messages get a suggestion; the name is the rest of the
  // words.
  if (!words.starts_with(kUnknown)) return "";
  std::vector<std::string> known;
  for (const code::FunctionFamily& family : code::BuiltinFamilies())
    for (const code::BuiltinSignature& f : family.functions) known.emplace_back(f.name);
  // Only scripts that exist are offered, and Exists skips empty slots.
  for (int32_t s = 0; s < game_.scripts.Count(); ++s)
    if (game_.scripts.Exists(s)) known.push_back(game_.scripts.names[s]);
  for (const data::CExtensionPackage& package : game_.extension_packages)
    for (const data::CExtensionFile& file : package.files)
      for (const data::CExtensionFunction& function : file.functions) known.push_back(function.name);
  return data::DidYouMean(words.substr(kUnknown.size()), known);
}

std::vector<std::filesystem::path> CCodeChecker::Candidates(const RCodeSource& source) const {
  namespace fs = std::filesystem;
  std::vector<fs::path> own, others;
  std::error_code ec;
  const fs::path folder = project_ / source.kind_folder;
  // Without a kind folder, or with no such folder, only game.ini is searched. Errors from the
  // directory walk end it silently.
  if (!source.kind_folder.empty() && fs::is_directory(folder, ec)) {
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
      // PNG files are skipped, so the search never reads image files.
      if (!entry.is_regular_file(ec) || entry.path().extension() == ".png") continue;
      const std::string relative = entry.path().lexically_relative(folder).string();
      // A prefix test, so for resource "obj_ball" both "obj_ball.ini" and "obj_ball2.ini" count as
      // its own.
      const bool mine = !source.resource.empty() && relative.rfind(source.resource, 0) == 0;
      (mine ? own : others).push_back(entry.path());
    }
  }
  std::sort(own.begin(), own.end());
  std::sort(others.begin(), others.end());
  // Order: the resource's own files sorted, then the folder's other files sorted, then game.ini
  // last. The first file holding the text wins.
  own.insert(own.end(), others.begin(), others.end());
  own.push_back(project_ / "game.ini");
  return own;
}

std::string CCodeChecker::Locate(const std::string& text, RTextPlace within, const RCodeSource& source) {
  if (!text.empty()) {
    for (const std::filesystem::path& file : Candidates(source)) {
      std::string content;
      try {
        // An unreadable file is passed over and the search goes on.
        content = ReadTextFile(file, ProjectFile::kText);
      } catch (const ProjectError&) {
        continue;
      }
      const size_t at = content.find(text);
      if (at == std::string::npos) continue;
      RTextPlace start = PlaceOf(content, at);
      // Only an error on the text's first line is shifted by the text's column; later lines start
      // at column 1 in the file as well. Text found at 12:9 with an error at 1:5 gives 12:13; with
      // an error at 3:2 it gives 14:2.
      if (within.line == 1) within.column += start.column - 1;
      within.line += start.line - 1;
      return file.string() + ":" + std::to_string(within.line) + ":" + std::to_string(within.column);
    }
  }
  // Empty or unfound text is placed at the resource's path, or at game.ini, with the place within
  // the text unchanged.
  const std::filesystem::path folder = project_ / source.kind_folder;
  return (source.kind_folder.empty() ? project_ / "game.ini" : folder / source.resource).string() + ":" +
         std::to_string(within.line) + ":" + std::to_string(within.column);
}

void CCodeChecker::AddError(const std::string& text, const RCompileError& error, const RCodeSource& source) {
  errors_.push_back(Locate(text, error.place, source) + ": " + error.words + " (in " + source.what + ")" +
                    Suggestion(error.words));
}

// Checks everything, then throws one CodeCheckError listing every error and their count; a project
// without errors returns normally.
void CheckProjectCode(const std::filesystem::path& project, const data::CGameData& game,
                      const CheckLanguageMaker& make_language) {
  CCodeChecker checker(project, game, make_language);
  checker.CheckAll();
  if (checker.Errors().empty()) return;
  std::string message;
  for (const std::string& error : checker.Errors()) message += error + "\n";
  message += std::to_string(checker.Errors().size()) + (checker.Errors().size() == 1 ? " error" : " errors") +
             " in the project's code; nothing was packed (--no-check packs without this check)";
  throw CodeCheckError(message);
}

// The checker lives behind a pointer so it persists across calls; defined constants stay between
// them.
CCodeCheck::CCodeCheck(const std::filesystem::path& project, const data::CGameData& game,
                       const CheckLanguageMaker& make_language)
    : checker_(std::make_unique<CCodeChecker>(project, game, make_language)) {}

CCodeCheck::~CCodeCheck() = default;

std::vector<std::string> CCodeCheck::CheckAll() {
  checker_->CheckAll();
  return checker_->TakeErrors();
}

// Checks only constants and library initialisation code, those placed in game.ini or the library
// folder rather than a resource's files.
std::vector<std::string> CCodeCheck::CheckGame() {
  checker_->CheckConstants();
  checker_->CheckLibrary();
  return checker_->TakeErrors();
}

std::vector<std::string> CCodeCheck::CheckResource(std::string_view kind_folder, int32_t index) {
  checker_->CheckResource(kind_folder, index);
  return checker_->TakeErrors();
}

}  // namespace brixel::project

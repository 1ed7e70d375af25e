// Events and actions in a project; see Pack_Events.h.
#include "project/Pack_Events.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "code/Code_Constant_Builtins.h"
#include "code/Function_Signatures.h"
#include "data/Text_Suggest.h"
#include "world/Action_Prepare.h"
#include "world/Variable_BuiltIn.h"

namespace brixel::project {

namespace {

// The words the 'kind' and 'execute' keys take, read by NamedValue and written back by
// NamedValueText; the long form of an action stores and dumps the kind and execution kind through
// these two lists.
const std::vector<std::string> kActionKinds = {"normal", "begin", "end", "else", "exit", "repeat", "variable", "code"};
const std::vector<std::string> kExecutionKinds = {"none", "function", "code"};
// What MakeCodeAction stamps on each action it makes; DumpEvent compares against that action, so
// changing these changes which events dump as a single 'code' key.
constexpr int32_t kCodeActionLibrary = 1;
constexpr int32_t kCodeActionId = 603;
constexpr int32_t kStringArgument = 1;

// An ini section name split into its event and, for "EVENT : N", the action number N.
struct SectionName {
  std::string event;
  int32_t action = -1;  // -1: the event's own section
};

// "Step" gives {"Step", -1}, and "Step : 2" gives {"Step", 2}. A number that std::stoi cannot
// read, that is out of range, negative, or followed by anything (as in "Step : 2a" or "Step : 2 ")
// leaves action below zero and is refused.
SectionName SplitSection(const IniFile& ini, const std::string& name) {
  const size_t colon = name.find(':');
  if (colon == std::string::npos) return {name, -1};
  std::string event = name.substr(0, colon), index = name.substr(colon + 1);
  // Trailing blanks of the event and leading blanks of the number are cut. An event made only of
  // blanks becomes empty, because npos + 1 wraps to 0.
  event.erase(event.find_last_not_of(" \t") + 1);
  index.erase(0, index.find_first_not_of(" \t"));
  int32_t action = -1;
  try {
    size_t used = 0;
    action = std::stoi(index, &used);
    if (used != index.size()) action = -1;
  } catch (const std::exception&) {
  }
  if (action < 0)
    throw ProjectError(ini.FileName() + ": section [" + name + "]: expected '[EVENT : ACTION NUMBER]'");
  return {event, action};
}

// "self" and "other" map to the two special targets. Any other text must name an object, which
// Reference resolves against the game's objects.
int32_t AppliesTo(const IniFile& ini, const std::string& s, const data::CGameData& game) {
  const std::string text = ini.String(s, "applies_to", "self");
  if (text == "self") return data::kAppliesToSelf;
  if (text == "other") return data::kAppliesToOther;
  return Reference(ini, s, "applies_to", game.objects, "object");
}


// --- The short form: "action = NAME(ARG, ...)" ----------------------------------------

// The words that stand for the flow actions, by kind.
const std::map<std::string, data::ActionKind> kFlowWords = {{"begin", data::ActionKind::kBeginGroup},
                                                             {"end", data::ActionKind::kEndGroup},
                                                             {"else", data::ActionKind::kElse},
                                                             {"exit", data::ActionKind::kExit},
                                                             {"repeat", data::ActionKind::kRepeat}};

// One short-form action parsed from its text. offsets[i] belongs to arguments[i] and counts bytes
// from the start of the text passed to ParseActionCall.
struct ActionCall {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<size_t> offsets;  // where each argument starts in the text
};

// Only spaces and tabs are cut; a text made only of them gives "".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "NAME" or "NAME(ARG, ...)": arguments split at the commas outside quotes
// and brackets. Nothing when the text is not of that form.
std::optional<ActionCall> ParseActionCall(const std::string& text) {
  // The name is the leading run of letters, digits and underscores. It must not be empty and must
  // not start with a digit, so "  move(1)" with a leading blank is refused; callers trim first.
  ActionCall call;
  size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  call.name = text.substr(0, i);
  if (call.name.empty() || std::isdigit(static_cast<unsigned char>(call.name[0]))) return std::nullopt;
  const std::string rest = Trimmed(text.substr(i));
  // A bare "NAME" and "NAME()" (or "NAME(  )") both give a call with no arguments.
  if (rest.empty()) return call;
  if (rest.front() != '(' || rest.back() != ')') return std::nullopt;
  const std::string inside = rest.substr(1, rest.size() - 2);
  if (Trimmed(inside).empty()) return call;
  // Where `inside` and its current argument start in `text`.
  const size_t inside_at = text.find('(', i) + 1;
  size_t segment = 0;
  // For "move(1, 2)", inside_at is 5. The first argument "1" gets offset 5. After the comma at 1,
  // segment is 2, so " 2" with one leading blank gets 5 + 2 + 1 = 8, the index of '2' in the text.
  const auto add = [&](const std::string& piece) {
    const size_t lead = piece.find_first_not_of(" \t");
    call.arguments.push_back(Trimmed(piece));
    call.offsets.push_back(inside_at + segment + (lead == std::string::npos ? 0 : lead));
  };
  std::string current;
  int depth = 0;
  char quote = 0;
  // Inside a quote, commas and brackets do not count until the same quote character comes again.
  // Round and square brackets share one depth, and only commas at depth 0 split arguments.
  for (size_t at = 0; at < inside.size(); ++at) {
    const char c = inside[at];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      if (--depth < 0) return std::nullopt;
    } else if (c == ',' && depth == 0) {
      add(current);
      current.clear();
      segment = at + 1;
      continue;
    }
    current += c;
  }
  // An open quote or bracket at the end leaves the text unparsed.
  if (quote || depth != 0) return std::nullopt;
  add(current);
  // An empty argument, as in "f(1,,2)" or "f(1,)", makes the whole text invalid.
  for (const std::string& argument : call.arguments)
    if (argument.empty()) return std::nullopt;
  return call;
}

// The argument count a built-in function is registered with, if it is one.
std::optional<int32_t> BuiltinArgumentCount(const std::string& name) {
  // The first registered signature with this name decides the count. Scripts and extension
  // functions give nothing here, so their argument counts are never checked.
  for (const code::FunctionFamily& family : code::BuiltinFamilies())
    for (const code::BuiltinSignature& signature : family.functions)
      if (name == signature.name) return signature.argument_count;
  return std::nullopt;
}

// The functions an action may call by name: the built-in ones, the game's
// scripts and the functions of its extension packages.
std::vector<std::string> CallableNames(const data::CGameData& game) {
  // The candidates DidYouMean picks from when a name is unknown. Empty script names are left out.
  std::vector<std::string> names;
  for (const code::FunctionFamily& family : code::BuiltinFamilies())
    for (const code::BuiltinSignature& signature : family.functions) names.push_back(signature.name);
  for (const std::string& script : game.scripts.names)
    if (!script.empty()) names.push_back(script);
  for (const data::CExtensionPackage& package : game.extension_packages)
    for (const data::CExtensionFile& file : package.files)
      for (const data::CExtensionFunction& function : file.functions) names.push_back(function.name);
  return names;
}

// Accepts a built-in function, a script or an extension function. The name is never empty here,
// because ParseActionCall refuses empty names.
bool IsCallable(const std::string& name, const data::CGameData& game) {
  if (BuiltinArgumentCount(name)) return true;
  if (std::find(game.scripts.names.begin(), game.scripts.names.end(), name) != game.scripts.names.end()) return true;
  for (const data::CExtensionPackage& package : game.extension_packages)
    for (const data::CExtensionFile& file : package.files)
      for (const data::CExtensionFunction& function : file.functions)
        if (function.name == name) return true;
  return false;
}

// The functions whose actions are questions unless the 'question' key says otherwise.
// DumpShortAction writes 'question' only when it differs from this.
bool AsksAQuestion(const std::string& name) {
  return name.starts_with("action_if") || name == "action_cd_present" || name == "action_cd_playing";
}

// The action a short form stands for, before its flags; an error text when
// it stands for none.
std::optional<data::CAction> ActionFromCall(const ActionCall& call, const data::CGameData& game, std::string& error) {
  // Flow words are looked up first, so "begin" or "repeat" always gives a flow action even if a
  // script has that name.
  data::CAction a;
  const auto flow = kFlowWords.find(call.name);
  if (flow == kFlowWords.end() && !IsCallable(call.name, game)) {
    std::vector<std::string> known = CallableNames(game);
    for (const auto& [word, kind] : kFlowWords) known.push_back(word);
    error = "there is no action, function or script named '" + call.name + "'" + data::DidYouMean(call.name, known);
    return std::nullopt;
  }
  if (flow != kFlowWords.end()) {
    a.kind = static_cast<int32_t>(flow->second);
    // repeat takes exactly one argument, its count. The other flow words take none, so "else(1)"
    // is refused.
    const size_t wanted = flow->second == data::ActionKind::kRepeat ? 1 : 0;
    if (call.arguments.size() != wanted) {
      error = "'" + call.name + (wanted ? "' takes one argument, the count" : "' takes no arguments");
      return std::nullopt;
    }
  } else {
    // A function call becomes a normal action that calls the function, may be relative and has a
    // target. Only its flags are left for PackShortAction to read from other keys.
    a.function_name = call.name;
    a.execution_kind = static_cast<int32_t>(data::ExecutionKind::kFunction);
    a.may_be_relative = true;
    a.has_target = true;
    a.is_question = AsksAQuestion(call.name);
    const std::optional<int32_t> count = BuiltinArgumentCount(call.name);
    // Built-in functions registered with kAnyArgumentCount accept any number of arguments. The
    // others must match exactly, so "f(1)" for a two-argument built-in gives "f takes 2
    // arguments".
    if (count && *count != code::kAnyArgumentCount && *count != static_cast<int32_t>(call.arguments.size())) {
      error = call.name + " takes " + std::to_string(*count) + " argument" + (*count == 1 ? "" : "s");
      return std::nullopt;
    }
  }
  // Checked before the copy below, so argument_texts is never written past kMaxActionArguments.
  if (call.arguments.size() > static_cast<size_t>(data::kMaxActionArguments)) {
    error = "an action has at most 8 arguments";
    return std::nullopt;
  }
  a.argument_count = static_cast<int32_t>(call.arguments.size());
  for (size_t i = 0; i < call.arguments.size(); ++i) a.argument_texts[i] = call.arguments[i];
  return a;
}

// --- Resource arguments ---------------------------------------------------------------

// The reference entry of an action function, or null.
const code::FunctionDetails* ActionEntry(const std::string& function) {
  // Only signatures that code::IsAction accepts are searched. Their details carry the kind of each
  // argument that CheckResourceArguments tests.
  for (const code::FunctionFamily& family : code::BuiltinFamilies())
    for (const code::BuiltinSignature& signature : family.functions)
      if (code::IsAction(signature) && function == signature.name) return &signature.details;
  return nullptr;
}

// "spr_ball" passes, but "spr_ball+1", "'spr_ball'" and "2" do not, so expressions, texts and
// numbers are never looked up as resources.
bool IsPlainName(const std::string& text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The resources of an argument kind, or null for a kind that names none.
const std::vector<std::string>* ResourceNames(code::ArgumentKind kind, const data::CGameData& game) {
  using K = code::ArgumentKind;
  // The kinds that name a resource list. Every other argument kind gives null and goes unchecked.
  switch (kind) {
    case K::kSprite: return &game.sprites.names;
    case K::kSound: return &game.sounds.names;
    case K::kBackground: return &game.backgrounds.names;
    case K::kPath: return &game.paths.names;
    case K::kScript: return &game.scripts.names;
    case K::kObject: return &game.objects.names;
    case K::kRoom: return &game.rooms.names;
    case K::kFont: return &game.fonts.names;
    case K::kTimeLine: return &game.time_lines.names;
    default: return nullptr;
  }
}

bool Names(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A name that stands for a value without being a resource: a constant of the
// language, the game or its extensions (noone, self, START_LIVES), or a
// built-in variable (sprite_index, room).
bool IsOtherKnownName(const std::string& name, const data::CGameData& game) {
  // Filled once, on the first call, by building CBuiltinVariables over the table, then kept for
  // every later call and every game.
  static const code::CVariableNames variables = [] {
    code::CVariableNames names;
    const world::CBuiltinVariables registered(names);
    return names;
  }();
  // Built-in variables come first, then the language's constants, the game's constants and the
  // constants of each extension file.
  if (variables.FindBuiltIn(name) >= 0) return true;
  for (const code::BuiltinConstant& c : code::BuiltinConstants())
    if (name == c.name) return true;
  for (const data::RConstant& c : game.constants)
    if (name == c.name) return true;
  for (const data::CExtensionPackage& package : game.extension_packages)
    for (const data::CExtensionFile& file : package.files)
      for (const data::CExtensionConstant& c : file.constants)
        if (name == c.name) return true;
  return false;
}

// Refuses an argument of a resource kind written as a plain name that names
// no resource of that kind: the game would fail only when the action runs
// ("Unknown variable"). Numbers, expressions and texts are left as they are.
// `place(i)` is where argument i stands ("FILE:LINE:COLUMN").
void CheckResourceArguments(const data::CAction& a, const data::CGameData& game, const std::string& where,
                            const std::function<std::string(int32_t)>& place) {
  // Only normal actions that call a function are checked, and only when that function is a
  // built-in action with a reference entry; scripts and code actions pass through.
  if (a.kind != static_cast<int32_t>(data::ActionKind::kNormal) ||
      a.execution_kind != static_cast<int32_t>(data::ExecutionKind::kFunction))
    return;
  const code::FunctionDetails* entry = ActionEntry(a.function_name);
  if (!entry) return;
  for (const world::RActionCode& piece : world::ActionCodeUnits(a)) {
    // Pieces whose argument has no entry in the reference, or that are not tied to an argument,
    // are skipped.
    if (piece.argument < 0 || static_cast<size_t>(piece.argument) >= entry->arguments.size()) continue;
    const code::ArgumentKind kind = entry->arguments[static_cast<size_t>(piece.argument)].kind;
    const std::vector<std::string>* names = ResourceNames(kind, game);
    const std::string& text = piece.text;
    // An argument is accepted when its kind names no resources, when it is not a plain name, or
    // when it names a resource of its kind.
    if (!names || !IsPlainName(text) || Names(*names, text)) continue;
    std::string other_kind;
    // Searches every resource kind for the name; when several hold it, the last kind found is the
    // one named in the message.
    for (int k = static_cast<int>(code::ArgumentKind::kSprite);
         k <= static_cast<int>(code::ArgumentKind::kTimeLine); ++k) {
      const auto other = static_cast<code::ArgumentKind>(k);
      const std::vector<std::string>* others = ResourceNames(other, game);
      if (others && Names(*others, text)) other_kind = code::ArgumentKindName(other);
    }
    // A constant or built-in variable is accepted only when no other resource kind holds the name.
    // If "obj_ball" is both an object and a constant, a sprite argument "obj_ball" is still
    // refused.
    if (other_kind.empty() && IsOtherKnownName(text, game)) continue;
    // "('spr_ball' is a sprite)", "('obj_ball' is an object)"
    const std::string is_other =
        other_kind.empty() ? "" : " ('" + text + "' is " + (other_kind == "object" ? "an " : "a ") + other_kind + ")";
    // For a sprite argument "obj_ball" that names an object, this gives "FILE:LINE:COLUMN: there
    // is no sprite named 'obj_ball' ('obj_ball' is an object) (in WHERE, argument 0)" followed by
    // any suggestion.
    throw ProjectError(place(piece.argument) + ": there is no " + code::ArgumentKindName(kind) + " named '" +
                       text + "'" + is_other + " (in " + where + ", argument " + std::to_string(piece.argument) +
                       ")" + data::DidYouMean(text, *names));
  }
}

// The long-form keys. A section using the short 'action' key may hold none of them, so the two
// forms never mix.
const char* const kLongFormKeys[] = {"kind", "library", "id", "function", "code", "execute", "relative_allowed",
                                     "target", "arguments"};

data::CAction PackShortAction(const ProjectResource& r, const std::string& s, const data::CGameData& game,
                              const std::string& where) {
  const IniFile& ini = r.ini;
  // The code after each Fail dereferences call and a, so it relies on Fail not returning.
  for (const char* key : kLongFormKeys)
    if (ini.Has(s, key)) ini.Fail(s, key, std::string("'") + key + "' cannot be combined with 'action'");
  for (int32_t i = 0; i < data::kMaxActionArguments; ++i)
    if (ini.Has(s, "arg" + std::to_string(i))) ini.Fail(s, "arg" + std::to_string(i), "'action' gives the arguments");
  // The raw value is read, and its trimmed copy is parsed, so the offsets count from the first
  // non-blank byte.
  const std::string text = ini.String(s, "action");
  const std::optional<ActionCall> call = ParseActionCall(Trimmed(text));
  if (!call) ini.Fail(s, "action", "expected 'NAME(ARGUMENT, ...)', got '" + text + "'");
  std::string error;
  std::optional<data::CAction> a = ActionFromCall(*call, game, error);
  if (!a) ini.Fail(s, "action", error);
  // Flow actions take none of these keys; they are read only for function calls, with 'question'
  // defaulting to what AsksAQuestion gave.
  if (a->kind == static_cast<int32_t>(data::ActionKind::kNormal)) {
    a->is_question = ini.Bool(s, "question", a->is_question);
    a->applies_to = AppliesTo(ini, s, game);
    a->relative = ini.Bool(s, "relative", false);
    a->negate = ini.Bool(s, "not", false);
  }
  // The value is read trimmed, as the call was parsed.
  const size_t lead = text.find_first_not_of(" \t");
  // lead turns an offset in the trimmed text back into one in the raw value. With "  move(1, 2)",
  // lead is 2, so the second argument's offset 8 points at column 10 of the value.
  CheckResourceArguments(*a, game, where, [&](int32_t i) {
    return ini.Place(s, "action", (lead == std::string::npos ? 0 : lead) + call->offsets[static_cast<size_t>(i)]);
  });
  return *a;
}

// The short form of an action, when it says all of it (an action calling a
// function the game lacks keeps its keys, which pack such an action).
std::optional<std::string> ShortActionText(const data::CAction& a, const data::CGameData& game) {
  // For a function action the text is its function name; otherwise it is the flow word whose kind
  // matches. When no word matches, the text stays empty and ParseActionCall refuses it below.
  std::string text;
  if (a.execution_kind == static_cast<int32_t>(data::ExecutionKind::kFunction)) {
    text = a.function_name;
  } else {
    for (const auto& [word, kind] : kFlowWords)
      if (a.kind == static_cast<int32_t>(kind)) text = word;
  }
  // Checked before argument_texts is read, so a bad count never indexes past the array.
  if (a.argument_count < 0 || a.argument_count > data::kMaxActionArguments) return std::nullopt;
  if (a.argument_count > 0) {
    text += "(";
    for (int32_t i = 0; i < a.argument_count; ++i) {
      const std::string& argument = a.argument_texts[static_cast<size_t>(i)];
      // A line break cannot sit in a one-line ini value, so such an action keeps the long form.
      if (argument.find_first_of("\r\n") != std::string::npos) return std::nullopt;
      text += (i ? ", " : "") + argument;
    }
    text += ")";
  }
  // The text is parsed back into an action and must equal a, with a's flags copied in. Anything
  // the short form cannot carry then fails the comparison. That includes a library or id, code,
  // argument kinds, an argument with leading blanks, or one holding a comma at depth 0.
  const std::optional<ActionCall> call = ParseActionCall(text);
  std::string error;
  std::optional<data::CAction> back = call ? ActionFromCall(*call, game, error) : std::nullopt;
  if (!back) return std::nullopt;
  if (back->kind == static_cast<int32_t>(data::ActionKind::kNormal)) {
    back->is_question = a.is_question;
    back->applies_to = a.applies_to;
    back->relative = a.relative;
    back->negate = a.negate;
  }
  if (!(*back == a) || !IsIniEntry("action", text)) return std::nullopt;
  return text;
}

// Writes only the keys PackShortAction would not default. 'question' is written when it differs
// from AsksAQuestion, 'applies_to' when not self, and 'relative' and 'not' when set. A flow action
// gets only 'action'.
void DumpShortAction(IniWriter& ini, const data::CAction& a, const std::string& text, const data::CGameData& game) {
  ini.Set("action", text);
  if (a.kind != static_cast<int32_t>(data::ActionKind::kNormal)) return;
  if (a.is_question != AsksAQuestion(a.function_name)) ini.Set("question", a.is_question);
  if (a.applies_to != data::kAppliesToSelf)
    ini.Set("applies_to", a.applies_to == data::kAppliesToOther ? std::string("other")
                                                                  : ReferenceText(a.applies_to, game.objects));
  if (a.relative) ini.Set("relative", true);
  if (a.negate) ini.Set("not", true);
}

// --- The long form: the action's keys -------------------------------------------------

bool RunsCodeOfItsArguments(const data::CAction& a) {
  // Code and variable actions take their code from their arguments rather than from 'function' or
  // 'code'.
  return a.kind == static_cast<int32_t>(data::ActionKind::kCode) ||
         a.kind == static_cast<int32_t>(data::ActionKind::kVariable);
}

// What an action does when its keys do not say: code and variable actions
// run the code made of their arguments; others call their function or run
// their code, whichever they have.
int32_t DefaultExecution(const data::CAction& a) {
  // A normal action with function "foo" gives function, even when it also has code. One with only
  // code "x = 1" gives code, and one with neither gives nothing. PackAction calls this after
  // reading 'function' and 'code', so their order matters.
  if (RunsCodeOfItsArguments(a) || (a.function_name.empty() && !a.code.empty()))
    return static_cast<int32_t>(data::ExecutionKind::kCode);
  if (!a.function_name.empty()) return static_cast<int32_t>(data::ExecutionKind::kFunction);
  return static_cast<int32_t>(data::ExecutionKind::kNothing);
}

// Refuses an action whose keys contradict each other, so that the game would
// do something other than what they say.
void CheckRunnable(const IniFile& ini, const std::string& s, const data::CAction& a) {
  using data::ActionKind;
  // The kind's word with its article, used in every message, e.g. "a code action" or "an exit
  // action".
  const std::string name = NamedValueText(a.kind, kActionKinds);
  // "a code action", "an exit action"
  const std::string a_kind =
      (!name.empty() && std::string("aeiou").find(name[0]) != std::string::npos ? "an " : "a ") + name;
  if (RunsCodeOfItsArguments(a)) {
    if (a.execution_kind != static_cast<int32_t>(data::ExecutionKind::kCode))
      ini.Fail(s, "execute", a_kind + " action runs the code of its arguments: leave 'execute' out or say code");
    if (!a.code.empty())
      ini.Fail(s, "code", a_kind + " action takes its code from its arguments, not from 'code'");
    if (!a.function_name.empty()) ini.Fail(s, "function", a_kind + " action calls no function");
  }
  // Both texts are tested whatever argument_count says, so a variable action without arg0 and arg1
  // is refused.
  if (a.kind == static_cast<int32_t>(ActionKind::kVariable) &&
      (a.argument_texts[0].empty() || a.argument_texts[1].empty()))
    ini.Fail(s, "kind", "a variable action takes the variable in arg0 and its value in arg1");
  if (a.kind == static_cast<int32_t>(ActionKind::kRepeat) && (a.argument_count < 1 || a.argument_texts[0].empty()))
    ini.Fail(s, "kind", "a repeat action takes its count in arg0");
  if (a.execution_kind == static_cast<int32_t>(data::ExecutionKind::kFunction) && a.function_name.empty())
    ini.Fail(s, "execute", "'execute = function' needs the function's name in 'function'");
  // The kinds from kBeginGroup through kRepeat count as flow actions, and none of them may be a
  // question.
  const bool flow = a.kind >= static_cast<int32_t>(ActionKind::kBeginGroup) &&
                    a.kind <= static_cast<int32_t>(ActionKind::kRepeat);
  if (flow && a.is_question) ini.Fail(s, "question", a_kind + " action cannot be a question");
}

data::CAction PackAction(const ProjectResource& r, const std::string& s, const data::CGameData& game,
                         const std::string& where) {
  const IniFile& ini = r.ini;
  // Any 'action' key switches the whole section to the short form, which refuses the long-form
  // keys.
  if (ini.Has(s, "action")) return PackShortAction(r, s, game, where);
  data::CAction a;
  // library and id default to a fresh CAction's values when left out.
  a.kind = NamedValue(ini, s, "kind", kActionKinds, 0);
  a.library_id = ini.Int(s, "library", a.library_id);
  a.action_id = ini.Int(s, "id", a.action_id);
  a.may_be_relative = ini.Bool(s, "relative_allowed", false);
  a.is_question = ini.Bool(s, "question", false);
  a.has_target = ini.Bool(s, "target", false);
  a.function_name = ini.String(s, "function");
  a.code = ReadText(ini, s, "code", r.folder);
  a.execution_kind = NamedValue(ini, s, "execute", kExecutionKinds, DefaultExecution(a));
  a.applies_to = AppliesTo(ini, s, game);
  a.relative = ini.Bool(s, "relative", false);
  a.negate = ini.Bool(s, "not", false);
  int32_t used = 0;
  // used becomes one past the highest argN or argN_kind present. With only arg3, used is 4 and
  // args 0 to 2 stay empty.
  for (int32_t i = 0; i < data::kMaxActionArguments; ++i) {
    const std::string key = "arg" + std::to_string(i);
    if (ini.Has(s, key) || ini.Has(s, key + "_kind")) used = i + 1;
    a.argument_texts[i] = ReadText(ini, s, key, r.folder);
    a.argument_kinds[i] = ini.Int(s, key + "_kind", 0);
  }
  // An explicit 'arguments' overrides used. Only the upper bound is checked here.
  a.argument_count = ini.Int(s, "arguments", used);
  if (a.argument_count > data::kMaxActionArguments)
    ini.Fail(s, "arguments", "an action has at most 8 arguments");
  // The keys are checked for contradictions before the resource names, so a malformed action
  // reports its keys first.
  CheckRunnable(ini, s, a);
  // Errors point at the argN key itself.
  CheckResourceArguments(a, game, where, [&](int32_t i) { return ini.Place(s, "arg" + std::to_string(i)); });
  return a;
}

}  // namespace

// The action an event's 'code' key packs to: one code action whose only argument, of the string
// kind, is the code.
data::CAction MakeCodeAction(const std::string& code) {
  data::CAction a;
  a.library_id = kCodeActionLibrary;
  a.action_id = kCodeActionId;
  a.kind = static_cast<int32_t>(data::ActionKind::kCode);
  a.has_target = true;
  a.execution_kind = static_cast<int32_t>(data::ExecutionKind::kCode);
  a.argument_count = 1;
  a.argument_kinds[0] = kStringArgument;
  a.argument_texts[0] = code;
  return a;
}

std::vector<NamedEvent> PackEvents(const ProjectResource& r, const data::CGameData& game,
                                   const EventDescriber& describe) {
  // Events keep the order in which their first section appears. Action sections are gathered by
  // event and by number; std::map sorts the numbers.
  std::vector<NamedEvent> events;
  std::map<std::string, std::map<int32_t, std::string>> actions;  // event -> action number -> section
  auto find = [&](const std::string& name) -> NamedEvent& {
    for (auto& e : events)
      if (e.section == name) return e;
    return events.emplace_back(NamedEvent{name, {}});
  };
  for (const std::string& name : r.ini.Sections()) {
    SectionName split = SplitSection(r.ini, name);
    // The reference is used before the next find, whose emplace_back may move the vector's
    // elements.
    NamedEvent& event = find(split.event);
    if (split.action >= 0) actions[split.event][split.action] = name;
    else if (r.ini.Has(name, "code")) event.event.actions.push_back(MakeCodeAction(ReadText(r.ini, name, "code", r.folder)));
  }
  std::vector<std::string> descriptions;
  // Every event is described before any action is packed, so the error texts of its actions can
  // name the event.
  for (const NamedEvent& e : events) descriptions.push_back(describe(e.section));
  for (size_t i = 0; i < events.size(); ++i) {
    NamedEvent& e = events[i];
    const auto& list = actions[e.section];
    // An event's own 'code' cannot be combined with action sections of that event.
    if (!list.empty() && !e.event.actions.empty())
      r.ini.Fail(e.section, "code", "an event has either 'code' or action sections [" + e.section + " : N]");
    int32_t expected = 0;
    // Since numbers come sorted, sections "E : 0" and "E : 2" fail at 2, where 1 was expected.
    for (const auto& [number, section] : list) {
      if (number != expected++)
        throw ProjectError(r.ini.FileName() + ": section [" + section + "]: actions of an event are numbered 0, 1, 2 ... "
                           "without gaps");
      // Messages count actions from 1 while sections count from 0, so section "Step : 0" is
      // reported as "..., action 1".
      e.event.actions.push_back(
          PackAction(r, section, game, descriptions[i] + ", action " + std::to_string(number + 1)));
    }
  }
  return events;
}

namespace {

// Every byte other than a letter or digit becomes '_', so "Step : 0" gives "Step___0".
std::string FileSafe(const std::string& text) {
  std::string out;
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

// File paths for long texts are built under the resource's stem from the section name, with a
// suffix for each key.
void DumpAction(const std::string& section, const data::CAction& a, DumpTarget& t, const data::CGameData& game) {
  IniWriter& ini = t.ini;
  const std::string file_base = t.stem + "/" + FileSafe(section);
  ini.Section(section);
  // The short form is used whenever ShortActionText shows it packs back to exactly this action.
  if (const std::optional<std::string> text = ShortActionText(a, game)) {
    DumpShortAction(ini, a, *text, game);
    return;
  }
  ini.Set("kind", NamedValueText(a.kind, kActionKinds));
  ini.Set("library", a.library_id);
  ini.Set("id", a.action_id);
  ini.Set("relative_allowed", a.may_be_relative);
  ini.Set("question", a.is_question);
  ini.Set("target", a.has_target);
  ini.Set("execute", NamedValueText(a.execution_kind, kExecutionKinds));
  t.Text("function", a.function_name, file_base + ".function");
  if (!a.code.empty()) t.Text("code", a.code, file_base + ".brx");
  ini.Set("applies_to", a.applies_to == data::kAppliesToSelf    ? std::string("self")
                        : a.applies_to == data::kAppliesToOther ? std::string("other")
                                                                : ReferenceText(a.applies_to, game.objects));
  ini.Set("relative", a.relative);
  ini.Set("not", a.negate);
  // The count is always written, because arguments skipped below would otherwise shrink the count
  // PackAction infers from the argN keys.
  ini.Set("arguments", a.argument_count);
  for (int32_t i = 0; i < data::kMaxActionArguments; ++i) {
    // An argument with no text and kind 0 is left out, and PackAction reads it back as the same
    // empty slot.
    if (a.argument_texts[i].empty() && a.argument_kinds[i] == 0) continue;
    const std::string key = "arg" + std::to_string(i);
    t.Text(key, a.argument_texts[i], file_base + "_" + key + ".brx");
    ini.Set(key + "_kind", a.argument_kinds[i]);
  }
}

}  // namespace

void DumpEvent(const std::string& section, const data::CEvent& event, DumpTarget& t, const data::CGameData& game,
               const std::function<void(IniWriter&)>& own_keys) {
  // A single action equal to what MakeCodeAction makes from its own text is what a 'code' key
  // packs to, so it is dumped as that key. The size test comes first, so actions[0] exists when it
  // is read.
  const bool one_code = event.actions.size() == 1 && event.actions[0] == MakeCodeAction(event.actions[0].argument_texts[0]);
  // The action sections name the event themselves; its own section is written
  // only when it holds something or the event has no actions to name it.
  if (one_code || own_keys || event.actions.empty()) t.ini.Section(section);
  // own_keys must run right after Section, so that its keys land in the event's own section and
  // not in an action section.
  if (own_keys) own_keys(t.ini);
  if (one_code) {
    t.Text("code", event.actions[0].argument_texts[0], t.stem + "/" + FileSafe(section) + ".brx");
    return;
  }
  // Each action gets section "EVENT : i", which SplitSection reads back as the event and its
  // number.
  for (size_t i = 0; i < event.actions.size(); ++i)
    DumpAction(section + " : " + std::to_string(i), event.actions[i], t, game);
}

}  // namespace brixel::project

// The references of the built-in names; see Function_Reference.h. Every form
// is written from ReferenceItem, so the command line, the documents and the
// language server say the same.
#include "code/Function_Reference.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <utility>

#include "code/Code_Constant_Builtins.h"
#include "code/Function_Main.h"
#include "code/Function_Signatures.h"
#include "code/Variable_Reference.h"
#include "data/Text_Suggest.h"

namespace brixel::code {

namespace {

// --- Items ------------------------------------------------------------------------------

std::vector<std::string_view> Split(std::string_view list, std::string_view separator) {
  std::vector<std::string_view> parts;
  while (!list.empty()) {
    const size_t at = list.find(separator);
    parts.push_back(list.substr(0, at));
    list = at == std::string_view::npos ? std::string_view() : list.substr(at + separator.size());
  }
  return parts;
}

ReferenceItem FunctionItem(const BuiltinSignature& f) {
  ReferenceItem item;
  item.kind = IsAction(f) ? ReferenceKind::kAction : ReferenceKind::kFunction;
  item.name = f.name;
  item.signature = std::string(f.name) + "(" + f.arguments + ")";
  item.argument_count = f.argument_count;
  item.subject = f.details.subject;
  item.summary = f.details.summary;
  item.related = f.details.related;
  item.returns = f.details.returns;
  item.errors = f.details.errors;
  const std::vector<std::string_view> names = ArgumentNames(f.arguments);
  for (size_t i = 0; i < names.size() && i < kMaxArgumentsDescribed; ++i) {
    const ArgumentText& argument = f.details.arguments[i];
    item.arguments.push_back({names[i], ArgumentKindName(argument.kind), argument.meaning ? argument.meaning : ""});
  }
  return item;
}

ReferenceItem VariableItem(const BuiltinVariableText& v) {
  ReferenceItem item;
  item.kind = ReferenceKind::kVariable;
  item.name = v.name;
  item.signature = v.name;
  if (v.array_length > 0) item.signature += "[0.." + std::to_string(v.array_length - 1) + "]";
  item.subject = v.subject;
  item.summary = v.summary;
  item.returns = v.values;
  item.related = v.related;
  item.read_only = v.read_only;
  item.per_instance = v.scope == VariableScope::kInstance;
  return item;
}

// A constant's value as code would write it: the shortest text that reads
// back as the same number.
std::string ValueText(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The family of each constant: the last whose first constant comes at or
// before it in the table.
const std::vector<const BuiltinConstantGroup*>& ConstantFamilies() {
  static const std::vector<const BuiltinConstantGroup*> families = [] {
    std::vector<const BuiltinConstantGroup*> found;
    const BuiltinConstantGroup* current = nullptr;
    for (const BuiltinConstant& c : BuiltinConstants()) {
      for (const BuiltinConstantGroup& group : BuiltinConstantGroups())
        if (std::string_view(c.name) == group.first) current = &group;
      found.push_back(current);
    }
    return found;
  }();
  return families;
}

const BuiltinConstantGroup* GroupOf(size_t index) { return ConstantFamilies()[index]; }

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `text` names `word` as a whole word.
bool Mentions(std::string_view text, std::string_view word) {
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !IsNameCharacter(text[at - 1]);
    const size_t end = at + word.size();
    if (starts && (end == text.size() || !IsNameCharacter(text[end]))) return true;
  }
  return false;
}

// The functions whose argument meanings, and the variables whose values,
// name the constant, in table order, separated by ", ". Names that are
// words too (all, other, true) are not looked for.
std::string TakenBy(std::string_view constant) {
  std::string names;
  if (constant.find('_') == std::string_view::npos) return names;
  const auto add = [&](std::string_view name) {
    if (!names.empty()) names += ", ";
    names += name;
  };
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& f : family.functions) {
      for (const ArgumentText& argument : f.details.arguments) {
        if (argument.meaning && Mentions(argument.meaning, constant)) {
          add(f.name);
          break;
        }
      }
    }
  }
  for (const BuiltinVariableText& v : BuiltinVariableTexts())
    if (Mentions(v.values, constant)) add(v.name);
  return names;
}

// What takes each constant, worked out once: its own mentions, else those of
// the first constant of its family that has any.
const std::vector<std::string>& ConstantTakers() {
  static const std::vector<std::string> takers = [] {
    const std::span<const BuiltinConstant> constants = BuiltinConstants();
    std::vector<std::string> own(constants.size());
    for (size_t i = 0; i < constants.size(); ++i) own[i] = TakenBy(constants[i].name);
    std::map<const BuiltinConstantGroup*, std::string> by_group;
    for (size_t i = 0; i < constants.size(); ++i) {
      std::string& group = by_group[GroupOf(i)];
      if (group.empty()) group = own[i];
    }
    std::vector<std::string> all(constants.size());
    for (size_t i = 0; i < constants.size(); ++i) all[i] = own[i].empty() ? by_group[GroupOf(i)] : own[i];
    return all;
  }();
  return takers;
}

ReferenceItem ConstantItem(size_t index) {
  const BuiltinConstant& c = BuiltinConstants()[index];
  static const std::vector<std::string> values = [] {
    std::vector<std::string> texts;
    for (const BuiltinConstant& each : BuiltinConstants()) texts.push_back(ValueText(each.value));
    return texts;
  }();
  ReferenceItem item;
  item.kind = ReferenceKind::kConstant;
  item.name = c.name;
  item.signature = std::string(c.name) + " = " + values[index];
  const BuiltinConstantGroup* group = GroupOf(index);
  item.subject = group ? group->title : "";
  item.summary = c.meaning;
  item.returns = values[index];
  item.related = ConstantTakers()[index];
  item.read_only = true;
  return item;
}

// --- Plain text -------------------------------------------------------------------------

std::string Sentence(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out.back() != '.' && out.back() != '?' && out.back() != ')') out += '.';
  return out;
}

std::string EntryText(const ReferenceItem& item) {
  std::string text = item.signature + "\n";
  switch (item.kind) {
    case ReferenceKind::kFunction:
    case ReferenceKind::kAction: {
      const bool action = item.kind == ReferenceKind::kAction;
      text += std::string(action ? "Action" : "Function") + " (" + std::string(item.subject) +
              "): " + std::string(item.summary) + "\n";
      if (action && !item.related.empty()) text += "Stands for: " + std::string(item.related) + "\n";
      if (!item.arguments.empty()) text += "Arguments:\n";
      for (size_t i = 0; i < item.arguments.size(); ++i) {
        const ReferenceArgument& a = item.arguments[i];
        text += "  " + std::to_string(i) + " " + std::string(a.name) + " (" + std::string(a.kind) +
                "): " + std::string(a.meaning) + "\n";
      }
      text += "Returns: " + std::string(item.returns) + "\n";
      if (!item.errors.empty()) text += "Errors: " + item.errors + "\n";
      if (!action && !item.related.empty()) text += "See also: " + std::string(item.related) + "\n";
      return text;
    }
    case ReferenceKind::kVariable:
      text += std::string("Variable ") + (item.per_instance ? "of each instance" : "of the game") + " (" +
              std::string(item.subject) + "), " + (item.read_only ? "read-only" : "can be set") + ": " +
              std::string(item.summary) + "\n";
      text += "Value: " + std::string(item.returns) + "\n";
      if (!item.related.empty()) text += "See also: " + std::string(item.related) + "\n";
      return text;
    case ReferenceKind::kConstant:
      text += "Constant (" + std::string(item.subject) + "): " + Sentence(item.summary) + "\n";
      if (!item.related.empty()) text += "Taken by: " + std::string(item.related) + "\n";
      return text;
  }
  return text;
}

// --- Markdown ---------------------------------------------------------------------------

// A heading's anchor as Markdown viewers make it: "Score, lives and health"
// becomes "score-lives-and-health".
std::string Anchor(std::string_view heading) {
  std::string anchor;
  for (char c : heading) {
    if (c == ' ')
      anchor += '-';
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      anchor += c;
    else if (c >= 'A' && c <= 'Z')
      anchor += static_cast<char>(c - 'A' + 'a');
  }
  return anchor;
}

// Where the documents describe a name, as a link from the document `from`.
std::string LinkTo(std::string_view name, std::string_view from) {
  const std::optional<ReferenceItem> item = LookUpReference(name);
  if (!item) return "`" + std::string(name) + "`";
  std::string document, anchor = Anchor(name);
  switch (item->kind) {
    case ReferenceKind::kFunction:
      document = "functions.md";
      break;
    case ReferenceKind::kAction:
      document = "actions.md";
      break;
    case ReferenceKind::kVariable:
      document = "variables.md";
      break;
    case ReferenceKind::kConstant:
      document = "constants.md";
      anchor = Anchor(item->subject);
      break;
  }
  return "[`" + std::string(name) + "`](" + (document == from ? "" : document) + "#" + anchor + ")";
}

std::string LinkList(std::string_view names, std::string_view from) {
  std::string text;
  for (std::string_view name : Split(names, ", ")) text += (text.empty() ? "" : ", ") + LinkTo(name, from);
  return text;
}

// The lines after an entry's description, each but the last ending in a
// Markdown line break.
std::string Closing(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\\\n" : "\n");
  return text;
}

// Table cells keep their "|" only escaped.
std::string Cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::set<std::string> UnsupportedNames() {
  std::set<std::string> names;
  for (const RUnsupportedFunction& f : UnsupportedFunctions()) names.insert(f.name);
  return names;
}

std::string FunctionSection(const BuiltinSignature& f, bool unsupported) {
  const ReferenceItem item = FunctionItem(f);
  std::string text =
      "\n### " + std::string(f.name) + "\n\n`" + item.signature + "`: " + std::string(item.summary) + "\n";
  if (unsupported)
    text += "\nNot available yet: calling it reports \"Function " + std::string(f.name) +
            " is not supported yet.\" once and returns 0.\n";
  if (!item.arguments.empty()) text += "\n";
  for (const ReferenceArgument& a : item.arguments)
    text += "- `" + std::string(a.name) + "` (" + std::string(a.kind) + "): " + std::string(a.meaning) + "\n";
  std::vector<std::string> closing = {"Returns: " + std::string(item.returns)};
  if (!item.errors.empty()) closing.push_back("Errors: " + item.errors);
  if (!item.related.empty()) closing.push_back("See also: " + LinkList(item.related, "functions.md"));
  return text + "\n" + Closing(closing);
}

constexpr const char* kGenerated =
    "Written from the tables in the code by `scripts/functions_doc.sh`; do not edit by hand.\n";

constexpr const char* kActionIntroduction =
    "An action calls the function of its name with its arguments. In a project file it is written as a call,\n"
    "each argument an expression of the game language: numbers, resource names (`spr_ball`, `pth_loop`),\n"
    "colour constants (`c_red`), and texts in quotes:\n"
    "\n"
    "```ini\n"
    "[create : 0]\n"
    "action = action_path(pth_loop, 4, 1, 0)   # follow pth_loop at 4 pixels a step, over and over\n"
    "\n"
    "[step : 0]\n"
    "action = action_if_score(100, 2)          # is the score larger than 100?\n"
    "\n"
    "[step : 1]\n"
    "action = action_another_room(rm_level2, 20)\n"
    "```\n"
    "\n"
    "- **Relative.** `relative = true` beside the action adds its values to the current ones (score, speed, ...)\n"
    "  and makes positions offsets from the instance's own x and y. Each action below says what relative does.\n"
    "- **Questions.** An action whose entry begins \"Question:\" is a condition: the action after it (or the\n"
    "  `begin` ... `end` block after it) runs only when the answer is true; `not = true` turns the answer round,\n"
    "  and `else` gives the other case.\n"
    "- **Applies to.** `applies_to = other` or `applies_to = OBJECT` runs the action for those instances in\n"
    "  place of the instance whose event it is.\n"
    "- **Kinds.** number: any expression giving a number; text: a string (in quotes); value: a number or a\n"
    "  text; yes/no: 1 yes, 0 no; choice: one of the codes listed; sprite, sound, background, path, script,\n"
    "  object, room, font, time line: the resource's name (-1 for none where the meaning says so); colour: a\n"
    "  colour constant such as `c_red` or `make_color_rgb(255, 128, 0)`; font description: a text\n"
    "  `\"name,size\"`.\n"
    "- **Long form.** An action written with `function =` and `arg0` ... `arg7` keys (see project-format.md)\n"
    "  takes the same arguments in the same order; give a text argument `argN_kind = 1` and write the text\n"
    "  without quotes, or leave the kind 0 and write it in quotes.\n";

const FunctionFamily* ActionFamily() {
  for (const FunctionFamily& family : BuiltinFamilies())
    if (!family.functions.empty() && IsAction(family.functions.front())) return &family;
  return nullptr;
}

// The action groups in the order their first action comes in the registry.
std::vector<std::string_view> ActionGroups(const FunctionFamily& family) {
  std::vector<std::string_view> groups;
  for (const BuiltinSignature& f : family.functions) {
    std::string_view group = f.details.subject;
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  return groups;
}

// What a family of actions needs said once, before its actions.
constexpr std::pair<std::string_view, std::string_view> kGroupNotes[] = {
    {"Sound",
     "A sound's own volume (`volume` in its settings file, `sound_volume`, `sound_fade`) is on a decibel\n"
     "scale: 1 plays the sound as it was recorded, and each 0.1 less is 9.6 dB quieter, down to 0, 96 dB\n"
     "down, which is silent. So 0.5 is 48 dB down and cannot be heard over anything else; to make a sound\n"
     "about half as loud, use 0.9.\n"
     "\n"
     "| volume | level | amplitude |\n"
     "|---|---|---|\n"
     "| 1 | 0 dB | 100 % |\n"
     "| 0.95 | -4.8 dB | 58 % |\n"
     "| 0.9 | -9.6 dB | 33 % |\n"
     "| 0.8 | -19.2 dB | 11 % |\n"
     "| 0.7 | -28.8 dB | 3.6 % |\n"
     "| 0.5 | -48 dB | 0.4 % |\n"
     "| 0 | -96 dB | silent |\n"
     "\n"
     "`sound_global_volume` is on such a scale too, 110 dB from 1 to 0. The player's music and effects\n"
     "volumes (the player menu, `brixel-run --volume`) are not: they are linear, 50 % being half the\n"
     "amplitude (-6 dB), and they scale whatever level the game set.\n"}};

std::string ActionSection(const BuiltinSignature& f) {
  const ReferenceItem item = FunctionItem(f);
  std::string text = "\n### " + std::string(f.name) + "\n\n`" + item.signature + "`\n\n" + std::string(item.summary);
  if (!item.related.empty()) text += " Stands for `" + std::string(item.related) + "`.";
  text += "\n";
  if (!item.errors.empty()) text += "\nErrors: " + item.errors + "\n";
  if (f.argument_count > 0) {
    text += "\n| # | argument | kind | meaning |\n|---|---|---|---|\n";
    for (size_t i = 0; i < item.arguments.size(); ++i) {
      const ReferenceArgument& a = item.arguments[i];
      text += "| " + std::to_string(i) + " | `" + std::string(a.name) + "` | " + std::string(a.kind) + " | " +
              Cell(a.meaning) + " |\n";
    }
  }
  return text;
}

// "- [Heading](#heading): `a`, `b`" lines of a contents list.
std::string ContentsLine(std::string_view heading, const std::vector<std::string_view>& names) {
  std::string line = "- [" + std::string(heading) + "](#" + Anchor(heading) + "):";
  const char* separator = " ";
  for (std::string_view name : names) {
    line += separator + std::string("[`") + std::string(name) + "`](#" + Anchor(name) + ")";
    separator = ", ";
  }
  return line + "\n";
}

}  // namespace

std::string FunctionReference() {
  const std::set<std::string> unsupported = UnsupportedNames();
  std::map<std::string_view, std::vector<const BuiltinSignature*>> by_subject;
  size_t total = 0;
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& f : family.functions) {
      if (IsAction(f)) continue;
      by_subject[f.details.subject].push_back(&f);
      ++total;
    }
  }
  std::string text = "# Built-in functions\n\n" + std::string(kGenerated) + "\n" + std::to_string(total) +
                     " functions, grouped by what they are for. Each gives its call with the argument names, what it\n"
                     "does, each argument's kind and meaning (ranges, codes and the constants it takes), what it\n"
                     "returns and the errors it reports; a function that returns nothing returns the real 0.\n"
                     "Arguments are taken as the kind says: a text where a number is wanted counts as 0, numbers are\n"
                     "rounded where a whole number is wanted, and yes/no arguments are true from 0.5. The actions\n"
                     "are in [actions.md](actions.md), the variables in [variables.md](variables.md), the constants\n"
                     "in [constants.md](constants.md); `brixel-run --function-reference NAME` prints one entry.\n"
                     "\n## Contents\n\n";
  for (const char* subject : FunctionSubjects())
    text += "- [" + std::string(subject) + "](#" + Anchor(subject) + ") (" +
            std::to_string(by_subject[subject].size()) + ")\n";
  for (const char* subject : FunctionSubjects()) {
    text += "\n## " + std::string(subject) + "\n";
    for (const BuiltinSignature* f : by_subject[subject]) text += FunctionSection(*f, unsupported.count(f->name) > 0);
  }
  return text;
}

std::string ActionReference() {
  std::string text = "# Actions\n\n" + std::string(kGenerated) + "\n" + kActionIntroduction;
  const FunctionFamily* family = ActionFamily();
  if (!family) return text;
  const std::vector<std::string_view> groups = ActionGroups(*family);
  text += "\nThe actions by family:\n\n";
  for (std::string_view group : groups) {
    std::vector<std::string_view> names;
    for (const BuiltinSignature& f : family->functions)
      if (f.details.subject == group) names.push_back(f.name);
    text += ContentsLine(group, names);
  }
  for (std::string_view group : groups) {
    text += "\n## " + std::string(group) + "\n";
    for (const auto& [noted, note] : kGroupNotes)
      if (noted == group) text += "\n" + std::string(note);
    for (const BuiltinSignature& f : family->functions)
      if (f.details.subject == group) text += ActionSection(f);
  }
  return text;
}

std::string VariableReference() {
  std::string text = "# Built-in variables\n\n" + std::string(kGenerated) +
                     "\nThe variables the runner gives every game. An instance variable belongs to each instance\n"
                     "(`x`, `other.x`, `obj_ball.speed`); a game variable is one for the whole game. Read-only\n"
                     "variables cannot be set. An array is read with an index, `alarm[0]`; written without one it\n"
                     "means element 0. Outside its range an index means element 0 too.\n\n## Contents\n\n";
  const std::span<const BuiltinVariableText> variables = BuiltinVariableTexts();
  for (const char* subject : VariableSubjects()) {
    std::vector<std::string_view> names;
    for (const BuiltinVariableText& v : variables)
      if (std::string_view(v.subject) == subject) names.push_back(v.name);
    text += ContentsLine(subject, names);
  }
  for (const char* subject : VariableSubjects()) {
    text += "\n## " + std::string(subject) + "\n";
    for (const BuiltinVariableText& v : variables) {
      if (std::string_view(v.subject) != subject) continue;
      const ReferenceItem item = VariableItem(v);
      text += "\n### " + std::string(v.name) + "\n\n`" + item.signature + "`, " +
              (item.per_instance ? "instance" : "game") + ", " + (item.read_only ? "read-only" : "can be set") + ": " +
              std::string(item.summary) + "\n\n";
      std::vector<std::string> closing = {"Value: " + std::string(item.returns)};
      if (!item.related.empty()) closing.push_back("See also: " + LinkList(item.related, "variables.md"));
      text += Closing(closing);
    }
  }
  return text;
}

std::string ConstantReference() {
  std::string text = "# Built-in constants\n\n" + std::string(kGenerated) +
                     "\nThe names the runner gives to numbers every game uses. A game's own constant or resource of\n"
                     "the same name hides the built-in one. Each family lists what takes its constants.\n\n"
                     "## Contents\n\n";
  const std::span<const BuiltinConstant> constants = BuiltinConstants();
  const std::span<const BuiltinConstantGroup> groups = BuiltinConstantGroups();
  for (const BuiltinConstantGroup& group : groups)
    text += "- [" + std::string(group.title) + "](#" + Anchor(group.title) + ")\n";
  for (const BuiltinConstantGroup& group : groups) {
    text += "\n## " + std::string(group.title) + "\n\n" + group.description +
            "\n\n| constant | value | meaning |\n|---|---|---|\n";
    std::string takers;
    for (size_t i = 0; i < constants.size(); ++i) {
      if (GroupOf(i) != &group) continue;
      const ReferenceItem item = ConstantItem(i);
      text += "| `" + std::string(item.name) + "` | " + std::string(item.returns) + " | " + Cell(item.summary) + " |\n";
      for (std::string_view name : Split(item.related, ", "))
        if (!Mentions(takers, name)) takers += (takers.empty() ? "" : ", ") + std::string(name);
    }
    if (group.taken_by)
      text += "\nTaken by: " + std::string(group.taken_by) + ".\n";
    else if (!takers.empty())
      text += "\nTaken by: " + LinkList(takers, "constants.md") + ".\n";
  }
  return text;
}

std::string FunctionStatus() {
  std::set<std::pair<std::string, std::string>> unsupported;
  for (const RUnsupportedFunction& f : UnsupportedFunctions()) unsupported.insert({f.unit, f.name});
  size_t total = 0;
  for (const FunctionFamily& family : BuiltinFamilies()) total += family.functions.size();
  std::string text = "# Built-in functions: what works\n\n" + std::string(kGenerated) + "\n" + std::to_string(total) +
                     " functions, " + std::to_string(total - unsupported.size()) +
                     " of them with behaviour, by the family unit that registers them. A function marked \"not\n"
                     "yet\" is known to the compiler, so every game compiles; calling it reports \"Function NAME is\n"
                     "not supported yet.\" once and returns 0. `brixel-run --list-unsupported` lists them; the\n"
                     "makers' reference is [functions.md](functions.md).\n";
  for (const FunctionFamily& family : BuiltinFamilies()) {
    size_t working = 0;
    for (const BuiltinSignature& f : family.functions) working += !unsupported.count({family.unit, f.name});
    text += "\n## " + std::string(family.unit) + " (" + std::to_string(working) + " of " +
            std::to_string(family.functions.size()) + " work)\n\n| function | works |\n|---|---|\n";
    for (const BuiltinSignature& f : family.functions)
      text += "| `" + std::string(f.name) + "(" + f.arguments + ")` | " +
              (unsupported.count({family.unit, f.name}) ? "not yet" : "yes") + " |\n";
  }
  return text;
}

std::optional<std::string> FunctionEntry(std::string_view name) {
  const std::optional<ReferenceItem> item = LookUpReference(name);
  if (!item) return std::nullopt;
  return EntryText(*item);
}

const char* ReferenceKindName(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kFunction:
      return "function";
    case ReferenceKind::kAction:
      return "action";
    case ReferenceKind::kVariable:
      return "variable";
    case ReferenceKind::kConstant:
      return "constant";
  }
  return "function";
}

std::optional<ReferenceItem> LookUpReference(std::string_view name) {
  for (const FunctionFamily& family : BuiltinFamilies())
    for (const BuiltinSignature& f : family.functions)
      if (name == f.name) return FunctionItem(f);
  for (const BuiltinVariableText& v : BuiltinVariableTexts())
    if (name == v.name) return VariableItem(v);
  const std::span<const BuiltinConstant> constants = BuiltinConstants();
  for (size_t i = 0; i < constants.size(); ++i)
    if (name == constants[i].name) return ConstantItem(i);
  return std::nullopt;
}

std::vector<ReferenceItem> AllReferenceItems() {
  std::vector<ReferenceItem> items;
  for (const FunctionFamily& family : BuiltinFamilies())
    for (const BuiltinSignature& f : family.functions) items.push_back(FunctionItem(f));
  for (const BuiltinVariableText& v : BuiltinVariableTexts()) items.push_back(VariableItem(v));
  for (size_t i = 0; i < BuiltinConstants().size(); ++i) items.push_back(ConstantItem(i));
  return items;
}

std::optional<std::string> NearestReferenceName(std::string_view name) {
  std::vector<std::string> names;
  for (const FunctionFamily& family : BuiltinFamilies())
    for (const BuiltinSignature& f : family.functions) names.emplace_back(f.name);
  for (const BuiltinVariableText& v : BuiltinVariableTexts()) names.emplace_back(v.name);
  for (const BuiltinConstant& c : BuiltinConstants()) names.emplace_back(c.name);
  return data::NearestName(name, names);
}

std::vector<std::string_view> ArgumentNames(std::string_view arguments) { return Split(arguments, ", "); }

}  // namespace brixel::code

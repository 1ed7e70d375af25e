// The function and action references; see Function_Reference.h.
#include "code/Function_Reference.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "code/Function_Main.h"
#include "code/Function_Signatures.h"
#include "data/Text_Suggest.h"

namespace brixel::code {

namespace {

bool IsAction(const BuiltinSignature& f) { return f.action.group != nullptr; }

// "name(a, b)"
std::string Call(const BuiltinSignature& f) { return std::string(f.name) + "(" + f.arguments + ")"; }

// The names of the arguments, in order.
std::vector<std::string> ArgumentNames(const BuiltinSignature& f) {
  std::vector<std::string> names;
  std::string_view list = f.arguments;
  while (!list.empty()) {
    const size_t comma = list.find(", ");
    names.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
  }
  return names;
}

bool IsQuestion(const BuiltinSignature& f) { return std::string_view(f.action.does).starts_with("Question:"); }

// A heading's anchor as Markdown viewers make it: "Score, lives and health"
// becomes "score-lives-and-health".
std::string Anchor(std::string_view heading) {
  std::string anchor;
  for (char c : heading) {
    if (c == ' ') anchor += '-';
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') anchor += c;
    else if (c >= 'A' && c <= 'Z') anchor += static_cast<char>(c - 'A' + 'a');
  }
  return anchor;
}

const FunctionFamily* ActionFamily() {
  for (const FunctionFamily& family : BuiltinFamilies())
    if (!family.functions.empty() && IsAction(family.functions.front())) return &family;
  return nullptr;
}

// The action groups in the order their first action comes in the registry.
std::vector<std::string_view> ActionGroups(const FunctionFamily& family) {
  std::vector<std::string_view> groups;
  for (const BuiltinSignature& f : family.functions) {
    std::string_view group = f.action.group;
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  return groups;
}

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

std::string ActionArgumentRows(const BuiltinSignature& f) {
  std::string rows = "| # | argument | kind | meaning |\n|---|---|---|---|\n";
  const std::vector<std::string> names = ArgumentNames(f);
  for (size_t i = 0; i < names.size() && i < kMaxActionArgumentsDescribed; ++i) {
    const ActionArgument& a = f.action.arguments[i];
    rows += "| " + std::to_string(i) + " | `" + names[i] + "` | " + ActionArgumentKindName(a.kind) + " | " +
            a.meaning + " |\n";
  }
  return rows;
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
  std::string text = "\n### " + std::string(f.name) + "\n\n`" + Call(f) + "`\n\n" + f.action.does;
  if (*f.action.stands_for) text += " Stands for `" + std::string(f.action.stands_for) + "`.";
  text += "\n";
  if (f.argument_count > 0) {
    text += '\n';
    text += ActionArgumentRows(f);
  }
  return text;
}

}  // namespace

std::string FunctionReference() {
  std::set<std::pair<std::string, std::string>> unsupported;
  for (const RUnsupportedFunction& f : UnsupportedFunctions()) unsupported.insert({f.unit, f.name});
  size_t total = 0;
  for (const FunctionFamily& family : BuiltinFamilies()) total += family.functions.size();

  std::string text =
      "# Built-in functions\n"
      "\n"
      "Written from the function registry by `scripts/functions_doc.sh`; do not edit by hand.\n"
      "\n" +
      std::to_string(total) + " functions, " + std::to_string(total - unsupported.size()) +
      " of them with behaviour. A function marked \"not yet\" is known to the compiler, so every game\n"
      "compiles; calling it reports \"Function NAME is not supported yet.\" once and returns 0.\n"
      "Arguments are named in order; \"...\" means any number of further arguments. The actions' arguments,\n"
      "their kinds and codes are in [actions.md](actions.md); `brixel-run --function-reference NAME` prints one\n"
      "function or action.\n";
  for (const FunctionFamily& family : BuiltinFamilies()) {
    size_t working = 0;
    for (const BuiltinSignature& f : family.functions) working += !unsupported.count({family.unit, f.name});
    text += "\n## " + std::string(family.unit) + " (" + std::to_string(working) + " of " +
            std::to_string(family.functions.size()) + " work)\n\n| function | works |\n|---|---|\n";
    for (const BuiltinSignature& f : family.functions)
      text += "| `" + Call(f) + "` | " + (unsupported.count({family.unit, f.name}) ? "not yet" : "yes") + " |\n";
  }
  return text;
}

std::string ActionReference() {
  std::string text =
      "# Actions\n"
      "\n"
      "Written from the function registry by `scripts/functions_doc.sh`; do not edit by hand.\n"
      "\n";
  text += kActionIntroduction;
  const FunctionFamily* family = ActionFamily();
  if (!family) return text;
  const std::vector<std::string_view> groups = ActionGroups(*family);
  text += "\nThe actions by family:\n\n";
  for (std::string_view group : groups) {
    text += "- [" + std::string(group) + "](#" + Anchor(group) + "):";
    const char* separator = " ";
    for (const BuiltinSignature& f : family->functions) {
      if (f.action.group != group) continue;
      text += separator + std::string("[`") + f.name + "`](#" + Anchor(f.name) + ")";
      separator = ", ";
    }
    text += "\n";
  }
  for (std::string_view group : groups) {
    text += "\n## " + std::string(group) + "\n";
    for (const auto& [noted, note] : kGroupNotes)
      if (noted == group) text += "\n" + std::string(note);
    for (const BuiltinSignature& f : family->functions)
      if (f.action.group == group) text += ActionSection(f);
  }
  return text;
}

std::optional<std::string> FunctionEntry(std::string_view name) {
  for (const FunctionFamily& family : BuiltinFamilies()) {
    for (const BuiltinSignature& f : family.functions) {
      if (name != f.name) continue;
      std::string text = Call(f) + "\n";
      const std::vector<std::string> names = ArgumentNames(f);
      if (!IsAction(f)) {
        text += "A built-in function of " + std::string(family.unit) + ", ";
        text += f.argument_count == kAnyArgumentCount ? std::string("taking any number of arguments.\n")
                                                      : "taking " + std::to_string(f.argument_count) +
                                                            (f.argument_count == 1 ? " argument.\n" : " arguments.\n");
        return text;
      }
      text += "Action (" + std::string(f.action.group) + "): " + f.action.does + "\n";
      if (*f.action.stands_for) text += "Stands for: " + std::string(f.action.stands_for) + "\n";
      text += IsQuestion(f) ? "Returns 1 for true, 0 for false.\n" : "";
      if (f.argument_count > 0) text += "Arguments:\n";
      for (size_t i = 0; f.argument_count > 0 && i < names.size() && i < kMaxActionArgumentsDescribed; ++i) {
        const ActionArgument& a = f.action.arguments[i];
        text += "  " + std::to_string(i) + " " + names[i] + " (" + ActionArgumentKindName(a.kind) + "): " +
                a.meaning + "\n";
      }
      return text;
    }
  }
  return std::nullopt;
}

const char* ReferenceKindName(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kFunction: return "function";
    case ReferenceKind::kAction: return "action";
    case ReferenceKind::kVariable: return "variable";
    case ReferenceKind::kConstant: return "constant";
  }
  return "function";
}

namespace {

ReferenceItem FunctionItem(const BuiltinSignature& f) {
  ReferenceItem item;
  item.kind = IsAction(f) ? ReferenceKind::kAction : ReferenceKind::kFunction;
  item.name = f.name;
  item.signature = Call(f);
  item.argument_count = f.argument_count;
  if (IsAction(f)) {
    item.subject = f.action.group;
    item.summary = f.action.does;
    item.related = f.action.stands_for;
    item.returns = IsQuestion(f) ? "1 for true, 0 for false" : "nothing (0)";
  }
  std::string_view list = f.arguments;
  for (size_t i = 0; !list.empty(); ++i) {
    const size_t comma = list.find(", ");
    ReferenceArgument argument{list.substr(0, comma), "value", ""};
    if (IsAction(f) && i < kMaxActionArgumentsDescribed) {
      argument.kind = ActionArgumentKindName(f.action.arguments[i].kind);
      argument.meaning = f.action.arguments[i].meaning;
    }
    item.arguments.push_back(argument);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
  }
  return item;
}

}  // namespace

std::optional<ReferenceItem> LookUpReference(std::string_view name) {
  for (const FunctionFamily& family : BuiltinFamilies())
    for (const BuiltinSignature& f : family.functions)
      if (name == f.name) return FunctionItem(f);
  return std::nullopt;
}

std::vector<ReferenceItem> AllReferenceItems() {
  std::vector<ReferenceItem> items;
  for (const FunctionFamily& family : BuiltinFamilies())
    for (const BuiltinSignature& f : family.functions) items.push_back(FunctionItem(f));
  return items;
}

std::optional<std::string> NearestReferenceName(std::string_view name) {
  std::vector<std::string> names;
  for (const ReferenceItem& item : AllReferenceItems()) names.emplace_back(item.name);
  return data::NearestName(name, names);
}

}  // namespace brixel::code

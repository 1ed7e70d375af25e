// The language's own names for the editor; see Editor_Reference.h.
#include "editor/Editor_Reference.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "code/Code_Constant_Builtins.h"
#include "code/Code_Phase1.h"
#include "code/Function_Reference.h"
#include "code/Function_Signatures.h"
#include "code/Variable_Main.h"
#include "world/Variable_BuiltIn.h"

namespace brixel::editor {

namespace {

// The reference's entry of a name, when it has one.
const code::ReferenceItem* Reference(std::string_view name) {
  // Both statics are built once, on the first call. The index points into items, which lives for
  // the rest of the program. emplace keeps the first entry of a repeated name.
  static const std::vector<code::ReferenceItem> items = code::AllReferenceItems();
  static const auto index = [] {
    std::unordered_map<std::string_view, const code::ReferenceItem*> by_name;
    for (const code::ReferenceItem& item : items) by_name.emplace(item.name, &item);
    return by_name;
  }();
  const auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

// The texts of one function: its arguments from the signature table, what
// they mean and what it does from the reference.
RBuiltinFunction Describe(const code::BuiltinSignature& f) {
  RBuiltinFunction function;
  function.name = f.name;
  function.any_count = f.argument_count == code::kAnyArgumentCount;
  function.action = code::IsAction(f);
  const code::ReferenceItem* item = Reference(f.name);
  const std::vector<std::string_view> names = code::ArgumentNames(f.arguments);
  // There is one argument per name in the signature table. Its meaning is filled only when the
  // reference entry has a non-empty meaning at the same position, written as "kind: meaning".
  for (size_t i = 0; i < names.size(); ++i) {
    RBuiltinArgument argument{std::string(names[i]), ""};
    if (item && i < item->arguments.size() && !item->arguments[i].meaning.empty())
      argument.meaning = std::string(item->arguments[i].kind) + ": " + std::string(item->arguments[i].meaning);
    function.arguments.push_back(std::move(argument));
  }
  if (item) {
    function.summary = item->summary;
    if (!item->returns.empty()) function.returns = item->returns;
  }
  // The entry stays empty when code::FunctionEntry gives nothing for the name.
  function.entry = code::FunctionEntry(f.name).value_or("");
  return function;
}

// A variable's or constant's reference text: what it means and holds.
std::string NameText(std::string_view name) {
  const code::ReferenceItem* item = Reference(name);
  if (!item) return "";
  std::string text(item->summary);
  // Only variables get the "Holds:" part. A blank line separates it from a non-empty summary.
  if (!item->returns.empty() && item->kind == code::ReferenceKind::kVariable)
    text += (text.empty() ? "" : "\n\n") + std::string("Holds: ") + std::string(item->returns);
  return text;
}

std::string NumberText(double value) {
  char buffer[32];
  // On failure the text is empty rather than partial.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The entries of some tables by name, the first of a name winning.
template <class T>
using NameIndex = std::unordered_map<std::string_view, const T*>;

template <class T>
NameIndex<T> ByName(std::initializer_list<const std::vector<T>*> tables) {
  // emplace never replaces, so the earlier table, and the earlier entry within it, wins. The index
  // stores pointers into the tables, so they must outlive it; every caller passes static vectors.
  NameIndex<T> index;
  for (const std::vector<T>* table : tables)
    for (const T& entry : *table) index.emplace(entry.name, &entry);
  return index;
}

template <class T>
const T* Find(const NameIndex<T>& index, std::string_view name) {
  const auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace

std::string RBuiltinFunction::Call() const {
  std::string call = name + "(";
  // Arguments are joined with ", ", so a function f with arguments x and y gives "f(x, y)", and
  // one with none gives "f()".
  for (size_t i = 0; i < arguments.size(); ++i) call += (i ? ", " : "") + arguments[i].name;
  return call + ")";
}

const std::vector<RBuiltinFunction>& BuiltinFunctions() {
  static const std::vector<RBuiltinFunction> functions = [] {
    std::vector<RBuiltinFunction> all;
    // Functions are listed family by family, in the order code::BuiltinFamilies gives them.
    for (const code::FunctionFamily& family : code::BuiltinFamilies())
      for (const code::BuiltinSignature& f : family.functions) all.push_back(Describe(f));
    return all;
  }();
  return functions;
}

const RBuiltinFunction* FindBuiltinFunction(std::string_view name) {
  // The vector is static, so the pointers kept in the index stay valid.
  static const auto index = ByName({&BuiltinFunctions()});
  return Find(index, name);
}

const std::vector<RBuiltinName>& BuiltinVariables() {
  static const std::vector<RBuiltinName> variables = [] {
    code::CVariableNames names;
    const world::CBuiltinVariables table(names);
    std::vector<RBuiltinName> all;
    // Variables are taken by id from 0 up to BuiltInCount. A read-only per-instance variable gets
    // the detail "built-in variable, read-only, of each instance".
    for (int32_t id = 0; id < names.BuiltInCount(); ++id) {
      const std::string name = names.Name(id);
      const code::ReferenceItem* item = Reference(name);
      std::string detail = "built-in variable";
      if (item && item->read_only) detail += ", read-only";
      if (item && item->per_instance) detail += ", of each instance";
      all.push_back({name, detail, NameText(name)});
    }
    return all;
  }();
  return variables;
}

const std::vector<RBuiltinName>& BuiltinConstants() {
  static const std::vector<RBuiltinName> constants = [] {
    std::vector<RBuiltinName> all;
    for (const code::BuiltinConstant& c : code::BuiltinConstants())
      all.push_back({c.name, "constant = " + NumberText(c.value), NameText(c.name)});
    return all;
  }();
  return constants;
}

const RBuiltinName* FindBuiltinName(std::string_view name) {
  // Variables come first, so a variable's entry is found in place of a constant with the same
  // name.
  static const auto index = ByName({&BuiltinVariables(), &BuiltinConstants()});
  return Find(index, name);
}

const std::vector<std::string>& Keywords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all;
    for (std::string_view word : code::KeywordSpellings()) all.emplace_back(word);
    return all;
  }();
  return words;
}

bool IsKeyword(std::string_view word) {
  // This is a linear search over the keyword list, which is built on first use.
  return std::find(Keywords().begin(), Keywords().end(), word) != Keywords().end();
}

}  // namespace brixel::editor

// The function reference; see Function_Reference.h.
#include "code/Function_Reference.h"

#include <set>
#include <utility>

#include "code/Function_Main.h"
#include "code/Function_Signatures.h"

namespace brixel::code {

namespace {

std::string Arguments(int32_t count) { return count == kAnyArgumentCount ? "any" : std::to_string(count); }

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
      "Arguments: the exact count, or \"any\".\n";
  for (const FunctionFamily& family : BuiltinFamilies()) {
    size_t working = 0;
    for (const BuiltinSignature& f : family.functions) working += !unsupported.count({family.unit, f.name});
    text += "\n## " + std::string(family.unit) + " (" + std::to_string(working) + " of " +
            std::to_string(family.functions.size()) + " work)\n\n| function | arguments | works |\n|---|---|---|\n";
    for (const BuiltinSignature& f : family.functions)
      text += "| `" + std::string(f.name) + "` | " + Arguments(f.argument_count) + " | " +
              (unsupported.count({family.unit, f.name}) ? "not yet" : "yes") + " |\n";
  }
  return text;
}

}  // namespace brixel::code

// The references of the built-in functions and of the actions, written from
// the signature tables: docs/functions.md lists every function by family
// with its arguments and whether it has behaviour; docs/actions.md gives
// every action, grouped as makers meet them, with each argument's kind,
// meaning and codes (scripts/functions_doc.sh writes both); FunctionEntry is
// one function's or action's entry for the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brixel::code {

// The function reference as Markdown (docs/functions.md).
std::string FunctionReference();

// The action reference as Markdown (docs/actions.md).
std::string ActionReference();

// One built-in function or action as plain text: its call with the argument
// names, its arguments with their meanings, and what it does or stands for.
// Nothing when no built-in function has the name.
std::optional<std::string> FunctionEntry(std::string_view name);

}  // namespace brixel::code

// The reference of the built-in functions, written from the registry: every
// function by family with its argument count and whether it has behaviour.
// docs/functions.md is this text (scripts/functions_doc.sh writes it).
#pragma once

#include <string>

namespace brixel::code {

// The whole reference as Markdown.
std::string FunctionReference();

}  // namespace brixel::code

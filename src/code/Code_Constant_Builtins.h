// The built-in constants of the game language: names, values and meanings,
// in the order in which they enter the constant table at start-up, before
// the game's own constants, grouped in families for the reference. All of
// them are reals.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace brixel::code {

struct BuiltinConstant {
  const char* name;
  double value;
  const char* meaning;  // what it stands for, in the reference's words
};

std::span<const BuiltinConstant> BuiltinConstants();

// A family of constants in the reference: the constants from `first` up to
// the next family's first.
struct BuiltinConstantGroup {
  const char* first;        // the name of its first constant
  const char* title;        // "Colours", "Keys", ...
  const char* description;  // what the family is for
  // What takes the family's constants, when the functions that name them
  // would not say it (every colour argument takes a colour); null: those.
  const char* taken_by = nullptr;
};

// The families in table order.
std::span<const BuiltinConstantGroup> BuiltinConstantGroups();

// A key by name, as projects and input scripts write keys: a code 0-255, a
// letter, or a constant such as vk_left.
std::optional<int32_t> KeyCodeByName(std::string_view word);

}  // namespace brixel::code

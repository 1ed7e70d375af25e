// The built-in constants of the game language: names and values, in the order
// in which they enter the constant table at start-up, before the game's own
// constants. All of them are reals.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace brixel::code {

struct BuiltinConstant {
  const char* name;
  double value;
};

std::span<const BuiltinConstant> BuiltinConstants();

// A key by name, as projects and input scripts write keys: a code 0-255, a
// letter, or a constant such as vk_left.
std::optional<int32_t> KeyCodeByName(std::string_view word);

}  // namespace brixel::code

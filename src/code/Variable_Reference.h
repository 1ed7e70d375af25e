// The built-in variables as the reference describes them: for each name,
// whether each instance has its own or the game has one, whether code may
// set it, whether it is an array, what it means and the values it holds.
// The table follows the order of the variables the world registers
// (world/Variable_BuiltIn.cpp); a test keeps the two alike.
#pragma once

#include <cstdint>
#include <span>

namespace brixel::code {

enum class VariableScope : uint8_t {
  kInstance,  // every instance has its own (other.x, obj_ball.speed)
  kGame,      // one for the whole game
};

struct BuiltinVariableText {
  const char* name;
  VariableScope scope;
  bool read_only;          // code cannot set it
  int32_t array_length;    // 0: one value; n: elements [0] ... [n - 1]
  const char* subject;     // "Position and motion", "Views", ...
  const char* summary;     // what it means, in a line
  const char* values;      // what it holds: kind and range
  const char* related;     // names to see beside it, separated by ", ", or ""
};

// In the order the world registers them: the instance variables, then the
// game's.
std::span<const BuiltinVariableText> BuiltinVariableTexts();

// The subjects of the variables, in the order the reference presents them.
std::span<const char* const> VariableSubjects();

}  // namespace brixel::code

// Where the compiler finds the names that compile to constants.
//
// An identifier that is not followed by "(" is first looked up as a resource
// name (objects, sprites, sounds, backgrounds, paths, fonts, time lines,
// scripts, rooms, in that order), then as a trigger constant, then in the
// constant table (built-in constants, then the game's own, the newest
// definition first). Only a name found nowhere is a variable. The tables
// themselves belong to the resource records and the function registry; the
// compiler sees them through these interfaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "code/Variable_Class.h"

namespace brixel::code {

// Names that stand for an index: resources of all kinds (searched in the
// order above), trigger constants, scripts.
class INameIndex {
 public:
  virtual ~INameIndex() = default;
  virtual std::optional<int32_t> Find(std::string_view name) const = 0;
};

// The constant table: the value of the newest constant with the name.
class IConstantTable {
 public:
  virtual ~IConstantTable() = default;
  virtual const RValue* Find(std::string_view name) const = 0;
};

// The three sources of constants in their order of precedence; any may be
// absent (a game without resources, say).
struct ConstantSources {
  const INameIndex* resources = nullptr;
  const INameIndex* trigger_constants = nullptr;
  const IConstantTable* constants = nullptr;

  std::optional<RValue> Find(std::string_view name) const;
};

}  // namespace brixel::code

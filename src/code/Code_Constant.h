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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The constant table: built-in constants first, then the game's own, in the
// order they were added; a name finds its newest definition.
class CConstantTable : public IConstantTable {
 public:
  void Add(std::string_view name, const RValue& value);
  const RValue* Find(std::string_view name) const override;
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  const std::string& Name(int32_t i) const { return names_[i]; }
  const RValue& Value(int32_t i) const { return values_[i]; }
  // Every built-in constant, in its order.
  void AddBuiltins();

 private:
  std::vector<std::string> names_;
  std::vector<RValue> values_;
  std::unordered_map<std::string, int32_t> newest_;  // name -> newest position
};

// A user constant's name: a letter or "_", then letters, digits and "_".
bool IsValidConstantName(std::string_view name);
// Blanks and control characters off both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace brixel::code

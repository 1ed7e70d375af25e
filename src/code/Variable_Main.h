// Variable ids and the game-wide and per-execution variable stores.
//
// Every variable name becomes a numeric id when code is compiled: a built-in
// variable's id is its position in the built-in table (0..499); any other
// name gets 100000 + its position in the user-name table, appended the first
// time the name is met. Ids are never reused, so they are fixed by the order
// in which the game's code is compiled.
//
// CGlobalStore is the store of `global.` variables with the flags of names
// declared by `globalvar`. CLocalStore holds the `var` variables of one
// execution of one code unit, one slot per name, each missing until written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "code/Variable_Class.h"

namespace brixel::code {

constexpr int32_t kMaxBuiltInVariables = 500;
constexpr int32_t kFirstUserVariable = 100000;
// Stores split built-in from user ids here; no id lies in between.
constexpr int32_t kFirstStoredVariable = 10000;

class CVariableNames {
 public:
  // Appends a built-in name; nothing when the table is full (500 entries).
  std::optional<int32_t> AddBuiltIn(std::string_view name);
  // The built-in id of the name, or -1.
  int32_t FindBuiltIn(std::string_view name) const;
  // The id of any name: the built-in id, else the user id, appending the
  // name to the user table when it is new.
  int32_t Id(std::string_view name);
  // The name of an id, or "<unknown built-in variable>" / "<unknown variable>".
  std::string Name(int32_t id) const;

  int32_t BuiltInCount() const { return static_cast<int32_t>(builtin_names_.size()); }
  int32_t UserCount() const { return static_cast<int32_t>(user_names_.size()); }

  // The id of argument0 when argument0 .. argument15 are built-in names with
  // ids in a row, else -1; the id of `argument`, or -1.
  int32_t FirstArgumentId() const { return first_argument_; }
  int32_t ArgumentArrayId() const { return argument_array_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using NameMap = std::unordered_map<std::string, int32_t, Hash, std::equal_to<>>;

  std::vector<std::string> builtin_names_;
  std::vector<std::string> user_names_;
  NameMap builtin_ids_;
  NameMap user_ids_;
  int32_t first_argument_ = -1;
  int32_t argument_array_ = -1;
};

class CGlobalStore {
 public:
  static constexpr int32_t kVersion = 700;

  CGlobalStore();

  const RValue* Lookup(int32_t id, int32_t k) const { return list_.Lookup(id, k); }
  bool Get(int32_t id, int32_t k, RValue& out, Uninitialised mode) const {
    return list_.Get(id, k, out, mode);
  }
  void Set(int32_t id, int32_t k, const RValue& value) { list_.Set(id, k, value); }
  RValue* Slot(int32_t id, int32_t k) { return list_.Slot(id, k); }

  // `globalvar name`: user ids only; flags the id and declares the variable.
  void DeclareGlobal(int32_t id);
  bool IsDeclaredGlobal(int32_t id) const {
    if (id < kFirstUserVariable) return false;
    size_t position = static_cast<size_t>(id - kFirstUserVariable);
    return position < declared_.size() && declared_[position] != 0;
  }

  // Back to the state at game start.
  void Reset();

  const CVariableList& List() const { return list_; }
  CVariableList& List() { return list_; }

  // The saved form: 700, the variable list, the flag count and the flags.
  // Under another version nothing is read and the store stays as it was.
  void Save(data::CStream& stream) const;
  void Load(data::CStream& stream);

 private:
  static constexpr size_t kInitialFlags = 10000;
  static constexpr size_t kFlagGrowth = 1000;

  CVariableList list_;
  std::vector<uint8_t> declared_;  // indexed by id - 100000
};

// The local variables of one execution. Each name that the code unit can
// reach in its local store has a slot numbered when the unit was compiled, so
// no lookup by id is needed. The store is made with the execution; a variable
// is missing until its first write (its plain value carries the store's
// unset mark until then, so one test of the kind tells a real from a string
// or a missing variable).
class CLocalStore {
 public:
  explicit CLocalStore(int32_t slots = 0) : count_(slots > 0 ? static_cast<uint32_t>(slots) : 0) {
    if (count_ > 0) Make();
  }
  CLocalStore(const CLocalStore&) = delete;
  CLocalStore& operator=(const CLocalStore&) = delete;

  // The element k of the variable in `slot`, or null when it is missing.
  const RValue* Lookup(int32_t slot, int32_t k) const {
    const RVariable* variable = Present(slot);
    return variable ? variable->Element(k) : nullptr;
  }
  // The same by row and column (k = row * 32000 + column; both at least 0).
  const RValue* Lookup(int32_t slot, int32_t row, int32_t column) const {
    const RVariable* variable = Present(slot);
    return variable ? variable->Element(row, column) : nullptr;
  }
  RValue* Existing(int32_t slot, int32_t k) { return const_cast<RValue*>(Lookup(slot, k)); }
  RValue* Existing(int32_t slot, int32_t row, int32_t column) {
    return const_cast<RValue*>(Lookup(slot, row, column));
  }
  // The real in a slot that the unit numbered (0 <= slot < its count), for
  // the interpreter's shortcuts: true and the value when the variable holds
  // a real, false when it holds a string or is missing.
  [[gnu::always_inline]] bool PlainReal(int32_t slot, double& out) const {
    const RValue& value = slots_[slot].value;
    out = value.real_;
    return value.kind_ == RValue::kReal;
  }
  // The element of a numbered slot when it exists and holds a real (a
  // missing variable has no rows and an unset plain value), else null.
  [[gnu::always_inline]] const RValue* RealElement(int32_t slot, int32_t row, int32_t column) const {
    const RValue* value = slots_[slot].Element(row, column);
    return value && value->kind_ == RValue::kReal ? value : nullptr;
  }
  RValue* RealElement(int32_t slot, int32_t row, int32_t column) {
    return const_cast<RValue*>(std::as_const(*this).RealElement(slot, row, column));
  }
  // With the store's real in a numbered slot replaced: true when the plain
  // value held a real, which `value` now replaces; false (nothing written)
  // when it held a string or was missing.
  [[gnu::always_inline]] bool ReplaceReal(int32_t slot, double value) {
    RValue& place = slots_[slot].value;
    if (place.kind_ != RValue::kReal) return false;
    place.real_ = value;
    return true;
  }
  // Get answers for a missing variable as the setting says.
  bool Get(int32_t slot, int32_t k, RValue& out, Uninitialised mode) const;
  void Set(int32_t slot, int32_t k, const RValue& value);
  // The element for writing, created as needed; null only for a slot the
  // unit does not have or k < 0.
  RValue* Slot(int32_t slot, int32_t k) {
    if (RValue* element = Existing(slot, k)) return element;
    return SlotSlow(slot, k);
  }
  RValue* Slot(int32_t slot, int32_t row, int32_t column) {
    if (RValue* element = Existing(slot, row, column)) return element;
    return SlotSlow(slot, row * kArrayRowLength + column);
  }

 private:
  const RVariable* Present(int32_t slot) const {
    if (static_cast<uint32_t>(slot) >= count_) return nullptr;
    const RVariable& variable = slots_[slot];
    return variable.value.kind_ == RValue::kUnset ? nullptr : &variable;
  }
  RValue* SlotSlow(int32_t slot, int32_t k);
  void Make();

  uint32_t count_;
  std::unique_ptr<RVariable[]> slots_;  // null when the unit has no slots
};

}  // namespace brixel::code

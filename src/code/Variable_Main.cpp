// Variable ids, the global store and the local store.
#include "code/Variable_Main.h"

#include <utility>

#include "code/Code_Function.h"
#include "data/Support_Stream.h"

namespace brixel::code {

// --- CVariableNames --------------------------------------------------------

std::optional<int32_t> CVariableNames::AddBuiltIn(std::string_view name) {
  // Once the table holds 500 names, no id is given and nothing is added.
  if (BuiltInCount() >= kMaxBuiltInVariables) return std::nullopt;
  int32_t id = BuiltInCount();
  builtin_names_.emplace_back(name);
  // emplace keeps an existing key, so a repeated name keeps its first id, while the later entry
  // still takes a position in builtin_names_ and in the count.
  builtin_ids_.emplace(std::string(name), id);  // the first entry of a name wins
  if (name.starts_with("argument")) {
    argument_array_ = FindBuiltIn("argument");
    first_argument_ = FindBuiltIn("argument0");
    // first_argument_ stays set only while each argumentN has argument0's id plus N (argument0 at
    // 40 needs argument3 at 43); the first gap sets it to -1 and ends the loop.
    for (int32_t i = 1; i < kMaxArguments && first_argument_ >= 0; ++i) {
      if (FindBuiltIn("argument" + std::to_string(i)) != first_argument_ + i) first_argument_ = -1;
    }
  }
  return id;
}

int32_t CVariableNames::FindBuiltIn(std::string_view name) const {
  auto it = builtin_ids_.find(name);
  return it == builtin_ids_.end() ? -1 : it->second;
}

int32_t CVariableNames::Id(std::string_view name) {
  if (int32_t id = FindBuiltIn(name); id >= 0) return id;
  if (auto it = user_ids_.find(name); it != user_ids_.end()) return it->second;
  // User ids count up from 100000 in order of first use, so the third new name gets 100002.
  int32_t id = kFirstUserVariable + UserCount();
  user_names_.emplace_back(name);
  user_ids_.emplace(std::string(name), id);
  return id;
}

std::string CVariableNames::Name(int32_t id) const {
  // Ids 10000 to 99999 fall to the user branch, where the position is negative, so they read as
  // unknown variables.
  if (id < kFirstStoredVariable) {
    if (id >= 0 && id < BuiltInCount()) return builtin_names_[id];
    return "<unknown built-in variable>";
  }
  int32_t position = id - kFirstUserVariable;
  if (position >= 0 && position < UserCount()) return user_names_[position];
  return "<unknown variable>";
}

// --- CGlobalStore ----------------------------------------------------------

CGlobalStore::CGlobalStore() : declared_(kInitialFlags, 0) {}

void CGlobalStore::DeclareGlobal(int32_t id) {
  if (id < kFirstUserVariable) return;
  size_t position = static_cast<size_t>(id - kFirstUserVariable);
  // Flags grow to 1000 past the needed position: id 110500 with 10000 flags resizes to 11500.
  if (position >= declared_.size()) declared_.resize(position + kFlagGrowth, 0);
  declared_[position] = 1;
  list_.Declare(id);
}

void CGlobalStore::Reset() {
  list_.Clear();
  declared_.assign(kInitialFlags, 0);
}

void CGlobalStore::Save(data::CStream& stream) const {
  stream.WriteInt(kVersion);
  list_.Save(stream);
  stream.WriteInt(static_cast<int32_t>(declared_.size()));
  for (uint8_t flag : declared_) stream.WriteBool(flag != 0);
}

void CGlobalStore::Load(data::CStream& stream) {
  // On a version mismatch only the version number has been consumed from the stream.
  if (stream.ReadInt() != kVersion) return;
  // Read into fresh parts so that a damaged stream leaves the store whole.
  CVariableList list;
  list.Load(stream);
  int32_t count = stream.ReadCount(4);
  std::vector<uint8_t> declared(static_cast<size_t>(count), 0);
  for (uint8_t& flag : declared) flag = stream.ReadBool() ? 1 : 0;
  // The fresh parts replace the store's only after every read has finished.
  list_ = std::move(list);
  declared_ = std::move(declared);
}

// --- CLocalStore -----------------------------------------------------------

bool CLocalStore::Get(int32_t slot, int32_t k, RValue& out, Uninitialised mode) const {
  if (const RValue* value = Lookup(slot, k)) {
    out = *value;
    return true;
  }
  if (mode == Uninitialised::kNotFound) return false;
  // In kAsZero mode a missing element reads as the real 0 and counts as found.
  out.Clear();
  return true;
}

void CLocalStore::Make() {
  // Each slot's id is its slot number, and the unset mark makes Present treat it as missing until
  // its first write.
  slots_ = std::make_unique<RVariable[]>(count_);
  for (uint32_t i = 0; i < count_; ++i) {
    slots_[i].id = static_cast<int32_t>(i);
    slots_[i].value.kind_ = RValue::kUnset;
  }
}

RValue* CLocalStore::SlotSlow(int32_t slot, int32_t k) {
  if (static_cast<uint32_t>(slot) >= count_ || k < 0) return nullptr;
  RVariable& variable = slots_[slot];
  // The first write to any element brings the variable, plain value 0, about.
  if (variable.value.kind_ == RValue::kUnset) variable.value.kind_ = RValue::kReal;
  return variable.MakeElement(k);
}

void CLocalStore::Set(int32_t slot, int32_t k, const RValue& value) {
  // A slot the unit lacks, or a negative k, writes nothing.
  if (RValue* element = Slot(slot, k)) *element = value;
}

}  // namespace brixel::code

// Constant lookup in its order of precedence.
#include "code/Code_Constant.h"

#include "code/Code_Constant_Builtins.h"

namespace brixel::code {

// Sources are tried in precedence order and the first hit wins, so a resource whose name matches a
// constant shadows it; an index is returned as a real.
std::optional<RValue> ConstantSources::Find(std::string_view name) const {
  if (resources) {
    if (auto index = resources->Find(name)) return RValue(static_cast<double>(*index));
  }
  if (trigger_constants) {
    if (auto index = trigger_constants->Find(name)) return RValue(static_cast<double>(*index));
  }
  if (constants) {
    if (const RValue* value = constants->Find(name)) return *value;
  }
  return std::nullopt;
}

// A repeated name keeps both entries by position but points `newest_` at the later one: Add("a",1)
// then Add("a",2) gives Count 2 and Find("a") yields 2.
void CConstantTable::Add(std::string_view name, const RValue& value) {
  names_.emplace_back(name);
  values_.push_back(value);
  newest_[names_.back()] = Count() - 1;
}

// The pointer goes into `values_`, so a later Add, which may reallocate it, can invalidate it.
const RValue* CConstantTable::Find(std::string_view name) const {
  auto it = newest_.find(std::string(name));
  return it == newest_.end() ? nullptr : &values_[it->second];
}

void CConstantTable::AddBuiltins() {
  for (const BuiltinConstant& constant : BuiltinConstants()) Add(constant.name, constant.value);
}

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// ASCII only: "_a1" passes, "1a" and "" fail.
bool IsValidConstantName(std::string_view name) {
  if (name.empty() || !IsLetter(name[0])) return false;
  for (char c : name) {
    if (!IsLetter(c) && !IsDigit(c)) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  // The unsigned cast keeps UTF-8 bytes of 0x80 and above, so only ASCII blanks and control
  // characters are trimmed.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace brixel::code

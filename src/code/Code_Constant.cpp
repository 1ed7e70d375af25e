// Constant lookup in its order of precedence.
#include "code/Code_Constant.h"

namespace brixel::code {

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

}  // namespace brixel::code

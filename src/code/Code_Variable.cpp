// How code reaches its variables: the selectors of a variable node, the
// local store, the global store, the stores of instances, the argument slots
// and the built-in variables, along the general way that every node's own
// function falls back on (see Code_Exec.h for the selectors' meaning).
#include <string>

#include "code/Code_Exec.h"
#include "code/Code_Runtime.h"

namespace brixel::code {

using namespace completion;

namespace {

bool IsLive(const CInstanceBase* instance) { return instance && !instance->marked; }

}  // namespace

// --- Variables -------------------------------------------------------------------

// Selector and element of a variable node: kind 8 holds its selector; kind 7
// evaluates the selector and up to two indices.
int32_t CInterpreter::ResolveTarget(Context& c, const RNode& n, Target& target) {
  target.id = n.index;
  target.k = 0;
  if (n.kind == node::kFixedVariable) {
    target.selector = n.selector;
    return kNormal;
  }
  RValue value;
  const RNode& selector = n.Kid(0);
  if (selector.kind == node::kConstant && selector.value.IsReal()) {
    target.selector = RoundToInt32(selector.value.Real());
  } else {
    if (Evaluate(c, selector, value) == kError) return kError;
    if (value.IsString()) return Fail(c, selector.position, "Wrong type of variable index");
    target.selector = RoundToInt32(value.Real());
  }
  for (int32_t i = 1; i < n.count; ++i) {
    const RNode& index = n.Kid(i);
    if (Evaluate(c, index, value) == kError) return kError;
    if (value.IsString()) return Fail(c, index.position, "Wrong type of array index");
    int32_t k = RoundToInt32(value.Real());
    if (k < 0) return Fail(c, index.position, "Negative array index");
    if (k >= kArrayRowLength) return Fail(c, index.position, "Array index >= 32000");
    target.k = i == 1 ? k : target.k * kArrayRowLength + k;
  }
  return kNormal;
}

// A variable's value (any selector, any indices).
RResult CInterpreter::ReadVariable(Context& c, const RNode& n, RValue& out) {
  constexpr RResult kFailed{0.0, RResult::kFailed};
  Target target;
  if (ResolveTarget(c, n, target) == kError) return kFailed;
  bool direct = false;
  const RValue* value = DirectPlace(c, n, target.selector, target.k, false, direct);
  if (!value && !direct && (target.selector == kSelectorUnqualified || target.selector == kSelectorSelf)) {
    value = ArgumentSlot(n.index, target.k);
  }
  if (value) {
    if (value->IsReal()) return {value->Real(), RResult::kReal};
    out = *value;
    return {0.0, RResult::kValue};
  }
  if ((direct || !Read(c, n, target.selector, target.k, out)) &&
      NotFound(c, n.index, n.position, target.k, out) == kError) {
    return kFailed;
  }
  return {0.0, RResult::kValue};
}

int32_t CInterpreter::NotFound(Context& c, int32_t id, int32_t position, int32_t k, RValue& out) {
  if (runtime_.uninitialised == Uninitialised::kAsZero) {
    out.Clear();
    return kNormal;
  }
  std::string words = "Unknown variable " + runtime_.names.Name(id);
  if (k != 0) words += " or array index out of bounds";
  return Fail(c, position, words);
}

// The store behind selectors that name one variable list directly (global,
// or self or other for user variables); null for everything else.
CVariableList* CInterpreter::DirectList(Context& c, int32_t selector, int32_t id) {
  switch (selector) {
    case kSelectorGlobal: return &runtime_.globals.List();
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return &runtime_.globals.List();
      return id >= kFirstStoredVariable ? &c.self->variables : nullptr;
    case kSelectorSelf: return id >= kFirstStoredVariable ? &c.self->variables : nullptr;
    case kSelectorOther: return id >= kFirstStoredVariable ? &c.other->variables : nullptr;
    default: return nullptr;
  }
}

// The element of a variable in a store that the interpreter reaches directly
// (the local store, the global store, a user variable of self or other),
// created when `create`; `direct` tells whether the selector names such a
// store. Null when the element is missing or the store is not direct.
RValue* CInterpreter::DirectPlace(Context& c, const RNode& n, int32_t selector, int32_t k, bool create,
                                  bool& direct) {
  if (selector == kSelectorLocal) {
    direct = true;
    return create ? c.local.Slot(n.slot, k) : c.local.Existing(n.slot, k);
  }
  CVariableList* list = DirectList(c, selector, n.index);
  direct = list != nullptr;
  if (!list) return nullptr;
  if (create) return list->SlotHinted(n.index, k, n.hint);
  return const_cast<RValue*>(list->LookupHinted(n.index, k, n.hint));
}

// Reads through any selector (after DirectPlace declined it).
bool CInterpreter::Read(Context& c, const RNode& n, int32_t selector, int32_t k, RValue& out) {
  int32_t id = n.index;
  int32_t& hint = n.hint;
  switch (selector) {
    case kSelectorLocal: {
      const RValue* value = c.local.Lookup(n.slot, k);
      if (value) out = *value;
      return value != nullptr;
    }
    case kSelectorNoone: return false;
    case kSelectorGlobal: {
      const RValue* value = runtime_.globals.List().LookupHinted(id, k, hint);
      if (value) out = *value;
      return value != nullptr;
    }
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return Read(c, n, kSelectorGlobal, k, out);
      return ReadInstance(*c.self, id, k, hint, out);
    case kSelectorSelf: return ReadInstance(*c.self, id, k, hint, out);
    case kSelectorOther: return ReadInstance(*c.other, id, k, hint, out);
    case kSelectorAll: {
      CInstanceBase* first = FirstLive(kSelectorAll);
      return first && ReadInstance(*first, id, k, hint, out);
    }
    default: {
      CInstanceBase* instance = selector >= kFirstUserVariable ? LiveInstance(selector)
                            : selector >= 0                ? FirstLive(selector)
                                                           : nullptr;
      return instance && ReadInstance(*instance, id, k, hint, out);
    }
  }
}

// Writes through any selector; all and object indices write every live
// instance, the last outcome counting; a missing instance id is no failure.
bool CInterpreter::Write(Context& c, const RNode& n, int32_t selector, int32_t k, const RValue& value) {
  int32_t id = n.index;
  int32_t& hint = n.hint;
  switch (selector) {
    case kSelectorLocal: {
      RValue* place = c.local.Slot(n.slot, k);
      if (place) *place = value;
      return place != nullptr;
    }
    case kSelectorGlobal: *runtime_.globals.List().SlotHinted(id, k, hint) = value; return true;
    case kSelectorNoone: return false;
    case kSelectorUnqualified:
      if (runtime_.globals.IsDeclaredGlobal(id)) return Write(c, n, kSelectorGlobal, k, value);
      return WriteInstance(*c.self, id, k, hint, value);
    case kSelectorSelf: return WriteInstance(*c.self, id, k, hint, value);
    case kSelectorOther: return WriteInstance(*c.other, id, k, hint, value);
    default: break;
  }
  if (selector >= kFirstUserVariable) {
    CInstanceBase* instance = LiveInstance(selector);
    return !instance || WriteInstance(*instance, id, k, hint, value);
  }
  if (selector < 0 && selector != kSelectorAll) return false;
  IInstanceList* list = runtime_.instances;
  if (!list) return true;
  bool all = selector == kSelectorAll;
  bool ok = true;
  int32_t count = all ? list->Count() : list->ObjectCount(selector);
  for (int32_t i = 0; i < count; ++i) {
    CInstanceBase* instance = all ? list->At(i) : list->ObjectAt(selector, i);
    if (IsLive(instance)) ok = WriteInstance(*instance, id, k, hint, value);
  }
  return ok;
}

bool CInterpreter::ReadInstance(CInstanceBase& instance, int32_t id, int32_t k, int32_t& hint, RValue& out) {
  if (id >= kFirstStoredVariable) {
    const RValue* value = instance.variables.LookupHinted(id, k, hint);
    if (value) out = *value;
    return value != nullptr;
  }
  if (RValue* slot = ArgumentSlot(id, k)) {
    out = *slot;
    return true;
  }
  return runtime_.builtins && runtime_.builtins->Get(instance, id, k, out);
}

bool CInterpreter::WriteInstance(CInstanceBase& instance, int32_t id, int32_t k, int32_t& hint,
                                 const RValue& value) {
  if (id >= kFirstStoredVariable) {
    *instance.variables.SlotHinted(id, k, hint) = value;
    return true;
  }
  if (RValue* slot = ArgumentSlot(id, k)) {
    *slot = value;
    frame_->filled = kMaxArguments;  // any slot may hold a value now
    return true;
  }
  return runtime_.builtins && runtime_.builtins->Set(instance, id, k, value);
}

// `argument0` .. `argument15` ignore k; `argument[k]` uses slot 0 for k
// outside 0 .. 15.
RValue* CInterpreter::ArgumentSlot(int32_t id, int32_t k) {
  // The argument slots are built-in variables of the game; the interpreter
  // reaches them directly rather than through the world's table.
  const CVariableNames& names = runtime_.names;
  const int32_t first = names.FirstArgumentId();
  if (first >= 0 && static_cast<uint32_t>(id - first) < kMaxArguments) return &frame_->slots[id - first];
  if (id == names.ArgumentArrayId() && id >= 0) return &frame_->slots[k >= 0 && k < kMaxArguments ? k : 0];
  return nullptr;
}

CInstanceBase* CInterpreter::LiveInstance(int32_t id) const {
  CInstanceBase* instance = runtime_.instances ? runtime_.instances->Find(id) : nullptr;
  return IsLive(instance) ? instance : nullptr;
}

CInstanceBase* CInterpreter::FirstLive(int32_t object) const {
  IInstanceList* list = runtime_.instances;
  if (!list) return nullptr;
  bool all = object == kSelectorAll;
  int32_t count = all ? list->Count() : list->ObjectCount(object);
  for (int32_t i = 0; i < count; ++i) {
    CInstanceBase* instance = all ? list->At(i) : list->ObjectAt(object, i);
    if (IsLive(instance)) return instance;
  }
  return nullptr;
}

}  // namespace brixel::code

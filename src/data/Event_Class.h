// Events and actions: an event is a list of actions; an action is either a
// drag-and-drop command (a function with up to eight argument texts) or a
// piece of code. Code and argument texts are kept as source text here; they
// are compiled when the game is prepared.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kEventVersion = 400;
constexpr int32_t kActionVersion = 440;
constexpr int32_t kMaxActionArguments = 8;

enum class ActionKind : int32_t {
  kNormal = 0,
  kBeginGroup = 1,
  kEndGroup = 2,
  kElse = 3,
  kExit = 4,
  kRepeat = 5,
  kVariable = 6,
  kCode = 7,
};

enum class ExecutionKind : int32_t { kNothing = 0, kFunction = 1, kCode = 2 };

// Who an action applies to, besides an object index.
constexpr int32_t kAppliesToSelf = -1;
constexpr int32_t kAppliesToOther = -2;

class CAction {
 public:
  int32_t library_id = 1;
  int32_t action_id = 0;
  int32_t kind = 0;  // ActionKind
  bool may_be_relative = false;
  bool is_question = false;
  bool has_target = false;
  int32_t execution_kind = 0;  // ExecutionKind
  std::string function_name;
  int32_t function = -1;  // index of the action function, found by name
  std::string code;
  int32_t argument_count = 0;
  std::array<int32_t, kMaxActionArguments> argument_kinds{};
  int32_t applies_to = kAppliesToSelf;
  bool relative = false;
  std::array<std::string, kMaxActionArguments> argument_texts;
  bool negate = false;  // "not": negate the result of a question

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kActionVersion)) return false;
    io.Int(library_id);
    io.Int(action_id);
    io.Int(kind);
    io.Bool(may_be_relative);
    io.Bool(is_question);
    io.Bool(has_target);
    io.Int(execution_kind);
    io.String(function_name);
    io.String(code);
    io.Int(argument_count);
    if (argument_count > kMaxActionArguments) return false;
    int32_t kind_count = kMaxActionArguments;
    io.Int(kind_count);
    if (kind_count < 0 || kind_count > kMaxActionArguments) return false;
    for (int32_t i = 0; i < kind_count; ++i) io.Int(argument_kinds[i]);
    io.Int(applies_to);
    io.Bool(relative);
    int32_t text_count = kMaxActionArguments;
    io.Int(text_count);
    if (text_count < 0 || text_count > kMaxActionArguments) return false;
    for (int32_t i = 0; i < text_count; ++i) io.String(argument_texts[i]);
    io.Bool(negate);
    return true;
  }
  bool operator==(const CAction&) const = default;
};

class CEvent {
 public:
  std::vector<CAction> actions;

  int32_t ActionCount() const { return static_cast<int32_t>(actions.size()); }

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kEventVersion)) return false;
    bool ok = true;
    io.List(actions, 64, [&](auto& f, CAction& action) { ok = ok && action.Transfer(f); });
    return ok;
  }
  bool operator==(const CEvent&) const = default;
};

}  // namespace brixel::data

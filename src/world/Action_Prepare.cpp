// Preparing actions; see Action_Prepare.h.
#include "world/Action_Prepare.h"

#include <algorithm>

namespace brixel::world {

namespace {

using data::ActionKind;

// Only the first character is checked, for either quote mark.
bool Quoted(const std::string& text) { return !text.empty() && (text[0] == '\'' || text[0] == '"'); }

// Compiles `source`; on failure reports `heading` + CR + the compiler's
// message as an error that ends the game.
std::unique_ptr<code::CCode> CompileOrReport(const std::string& source, code::CodeSort sort,
                                             code::CRuntime& runtime, const std::string& heading,
                                             const data::RCodeOrigin* origin = nullptr) {
  auto unit = std::make_unique<code::CCode>(source, sort);
  unit->SetOrigin(origin);
  // Cleared before compiling so the report carries this compilation's message alone, and again
  // after reporting so the next compilation starts empty.
  runtime.recorder.Clear();
  if (runtime.Compile(*unit)) return unit;
  runtime.Report(heading + "\r" + runtime.recorder.Message(), code::Fatality::kFatal);
  runtime.recorder.Clear();
  return nullptr;
}

// The program of a code or variable action, or of an action executing code.
std::string ActionProgram(const data::CAction& action) {
  // Argument 0 names the variable and argument 1 gives the value: `score` and `10`, relative,
  // become `score += 10`.
  if (action.kind == static_cast<int32_t>(ActionKind::kVariable))
    return action.argument_texts[0] + (action.relative ? " += " : " = ") + action.argument_texts[1];
  // A code action's program is its first argument text; any other action's is its own code field.
  if (action.kind == static_cast<int32_t>(ActionKind::kCode)) return action.argument_texts[0];
  return action.code;
}

// The arguments an action passes: none for code and variable actions.
int32_t ArgumentCount(const data::CAction& action) {
  // The texts of code and variable actions go into the program, so none is passed as an argument.
  if (action.kind == static_cast<int32_t>(ActionKind::kVariable) ||
      action.kind == static_cast<int32_t>(ActionKind::kCode))
    return 0;
  // Clamped so loops over the arguments stay within the fixed-size argument arrays.
  return std::clamp(action.argument_count, 0, data::kMaxActionArguments);
}

// Argument kinds 1 (string) and 15, and kind 2 when quoted, are texts; the
// others are expressions.
bool ArgumentIsText(const std::string& text, int32_t kind) {
  // A kind-2 argument counts as text only when it does not begin with a quote: `hello` is kept as
  // text, `'hello'` is compiled as an expression.
  if (kind == 2) kind = Quoted(text) ? 0 : 1;
  return kind == 1 || kind == 15;
}

}  // namespace

// Follows PrepareAction's order: the program first when the action executes code, then each
// argument that is not text, with its index; function actions and text arguments yield no program
// unit.
std::vector<RActionCode> ActionCodeUnits(const data::CAction& action) {
  std::vector<RActionCode> units;
  if (action.execution_kind == static_cast<int32_t>(data::ExecutionKind::kCode))
    units.push_back({ActionProgram(action), code::CodeSort::kProgram, -1});
  for (int32_t i = 0; i < ArgumentCount(action); ++i) {
    const std::string& text = action.argument_texts[static_cast<size_t>(i)];
    if (!ArgumentIsText(text, action.argument_kinds[static_cast<size_t>(i)]))
      units.push_back({text, code::CodeSort::kExpression, i});
  }
  return units;
}

bool CPreparedActions::PrepareAction(const data::CAction& action, code::CRuntime& runtime, RPreparedAction& out,
                                     const std::function<void(const std::string&)>& missing_function,
                                     const ActionPieceOrigin& origin_of) {
  // Without an origin function every piece gets a null origin.
  const auto origin = [&](int32_t piece) { return origin_of ? origin_of(piece) : nullptr; };
  out.origin = origin(data::kActionItself);
  out.kind = action.kind;
  // Their work lives in the compiled program, so they run as normal actions.
  if (action.kind == static_cast<int32_t>(ActionKind::kVariable) || action.kind == static_cast<int32_t>(ActionKind::kCode))
    out.kind = static_cast<int32_t>(ActionKind::kNormal);
  out.argument_count = ArgumentCount(action);
  if (action.execution_kind == static_cast<int32_t>(data::ExecutionKind::kCode)) {
    out.code = CompileOrReport(ActionProgram(action), code::CodeSort::kProgram, runtime,
                               "COMPILATION ERROR in code action", origin(data::kActionProgram));
    // The failure was already reported as fatal; `out` stays partly filled.
    if (!out.code) return false;
  } else if (action.execution_kind == static_cast<int32_t>(data::ExecutionKind::kFunction)) {
    const code::FunctionTables tables = runtime.Environment().functions;
    // An unknown name leaves `function` at -1 and only tells `missing_function`; preparation still
    // succeeds.
    if (auto index = tables.Find(action.function_name)) {
      out.function = *index;
    } else if (missing_function) {
      missing_function(action.function_name);
    }
  }
  for (int32_t i = 0; i < out.argument_count; ++i) {
    const std::string& text = action.argument_texts[static_cast<size_t>(i)];
    if (ArgumentIsText(text, action.argument_kinds[static_cast<size_t>(i)])) {
      // Text arguments are stored as string values and never compiled.
      out.constant[i] = true;
      out.values[i] = code::RValue(text);
      continue;
    }
    auto unit = CompileOrReport(text, code::CodeSort::kExpression, runtime,
                                "COMPILATION ERROR in argument " + std::to_string(i), origin(i));
    if (!unit) return false;
    // An expression the compiler reduced to a constant is stored as its value and the compiled
    // unit is dropped.
    if (unit->Kind() == code::CCode::kConstantExpression) {
      out.constant[i] = true;
      out.values[i] = unit->Constant();
    } else {
      // The unit moves into a shared pointer, so copies of this record share it, as
      // PrepareListAfter relies on.
      out.arguments[i] = std::move(unit);
    }
  }
  return true;
}

bool CPreparedActions::PrepareList(const std::vector<data::CAction>& actions, code::CRuntime& runtime,
                                   const std::function<void(const std::string&)>& missing_function,
                                   const ListPieceOrigin& origin_of) {
  // Prepared into a local vector and stored only when every action succeeded, so a failure leaves
  // any earlier entry for this list as it was.
  std::vector<RPreparedAction> prepared(actions.size());
  for (size_t i = 0; i < actions.size(); ++i) {
    ActionPieceOrigin piece_origin;
    // Captures i by reference; the function is used only during this iteration's PrepareAction
    // call.
    if (origin_of) piece_origin = [&](int32_t piece) { return origin_of(static_cast<int32_t>(i), piece); };
    if (!PrepareAction(actions[i], runtime, prepared[i], missing_function, piece_origin)) return false;
  }
  // Keyed by the list's address. Preparing a list again assigns into the existing map value, whose
  // address does not change, so a pointer cached by Find still points at the current entry.
  lists_[&actions] = std::move(prepared);
  return true;
}

bool CPreparedActions::PrepareListAfter(const std::vector<data::CAction>& actions,
                                        const std::vector<data::CAction>& earlier, code::CRuntime& runtime) {
  // Sharing needs `earlier` to have been prepared, with as many entries as it has actions.
  const std::vector<RPreparedAction>* shared = Find(earlier);
  size_t kept = 0;
  if (shared && shared->size() == earlier.size())
    while (kept < earlier.size() && kept < actions.size() && actions[kept] == earlier[kept]) ++kept;
  std::vector<RPreparedAction> prepared(actions.size());
  // Copying a record copies its shared pointers, so the compiled units are shared, not compiled
  // again.
  for (size_t i = 0; i < kept; ++i) prepared[i] = (*shared)[i];
  for (size_t i = kept; i < actions.size(); ++i)
    if (!PrepareAction(actions[i], runtime, prepared[i], nullptr)) return false;
  lists_[&actions] = std::move(prepared);
  return true;
}

bool CPreparedActions::PrepareObjects(const data::CGameData& game, code::CRuntime& runtime,
                                      const std::function<void(const std::string&)>& missing_function) {
  // Null object slots are skipped. The first failing list ends the loop; lists already prepared
  // stay stored.
  for (int32_t o = 0; o < game.objects.Count(); ++o) {
    const data::CObject* object = game.objects.Get(o);
    if (!object) continue;
    for (int32_t kind = 0; kind < data::kEventKindCount; ++kind)
      for (const auto& [number, event] : object->events[static_cast<size_t>(kind)]) {
        ListPieceOrigin origin_of;
        if (runtime.origins)
          origin_of = [&, number = number](int32_t action, int32_t piece) {
            return runtime.origins->Find(data::CCodeOrigins::ObjectActionKey(o, kind, number, action, piece));
          };
        if (!PrepareList(event.actions, runtime, missing_function, origin_of)) return false;
      }
  }
  return true;
}

bool CPreparedActions::PrepareTimeLines(const data::CGameData& game, code::CRuntime& runtime,
                                        const std::function<void(const std::string&)>& missing_function) {
  for (int32_t t = 0; t < game.time_lines.Count(); ++t) {
    const data::CTimeLine* line = game.time_lines.Get(t);
    if (!line) continue;
    // Each moment's action list is prepared, with origins keyed by time line and moment index.
    for (size_t m = 0; m < line->events.size(); ++m) {
      ListPieceOrigin origin_of;
      if (runtime.origins)
        origin_of = [&](int32_t action, int32_t piece) {
          return runtime.origins->Find(
              data::CCodeOrigins::MomentActionKey(t, static_cast<int32_t>(m), action, piece));
        };
      if (!PrepareList(line->events[m].actions, runtime, missing_function, origin_of)) return false;
    }
  }
  return true;
}

bool CPreparedActions::PrepareTriggers(const data::CGameData& game, code::CRuntime& runtime) {
  // Cleared and resized so entry t belongs to trigger t; null trigger slots, and triggers after a
  // failure, keep null entries.
  triggers_.clear();
  triggers_.resize(static_cast<size_t>(game.triggers.Count()));
  for (int32_t t = 0; t < game.triggers.Count(); ++t) {
    const data::CTrigger* trigger = game.triggers.Get(t);
    if (!trigger) continue;
    triggers_[static_cast<size_t>(t)] =
        CompileOrReport(trigger->condition, code::CodeSort::kProgram, runtime,
                        "COMPILATION ERROR in condition of trigger " + trigger->name,
                        runtime.origins ? runtime.origins->Find(data::CCodeOrigins::TriggerKey(t)) : nullptr);
    if (!triggers_[static_cast<size_t>(t)]) return false;
  }
  return true;
}

const code::CCode* CPreparedActions::TriggerCondition(int32_t index) const {
  // Negative or too large indices give null, as do entries of null triggers.
  return index >= 0 && static_cast<size_t>(index) < triggers_.size() ? triggers_[static_cast<size_t>(index)].get()
                                                                      : nullptr;
}

const std::vector<RPreparedAction>* CPreparedActions::Find(const std::vector<data::CAction>& actions) const {
  // A hit on the cached list skips the hash lookup.
  if (&actions == last_key_) return last_found_;
  auto it = lists_.find(&actions);
  // A miss is not cached, so a list prepared later is found on the next call.
  if (it == lists_.end()) return nullptr;
  last_key_ = &actions;
  // Map values keep their address when the unordered map rehashes, so the cached pointer stays
  // valid as long as entries are not erased.
  last_found_ = &it->second;
  return last_found_;
}

}  // namespace brixel::world

// Preparing the game's actions once after loading: code and variable actions
// become plain actions running compiled code; each argument becomes a stored
// constant or a compiled expression; action functions are found by name.
//
// The stored records stay as they were read; what preparation makes lives in
// CPreparedActions beside them, found by the action list it belongs to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "code/Code_Main.h"
#include "code/Code_Runtime.h"
#include "data/Event_Class.h"
#include "data/Game_Data.h"

namespace brixel::world {

// One piece of code an action compiles: its program (code and variable
// actions, actions that execute code) or an argument that is an expression.
struct RActionCode {
  std::string text;
  code::CodeSort sort = code::CodeSort::kProgram;
  int32_t argument = -1;  // the argument's index, -1 for the program
};

// Every piece, in the order preparation compiles them.
std::vector<RActionCode> ActionCodeUnits(const data::CAction& action);

// The compiled units are shared by the copies of an action that events and
// time lines changed while the game runs keep.
struct RPreparedAction {
  int32_t kind = 0;        // variable and code actions become 0
  int32_t function = -1;   // function index to call, -1 when none
  std::shared_ptr<const code::CCode> code;
  int32_t argument_count = 0;
  std::array<bool, data::kMaxActionArguments> constant{};  // the argument is a stored value
  std::array<code::RValue, data::kMaxActionArguments> values;
  std::array<std::shared_ptr<const code::CCode>, data::kMaxActionArguments> arguments;
  // Where the action was written in the game's project, or null.
  const data::RCodeOrigin* origin = nullptr;
};

// The project place of a piece of an action (data::kActionItself,
// data::kActionProgram or an argument's index), or null; and the same for
// the actions of a list, by the action's index.
using ActionPieceOrigin = std::function<const data::RCodeOrigin*(int32_t piece)>;
using ListPieceOrigin = std::function<const data::RCodeOrigin*(int32_t action, int32_t piece)>;

// Where preparation is, for the header of its error messages.
struct PreparePlace {
  std::string what;  // e.g. "object obj_ball, Create Event, action 1"
};

class CPreparedActions {
 public:
  // Prepares every action of every object, then of every time line. The
  // first failure is reported through the runtime (fatal) and ends it with
  // false; `missing_function` hears of every action function not found.
  bool PrepareObjects(const data::CGameData& game, code::CRuntime& runtime,
                      const std::function<void(const std::string&)>& missing_function);
  bool PrepareTimeLines(const data::CGameData& game, code::CRuntime& runtime,
                        const std::function<void(const std::string&)>& missing_function);

  // Every trigger's condition, compiled as a program. A failure is reported
  // (fatal) and ends the preparation with false.
  bool PrepareTriggers(const data::CGameData& game, code::CRuntime& runtime);
  // The compiled condition of trigger `index`, or null.
  const code::CCode* TriggerCondition(int32_t index) const;

  // The prepared form of an action list, or null for one never prepared.
  const std::vector<RPreparedAction>* Find(const std::vector<data::CAction>& actions) const;

  // One action; public for tests.
  static bool PrepareAction(const data::CAction& action, code::CRuntime& runtime, RPreparedAction& out,
                            const std::function<void(const std::string&)>& missing_function,
                            const ActionPieceOrigin& origin_of = {});

  // Prepares one action list (again), as for the stored ones: events and
  // time lines made or changed while the game runs. The list must stay where
  // it is for as long as it can run.
  bool PrepareList(const std::vector<data::CAction>& actions, code::CRuntime& runtime,
                   const std::function<void(const std::string&)>& missing_function,
                   const ListPieceOrigin& origin_of = {});
  // The same for a list whose first actions are those of `earlier`, a list
  // prepared before: they share its compiled code, and only the actions
  // after them are prepared.
  bool PrepareListAfter(const std::vector<data::CAction>& actions, const std::vector<data::CAction>& earlier,
                        code::CRuntime& runtime);

 private:

  std::unordered_map<const std::vector<data::CAction>*, std::vector<RPreparedAction>> lists_;
  // The list Find answered last: an event's actions run one after another.
  // Entries are never erased and their values never move, so it stays good.
  mutable const std::vector<data::CAction>* last_key_ = nullptr;
  mutable const std::vector<RPreparedAction>* last_found_ = nullptr;
  std::vector<std::unique_ptr<code::CCode>> triggers_;
};

}  // namespace brixel::world

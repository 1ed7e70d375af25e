// Running an event's action list: blocks, questions with else, repeat, exit
// and the applies-to choice. What an action does (calling its function or
// running its code) belongs to the host; this module owns only the flow.
//
// Each step takes the index of an action and returns the index of the next
// one to run; kStop ends the whole list. A pending room request stops the
// list at the next check.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Event_Class.h"
#include "world/Instance_Class.h"

namespace brixel::world {

using ActionList = std::vector<data::CAction>;

class IActionHost {
 public:
  virtual ~IActionHost() = default;
  virtual bool RoomRequestPending() const = 0;
  // `event_action` of the event context.
  virtual void SetEventAction(int32_t index) = 0;
  // Runs action `index` once with this self and other. For a question the
  // result is its answer, the not-flag already applied; otherwise ignored.
  virtual bool RunAction(const ActionList& actions, int32_t index, CInstance* self, CInstance* other) = 0;
  // The repeat count of a repeat action, rounded.
  virtual int32_t RepeatCount(const ActionList& actions, int32_t index, CInstance* self, CInstance* other) = 0;
  // The live instances of an object and its descendants in room order, or
  // false when no such object exists.
  virtual bool InstancesOf(int32_t object_index, std::vector<CInstance*>& out) = 0;
};

class CActionExecutor {
 public:
  static constexpr int32_t kStop = 10000000;
  // Blocks, questions and repeats nested deeper than this (only damaged or
  // hostile game data gets there) stop the list instead of the stack.
  static constexpr int32_t kMaxNesting = 2000;

  explicit CActionExecutor(IActionHost& host) : host_(host) {}

  // Runs the list from its first action to its end (or an exit).
  void Run(const ActionList& actions, CInstance* self, CInstance* other);

  // A list of one action that runs once on self, with no flow around it
  // (no question, block, repeat or exit): what Run decides for it is known
  // beforehand.
  static bool RunsAlone(const ActionList& actions);
  // Does what Run does with such a list, `run` standing for the action:
  // one level deeper, and nothing when nested too deeply or a room request
  // is pending.
  template <class Action>
  void RunAlone(Action run) {
    if (host_.RoomRequestPending() || nesting_ >= kMaxNesting) return;
    Nest nest(nesting_);
    run();
  }

  int32_t Execute(const ActionList& actions, int32_t i, CInstance* self, CInstance* other);
  // The index after the action or block at i, running nothing.
  static int32_t Skip(const ActionList& actions, int32_t i);

 private:
  // One level deeper for as long as it lives.
  struct Nest {
    int32_t& depth;
    explicit Nest(int32_t& d) : depth(++d) {}
    ~Nest() { --depth; }
  };

  int32_t ExecuteBlock(const ActionList& actions, int32_t i, CInstance* self, CInstance* other);
  int32_t ExecuteRepeat(const ActionList& actions, int32_t i, CInstance* self, CInstance* other);
  int32_t ExecuteQuestion(const ActionList& actions, int32_t i, CInstance* self, CInstance* other);
  // Runs the action on the instances its applies-to chooses; for a question,
  // whether every run answered true.
  bool Apply(const ActionList& actions, int32_t i, CInstance* self, CInstance* other);

  IActionHost& host_;
  int32_t nesting_ = 0;
};

}  // namespace brixel::world

// The flow of an action list; see Event_Actions.h.
#include "world/Event_Actions.h"

namespace brixel::world {

namespace {

using data::ActionKind;

ActionKind KindOf(const ActionList& actions, int32_t i) { return static_cast<ActionKind>(actions[i].kind); }

bool Inside(const ActionList& actions, int32_t i) { return i >= 0 && i < static_cast<int32_t>(actions.size()); }

}  // namespace

// Questions, repeats, blocks and exit each need Execute's flow, and a target other than self needs
// Apply's loop over instances, so only a plain self action qualifies.
bool CActionExecutor::RunsAlone(const ActionList& actions) {
  if (actions.size() != 1) return false;
  const data::CAction& action = actions[0];
  const auto kind = static_cast<ActionKind>(action.kind);
  return kind != ActionKind::kBeginGroup && kind != ActionKind::kRepeat && kind != ActionKind::kExit &&
         !action.is_question && (!action.has_target || action.applies_to == data::kAppliesToSelf);
}

void CActionExecutor::Run(const ActionList& actions, CInstance* self, CInstance* other) {
  // Most events are one such action (a piece of code): it runs at once.
  if (RunsAlone(actions)) {
    // Goes through RunAlone so the nesting cap and room-request check still apply, and records
    // index 0 as the event action as Execute would.
    RunAlone([&] {
      host_.SetEventAction(0);
      host_.RunAction(actions, 0, self, other);
    });
    return;
  }
  // Each Execute returns the next index; kStop lies past the end of any list shorter than ten
  // million actions, so Inside ends the loop.
  int32_t i = 0;
  while (Inside(actions, i)) i = Execute(actions, i, self, other);
}

int32_t CActionExecutor::Execute(const ActionList& actions, int32_t i, CInstance* self, CInstance* other) {
  if (!Inside(actions, i) || host_.RoomRequestPending() || nesting_ >= kMaxNesting) return kStop;
  // Counts this call's depth until it returns, so recursion through blocks, repeats and questions
  // is held below kMaxNesting.
  Nest nest(nesting_);
  int32_t next;
  if (KindOf(actions, i) == ActionKind::kBeginGroup) {
    next = ExecuteBlock(actions, i, self, other);
  } else if (KindOf(actions, i) == ActionKind::kRepeat) {
    next = ExecuteRepeat(actions, i, self, other);
  } else if (actions[i].is_question) {
    next = ExecuteQuestion(actions, i, self, other);
  } else {
    host_.SetEventAction(i);
    // Exit ends the whole list, after being recorded as the current action.
    if (KindOf(actions, i) == ActionKind::kExit) return kStop;
    Apply(actions, i, self, other);
    next = i + 1;
  }
  return host_.RoomRequestPending() ? kStop : next;
}

int32_t CActionExecutor::ExecuteBlock(const ActionList& actions, int32_t i, CInstance* self, CInstance* other) {
  // Runs up to the matching end-group and returns the index after it: for begin, a, b, end, c at
  // 0, it runs 1 and 2 and returns 4.
  int32_t j = i + 1;
  while (Inside(actions, j) && KindOf(actions, j) != ActionKind::kEndGroup) {
    j = Execute(actions, j, self, other);
    if (j == kStop) return kStop;
  }
  return j + 1;
}

int32_t CActionExecutor::ExecuteRepeat(const ActionList& actions, int32_t i, CInstance* self, CInstance* other) {
  host_.SetEventAction(i);
  // A count of zero or less runs nothing; either way Skip returns the index after the body.
  const int32_t times = host_.RepeatCount(actions, i, self, other);
  for (int32_t n = 0; n < times; ++n)
    if (Execute(actions, i + 1, self, other) == kStop) return kStop;
  return Skip(actions, i + 1);
}

int32_t CActionExecutor::ExecuteQuestion(const ActionList& actions, int32_t i, CInstance* self, CInstance* other) {
  host_.SetEventAction(i);
  const bool answer = Apply(actions, i, self, other);
  if (host_.RoomRequestPending()) return kStop;
  // For q, a, else, b answered false: Skip(1) gives 2, an else, so Execute(3) runs b and returns
  // 4.
  int32_t j = answer ? Execute(actions, i + 1, self, other) : Skip(actions, i + 1);
  if (Inside(actions, j) && KindOf(actions, j) == ActionKind::kElse)
    j = answer ? Skip(actions, j + 1) : Execute(actions, j + 1, self, other);
  return j;
}

bool CActionExecutor::Apply(const ActionList& actions, int32_t i, CInstance* self, CInstance* other) {
  const data::CAction& action = actions[i];
  if (!action.has_target || action.applies_to == data::kAppliesToSelf)
    return host_.RunAction(actions, i, self, other);
  // For other, the roles swap: the other instance runs as self with self as its other.
  if (action.applies_to == data::kAppliesToOther) return host_.RunAction(actions, i, other, self);
  std::vector<CInstance*> targets;
  if (!host_.InstancesOf(action.applies_to, targets)) return true;
  for (CInstance* target : targets) {
    if (target->marked) continue;
    const bool answer = host_.RunAction(actions, i, target, other);
    // A question stops at its first false answer; any other action stops at a pending room
    // request.
    if (action.is_question ? !answer : host_.RoomRequestPending()) return answer;
  }
  return true;
}

int32_t CActionExecutor::Skip(const ActionList& actions, int32_t i) {
  // A question or repeat skips the one action or block after it; chains of
  // them are followed without recursion.
  while (Inside(actions, i) && (KindOf(actions, i) == ActionKind::kRepeat ||
                                (actions[i].is_question && KindOf(actions, i) != ActionKind::kBeginGroup)))
    ++i;
  if (!Inside(actions, i)) return kStop;
  switch (KindOf(actions, i)) {
    case ActionKind::kBeginGroup: {
      // Counts nesting so inner groups don't end the skip: begin, begin, x, end, end, y from 0
      // returns 5; an unclosed group skips to the list's end.
      int32_t depth = 0;
      for (int32_t j = i; Inside(actions, j); ++j) {
        if (KindOf(actions, j) == ActionKind::kBeginGroup) ++depth;
        if (KindOf(actions, j) == ActionKind::kEndGroup && --depth == 0) return j + 1;
      }
      return static_cast<int32_t>(actions.size());
    }
    default:
      return i + 1;
  }
}

}  // namespace brixel::world

// The flow of action lists: blocks, questions and else, repeat, exit,
// applies-to and room requests.
#include <gtest/gtest.h>

#include <map>

#include "world/Event_Actions.h"

using namespace brixel;
using data::ActionKind;
using world::ActionList;
using world::CInstance;

namespace {

// Every action made here takes no arguments of its own, so `argument_count` is free to carry the
// repeat count.
data::CAction Make(ActionKind kind, bool question = false, int32_t repeat = 0) {
  data::CAction a;
  a.kind = static_cast<int32_t>(kind);
  a.is_question = question;
  a.argument_count = repeat;  // the fake host reads the repeat count here
  return a;
}
data::CAction Act() { return Make(ActionKind::kNormal); }
data::CAction Yes() { return Make(ActionKind::kNormal, true); }
data::CAction No() {
  data::CAction a = Make(ActionKind::kNormal, true);
  a.negate = true;  // the fake host answers !negate
  return a;
}
data::CAction Begin() { return Make(ActionKind::kBeginGroup); }
data::CAction End() { return Make(ActionKind::kEndGroup); }
data::CAction Else() { return Make(ActionKind::kElse); }
data::CAction Exit() { return Make(ActionKind::kExit); }
data::CAction Repeat(int32_t n) { return Make(ActionKind::kRepeat, false, n); }

// `runs` records the index of each normal, non-question action, and `selves` records each non-null
// self, in call order. `answers` lets a single instance answer a question differently.
class Host : public world::IActionHost {
 public:
  bool RoomRequestPending() const override { return request_; }
  void SetEventAction(int32_t) override {}
  bool RunAction(const ActionList& actions, int32_t index, CInstance* self, CInstance*) override {
    const auto kind = static_cast<ActionKind>(actions[index].kind);
    if (kind == ActionKind::kNormal && !actions[index].is_question) runs.push_back(index);
    if (self) selves.push_back(self->id);
    // The request is raised after the action at `request_at` is recorded, so that action shows in
    // `runs` and nothing after it does.
    if (index == request_at) request_ = true;
    // The per-instance answer is used only for questions with a self whose id is in `answers`;
    // every other action answers !negate.
    if (actions[index].is_question && self && answers.count(self->id)) return answers[self->id];
    return !actions[index].negate;
  }
  int32_t RepeatCount(const ActionList& actions, int32_t index, CInstance*, CInstance*) override {
    return actions[index].argument_count;
  }
  // An object absent from `objects` reports false, while a present one copies out its list, which
  // may be empty or hold marked instances.
  bool InstancesOf(int32_t object, std::vector<CInstance*>& out) override {
    if (!objects.count(object)) return false;
    out = objects[object];
    return true;
  }

  std::vector<int32_t> runs, selves;
  std::map<int32_t, std::vector<CInstance*>> objects;
  std::map<int32_t, bool> answers;
  int32_t request_at = -1;

 private:
  bool request_ = false;
};

}  // namespace

TEST(EventActions, FlowOfBlocksQuestionsRepeatsAndExit) {
  struct Case {
    const char* what;
    ActionList actions;
    std::vector<int32_t> runs;  // indices of the normal actions run, in order
  };
  // Worked case: Repeat(3) runs the block of actions 2 and 3 three times, then action 5 once. A
  // true question runs action 1, and its else skips action 3.
  const Case cases[] = {
      {"plain list", {Act(), Act()}, {0, 1}},
      {"false question skips one action", {No(), Act(), Act()}, {2}},
      {"question, action, else, action: false", {No(), Act(), Else(), Act(), Act()}, {3, 4}},
      {"question, action, else, action: true", {Yes(), Act(), Else(), Act(), Act()}, {1, 4}},
      {"false question skips a whole block", {No(), Begin(), Act(), Begin(), Act(), End(), End(), Act()}, {7}},
      {"nested questions are skipped together", {No(), Yes(), Act(), Act()}, {3}},
      {"repeat runs the next block", {Repeat(3), Begin(), Act(), Act(), End(), Act()}, {2, 3, 2, 3, 2, 3, 5}},
      {"repeat 0 skips the next action", {Repeat(0), Act(), Act()}, {2}},
      {"negative repeat too", {Repeat(-2), Begin(), Act(), End(), Act()}, {4}},
      {"exit in a block in a repeat ends the event", {Repeat(5), Begin(), Act(), Exit(), End(), Act()}, {2}},
      {"end block outside a block is passed", {End(), Act()}, {1}},
      {"question at the end", {Act(), Yes()}, {0}},
  };
  for (const Case& c : cases) {
    Host host;
    // Each case gets a new Host, so neither the records nor the room request carry over. Self and
    // other are null, so `selves` stays empty.
    world::CActionExecutor(host).Run(c.actions, nullptr, nullptr);
    EXPECT_EQ(host.runs, c.runs) << c.what;
  }
}

TEST(EventActions, AppliesTo) {
  CInstance self(100001, 0), other(100002, 0), a(100003, 5), b(100004, 5), gone(100005, 5);
  gone.marked = true;
  data::CAction action = Act();
  action.has_target = true;

  Host host;
  host.objects[5] = {&a, &gone, &b};
  host.objects[6] = {};
  // Self and other run once each and object 5 runs for a and b but not the marked `gone`, while
  // empty object 6 and unknown object 99 run nothing. That gives the four ids below.
  for (int32_t target : {data::kAppliesToSelf, data::kAppliesToOther, 5, 6, 99}) {
    action.applies_to = target;
    world::CActionExecutor(host).Run({action}, &self, &other);
  }
  EXPECT_EQ(host.selves, (std::vector<int32_t>{100001, 100002, 100003, 100004}));

  // A question asked of an object: true unless some instance answers false;
  // no instances, or no such object, count as true.
  data::CAction question = Yes();
  question.has_target = true;
  struct Case {
    int32_t object;
    bool b_answers;
    std::vector<int32_t> runs;
  };
  // Object 5 with b answering false takes the else branch (action 3). An empty object 6 and an
  // unknown object 99 both count as true and run action 1.
  for (const Case& c : {Case{5, true, {1}}, Case{5, false, {3}}, Case{6, false, {1}}, Case{99, false, {1}}}) {
    Host q;
    q.objects[5] = {&a, &b};
    q.objects[6] = {};
    q.answers[b.id] = c.b_answers;
    question.applies_to = c.object;
    world::CActionExecutor(q).Run({question, Act(), Else(), Act()}, &self, &other);
    std::vector<int32_t> normal_runs;
    for (int32_t r : q.runs) normal_runs.push_back(r);
    EXPECT_EQ(normal_runs, c.runs) << c.object << " " << c.b_answers;
  }
}

TEST(EventActions, RoomRequestStopsEverything) {
  Host host;
  // The request comes from the first action inside the repeated block.
  host.request_at = 2;
  world::CActionExecutor(host).Run({Repeat(4), Begin(), Act(), Act(), End(), Act()}, nullptr, nullptr);
  // The request stops both the remaining repetitions and the action after the block, so only the
  // first action runs.
  EXPECT_EQ(host.runs, std::vector<int32_t>{2});
}

TEST(EventActions, DeepNestingStopsInsteadOfOverflowing) {
  ActionList deep;
  // 5000 nested blocks precede the only action, so the test needs the executor to stop rather than
  // recurse that deep; the action is never run.
  for (int i = 0; i < 5000; ++i) deep.push_back(Begin());
  deep.push_back(Act());
  Host host;
  world::CActionExecutor(host).Run(deep, nullptr, nullptr);
  EXPECT_TRUE(host.runs.empty());

  ActionList questions(5000, Yes());
  questions.push_back(Act());
  // The skip over 5000 chained questions and their action treats them as one unit. It lands at
  // 5001, one past the end of the list.
  EXPECT_EQ(world::CActionExecutor::Skip(questions, 0), 5001);
}

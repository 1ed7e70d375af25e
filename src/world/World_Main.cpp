// The running game: rooms, instances, events; see World_Main.h.
#include "world/World_Main.h"

#include <climits>

#include "code/Code_Exec.h"
#include "library/Path_Library.h"
#include "library/Particle_Main.h"

namespace brixel::world {

namespace {

// A pass that runs an event for each of many instances waits on memory more
// than on anything else: each instance's first two cache lines and its
// first variables are far apart and seldom in the cache. The processor is
// asked for them a few instances ahead, the variables once the instance's
// lines (which say where they are) have had time to arrive.
void PrefetchAhead(const std::vector<CInstance*>& instances, size_t n) {
  // For position n, the instance at n+8 has its first two 64-byte lines requested. The instance at
  // n+4 has its variables requested; that needs the instance's own memory to find where they are,
  // which is why they are fetched at a shorter distance. The prefetches are hints and do not
  // change results.
  constexpr size_t kLinesAhead = 8, kVariablesAhead = 4;
  if (n + kLinesAhead < instances.size()) {
    const char* lines = reinterpret_cast<const char*>(instances[n + kLinesAhead]);
    __builtin_prefetch(lines);
    __builtin_prefetch(lines + 64);
  }
  if (n + kVariablesAhead < instances.size()) {
    const code::CVariableList& variables = instances[n + kVariablesAhead]->variables;
    // Checked first because At(0) on an empty list has no element to address.
    if (variables.Count() > 0) {
      const char* first = reinterpret_cast<const char*>(&variables.At(0));
      __builtin_prefetch(first);
      __builtin_prefetch(first + 64);
    }
  }
}

// The runtime's path library; a runtime that was not prepared by the load
// sequence (tests) gets one from the game's stored paths.
const library::CPathTable& PathsOf(const data::CGameData& game, code::CRuntime& runtime) {
  // Creates the path library on first use and stores it in the runtime. The reference returned
  // points into that shared library, and the constructor hands it to `resources`.
  if (!runtime.paths) runtime.paths = std::make_shared<library::CPathLibrary>(game.paths);
  return runtime.paths->paths;
}

}  // namespace

// The instance id counter continues from the one stored with the game, so new ids follow the
// placed instances' ids.
CWorld::CWorld(data::CGameData& game, code::CRuntime& runtime, CPreparedActions& actions)
    : game(game),
      runtime(runtime),
      actions(actions),
      resources(game, PathsOf(game, runtime)),
      last_instance_id(game.last_instance_id) {}

// --- Events ----------------------------------------------------------------------

void CWorld::PerformEvent(CInstance* self, CInstance* other, int32_t kind, int32_t number) {
  // Once a room change, restart or end is pending, no further event runs. The rest of the current
  // pass is skipped until the request is handled.
  if (RequestPending() || !self) return;
  PerformEventForObject(self, other, self->object_index, kind, number);
}

// The prebuilt event lists are asked first. FindEvent, walking the game's objects, answers only
// when the lists have no entry.
FoundEvent CWorld::LookUpEvent(int32_t object, int32_t kind, int32_t number) const {
  FoundEvent found;
  if (!event_lists.Find(kind, number, object, found))
    found = FindEvent([this](int32_t i) { return game.objects.Get(i); }, object, kind, number);
  return found;
}

// A fast path applies only to a list that runs alone and whose first action is code taking no
// arguments. Anything else gives null, and RunEvent falls back to the executor's full run.
const RPreparedAction* CWorld::LoneCode(const FoundEvent& found) const {
  if (!found || !CActionExecutor::RunsAlone(found.event->actions)) return nullptr;
  const std::vector<RPreparedAction>* prepared = actions.Find(found.event->actions);
  if (!prepared || prepared->empty()) return nullptr;
  const RPreparedAction& ready = prepared->front();
  const bool code = found.event->actions[0].execution_kind == static_cast<int32_t>(data::ExecutionKind::kCode);
  return code && ready.code && ready.argument_count == 0 ? &ready : nullptr;
}

void CWorld::RunEvent(const FoundEvent& found, CInstance* self, CInstance* other, int32_t kind, int32_t number,
                      const RPreparedAction* lone) {
  // The context is saved and restored around the run. An event raised from inside another, such as
  // a create event during a step, then leaves event_type, event_number and event_object as the
  // outer event had them.
  ++events_performed_;
  const REventContext saved = context;
  context = {kind, number, found.object, 0};
  if (lone) {
    // What the list's flow and RunAction would do with it, without asking.
    const data::CAction& action = found.event->actions[0];
    executor_.RunAlone([&] {
      code::RValue result;
      RunActionCode(*lone->code, action.may_be_relative && action.relative, {}, self, other, result);
    });
  } else {
    executor_.Run(found.event->actions, self, other);
  }
  context = saved;
}

// `object` may differ from self's own object; this is how an event found for one object is run on
// an instance of another.
void CWorld::PerformEventForObject(CInstance* self, CInstance* other, int32_t object, int32_t kind, int32_t number) {
  if (RequestPending()) return;
  const FoundEvent found = LookUpEvent(object, kind, number);
  if (found) RunEvent(found, self, other, kind, number, LoneCode(found));
}

// The count is taken once, so instances created by these events are not visited in this pass.
// Instances marked as destroyed are skipped, and the loop stops as soon as a request is pending.
void CWorld::PerformEventForAll(int32_t kind, int32_t number) {
  if (RequestPending() || !room_) return;
  const int32_t count = room_->instances.Count();
  for (int32_t p = 0; p < count && !RequestPending(); ++p) {
    CInstance* instance = room_->instances.At(p);
    if (!instance->marked) PerformEventForObject(instance, instance, instance->object_index, kind, number);
  }
}

// The event is looked up once per object, and again only when the event
// lists were built anew (an event or a parent changed meanwhile).
void CWorld::PerformListed(int32_t kind, int32_t number) {
  // The lookup happens once per object, not once per instance. found_with starts one behind
  // event_list_builds_, forcing a lookup at the first live instance. If RebuildEventLists bumps
  // the counter during a run, the next instance looks the event up again.
  if (!room_) return;
  for (int32_t object : event_lists.Objects(kind, number)) {
    // The list is copied: events may create instances of the same object.
    const std::vector<CInstance*> instances = room_->instances.OfObject(object);
    FoundEvent found;
    const RPreparedAction* lone = nullptr;
    uint64_t found_with = event_list_builds_ - 1;  // not looked up yet
    for (size_t n = 0; n < instances.size(); ++n) {
      PrefetchAhead(instances, n);
      CInstance* instance = instances[n];
      if (RequestPending()) return;
      if (instance->marked) continue;
      // An instance listed under `object` whose object_index is now different goes through
      // PerformEvent, which looks the event up by its own object_index.
      if (instance->object_index != object) {
        PerformEvent(instance, instance, kind, number);
        continue;
      }
      if (found_with != event_list_builds_) {
        found = LookUpEvent(object, kind, number);
        lone = LoneCode(found);
        found_with = event_list_builds_;
      }
      if (found) RunEvent(found, instance, instance, kind, number, lone);
    }
  }
}

// Trigger events for this moment run before the step events of the same moment. A trigger fires
// for an instance only when its condition returns a real of at least 0.5; a string result never
// fires it.
void CWorld::PerformStepMoment(int32_t moment) {
  if (!room_) return;
  for (int32_t t = 0; t < game.triggers.Count() && !RequestPending(); ++t) {
    const data::CTrigger* trigger = game.triggers.Get(t);
    const code::CCode* condition = actions.TriggerCondition(t);
    if (!trigger || !condition || trigger->moment != moment) continue;
    for (int32_t object : event_lists.Objects(kTriggerEvent, t)) {
      const std::vector<CInstance*> instances = room_->instances.OfObject(object);
      for (CInstance* instance : instances) {
        if (RequestPending()) return;
        if (instance->marked) continue;
        code::RValue result;
        // Cleared first so that a failure's message holds only what this condition recorded.
        runtime.recorder.Clear();
        if (!runtime.interpreter.Execute(instance, instance, *condition, result)) {
          runtime.Report("ERROR in trigger " + trigger->name + "\r\n" + runtime.recorder.Message());
          runtime.recorder.Clear();
        } else if (result.IsReal() && result.Real() >= 0.5) {
          PerformEvent(instance, instance, kTriggerEvent, t);
        }
      }
    }
  }
  PerformListed(kStepEvent, moment);
}

// --- Actions ---------------------------------------------------------------------

bool CWorld::EvaluateArgument(const RPreparedAction& action, int32_t i, CInstance* self, CInstance* other,
                              code::RValue& out) {
  // A constant argument takes its stored value, and an argument with no code gives an empty value.
  // Otherwise the argument is evaluated, with errors reported; its success is what the function
  // returns.
  if (action.constant[i]) {
    out = action.values[i];
    return true;
  }
  if (!action.arguments[i]) {
    out.Clear();
    return true;
  }
  return runtime.interpreter.ExecuteAndReport(self, other, *action.arguments[i], out);
}

// A list without prepared actions makes every action answer true. Otherwise the answer is whether
// the result is a real of at least 0.5, flipped when negated. A result of 0.7 answers true, or
// false when negated. An action that leaves the result empty answers false, or true when negated.
bool CWorld::RunAction(const ActionList& list, int32_t index, CInstance* self, CInstance* other) {
  const std::vector<RPreparedAction>* prepared = actions.Find(list);
  if (!prepared) return true;
  const data::CAction& action = list[static_cast<size_t>(index)];
  const RPreparedAction& ready = (*prepared)[static_cast<size_t>(index)];
  const bool relative = action.may_be_relative && action.relative;
  const bool runs_code = action.execution_kind == static_cast<int32_t>(data::ExecutionKind::kCode) && ready.code;
  code::RValue result;
  if (runs_code && ready.argument_count == 0) {
    // The common action, code without arguments, makes no argument values.
    RunActionCode(*ready.code, relative, {}, self, other, result);
  } else {
    code::RValue args[data::kMaxActionArguments];
    for (int32_t i = 0; i < ready.argument_count; ++i) EvaluateArgument(ready, i, self, other, args[i]);
    // A function action needs a valid function number. Code runs only when code was prepared. When
    // neither holds, the result stays empty and the action answers false.
    if (action.execution_kind == static_cast<int32_t>(data::ExecutionKind::kFunction) && ready.function >= 0)
      CallActionFunction(ready, relative, args, self, other, result);
    else if (runs_code)
      RunActionCode(*ready.code, relative, std::span(args, static_cast<size_t>(ready.argument_count)), self, other,
                    result);
  }
  const bool answer = result.IsReal() && result.Real() >= 0.5;
  return action.negate ? !answer : answer;
}

// The function number's range picks the target. Numbers from kExtensionFunctionBase up call an
// extension, numbers from kScriptFunctionBase up call a script, and lower numbers call a built-in
// handler. Each is called with its number relative to its base.
void CWorld::CallActionFunction(const RPreparedAction& ready, bool relative, code::RValue* args, CInstance* self,
                                CInstance* other, code::RValue& result) {
  // The errors the function reports name the action's place in the project.
  code::CInterpreter::CallSiteScope site(runtime.interpreter, {nullptr, 0, ready.origin});
  // The function can read the relative flag through the argument_relative variable.
  argument_relative = relative;
  const int32_t f = ready.function;
  const int32_t count = ready.argument_count;
  if (f >= code::kExtensionFunctionBase) {
    // Without loaded extensions, the call does nothing and the result stays empty.
    if (runtime.extensions) runtime.extensions->Call(f - code::kExtensionFunctionBase, self, other, args, count, result);
  } else if (f >= code::kScriptFunctionBase) {
    // A failed script reports what the recorder holds, then clears it so the message is not
    // repeated later.
    if (!runtime.interpreter.CallScript(f - code::kScriptFunctionBase, self, other, args, count, result)) {
      runtime.ReportAction(runtime.recorder.Message());
      runtime.recorder.Clear();
    }
  } else {
    code::RFunctionCall call{runtime, self, other, f, count, args, result};
    runtime.functions.Handler(f)(call);
  }
}

void CWorld::RunActionCode(const code::CCode& unit, bool relative, std::span<const code::RValue> args,
                           CInstance* self, CInstance* other, code::RValue& result) {
  // The code sees the action's arguments in argument0...; the caller's
  // slots and relative flag come back afterwards.
  const bool saved_relative = argument_relative;
  argument_relative = relative;
  if (args.empty()) {
    runtime.interpreter.ExecuteAndReport(self, other, unit, result);
  } else {
    // The first args.size() slots are swapped for the action's values and restored afterwards.
    // Slots beyond the action's count keep whatever the caller had there.
    code::RValue* slots = runtime.interpreter.Arguments();
    code::RValue saved[data::kMaxActionArguments];
    for (size_t i = 0; i < args.size(); ++i) {
      saved[i] = slots[i];
      slots[i] = args[i];
    }
    runtime.interpreter.ExecuteAndReport(self, other, unit, result);
    slots = runtime.interpreter.Arguments();
    for (size_t i = 0; i < args.size(); ++i) slots[i] = saved[i];
  }
  argument_relative = saved_relative;
}

// Rounds the first argument to a count. There is no repeat (0) when the list is not prepared or
// the action has no arguments.
int32_t CWorld::RepeatCount(const ActionList& list, int32_t index, CInstance* self, CInstance* other) {
  const std::vector<RPreparedAction>* prepared = actions.Find(list);
  if (!prepared) return 0;
  const RPreparedAction& ready = (*prepared)[static_cast<size_t>(index)];
  if (ready.argument_count < 1) return 0;
  code::RValue count;
  EvaluateArgument(ready, 0, self, other, count);
  return code::RoundToInt32(count.Real());
}

// False only for an object that does not exist. Without a room, the answer is true with an empty
// list. OfFamily decides which instances belong to the object.
bool CWorld::InstancesOf(int32_t object_index, std::vector<CInstance*>& out) {
  if (!game.objects.Exists(object_index)) return false;
  out.clear();
  if (room_) out = room_->instances.OfFamily(object_index);
  return true;
}

// Outside any event or time-line moment the context names no object, and there is no place to
// report.
std::optional<code::ActionPlace> CWorld::CurrentAction() const {
  // Events and time-line moments always name their object or time line.
  if (context.object < 0) return std::nullopt;
  code::ActionPlace place;
  place.action_index = context.action;
  if (context.type == kTimeLineEventType) {
    place.in_time_line = true;
    place.time_step = context.number;
    place.time_line_name = game.time_lines.Name(context.object);
    return place;
  }
  place.object_name = game.objects.Name(context.object);
  place.event_name = EventName(
      context.type, context.number, [this](int32_t i) { return game.objects.Name(i); },
      [this](int32_t i) { return game.triggers.Exists(i) ? game.triggers.Name(i) : std::string("<Deleted>"); });
  return place;
}

// --- Instance list for the game language -----------------------------------------

int32_t CWorld::Count() const { return room_ ? room_->instances.Count() : 0; }
// Requires a live room and 0 <= position < Count(). Count() is 0 without a room, so a caller
// bounded by it never gets here without a room.
CInstance* CWorld::At(int32_t position) const { return room_->instances.At(position); }

// Builds the family list just to take its size.
int32_t CWorld::ObjectCount(int32_t object_index) const {
  return room_ ? static_cast<int32_t>(room_->instances.OfFamily(object_index).size()) : 0;
}

// Like At, this requires a live room and a position below ObjectCount(object_index).
CInstance* CWorld::ObjectAt(int32_t object_index, int32_t position) const {
  return room_->instances.OfFamily(object_index)[static_cast<size_t>(position)];
}

// A linear scan in list order that does not skip instances marked as destroyed.
CInstance* CWorld::Find(int32_t id) const {
  if (!room_) return nullptr;
  for (int32_t p = 0; p < room_->instances.Count(); ++p)
    if (room_->instances.At(p)->id == id) return room_->instances.At(p);
  return nullptr;
}

// --- Instances ---------------------------------------------------------------------

CInstance* CWorld::CreateInstance(double x, double y, int32_t object,
                                  const std::function<void(CInstance&)>& before_create) {
  // A missing object is reported at the calling function. No room, or no id left, gives null
  // without a report here. before_create runs before the create event, so the caller can set
  // fields the event reads. The instance is returned even when a pending request kept the create
  // event from running.
  if (!game.objects.Exists(object)) {
    runtime.ReportAtCall("Creating instance for non-existing object: " + std::to_string(object));
    return nullptr;
  }
  if (!room_ || !DrawInstanceId()) return nullptr;
  CInstance& instance = room_->instances.Add(last_instance_id, object, x, y);
  if (before_create) before_create(instance);
  PerformEvent(&instance, &instance, kCreateEvent, 0);
  return &instance;
}

// The counter comes from the game data and may already stand at the largest
// id: then no instance can be made, rather than one with an id that wraps
// round to a negative number nobody can reach.
bool CWorld::DrawInstanceId() {
  // For example, at INT32_MAX - 1 one more instance gets INT32_MAX, and the next creation fails.
  if (last_instance_id == INT32_MAX) {
    runtime.ReportAtCall("Cannot create an instance: every instance id is in use.");
    return false;
  }
  ++last_instance_id;
  return true;
}

// The destroy event runs while the instance is still live; it is only marked afterwards. Marked
// instances are skipped by event passes and removed later by RemoveDestroyed.
void CWorld::DestroyInstance(CInstance& instance) {
  PerformEvent(&instance, &instance, kDestroyEvent, 0);
  instance.MarkDestroyed();
}

// The clone gets a fresh id and is unmarked, so even a copy of a destroyed instance is live. The
// create event runs only when asked.
CInstance* CWorld::CopyInstance(CInstance& source, bool perform_create) {
  if (!room_ || !DrawInstanceId()) return nullptr;
  std::unique_ptr<CInstance> copy = source.Clone();
  copy->id = last_instance_id;
  copy->marked = false;
  CInstance& instance = room_->instances.Adopt(std::move(copy));
  if (perform_create) PerformEvent(&instance, &instance, kCreateEvent, 0);
  return &instance;
}

// The destroy event runs on the old instance, under its old object. The clone keeps the old id and
// takes the new object, while the old instance is only marked. The two therefore sit in the list
// together until destroyed instances are removed.
void CWorld::ChangeInstance(CInstance& instance, int32_t object, bool perform_events) {
  if (!game.objects.Exists(object)) {
    runtime.ReportAtCall("Asking to change into non-existing object: " + std::to_string(object));
    return;
  }
  if (!room_) return;
  if (perform_events) PerformEvent(&instance, &instance, kDestroyEvent, 0);
  // The new instance keeps the old id, yet the counter moves on.
  if (last_instance_id < INT32_MAX) ++last_instance_id;
  std::unique_ptr<CInstance> changed = instance.Clone();
  changed->marked = false;
  changed->SetObject(object);
  instance.MarkDestroyed();
  CInstance& added = room_->instances.Adopt(std::move(changed));
  if (perform_events) PerformEvent(&added, &added, kCreateEvent, 0);
}

// The event fires only when lives cross from above 0 to 0 or below. Going from 1 to 0 fires it; 0
// to -1 does not. Since StartGame sets lives to -1, a first write of 0 does not fire it either.
void CWorld::SetLives(int32_t value) {
  const int32_t old = lives;
  lives = value;
  if (old > 0 && value <= 0) PerformEventForAll(kOtherEvent, kNoMoreLives);
}

// Same crossing rule as lives: the event fires when health goes from above 0 to 0 or below.
void CWorld::SetHealth(double value) {
  const double old = health;
  health = value;
  if (old > 0 && value <= 0) PerformEventForAll(kOtherEvent, kNoMoreHealth);
}

// --- Rooms ---------------------------------------------------------------------------

void CWorld::RunCreationCode(const std::string& source, CInstance& self, const std::string& what,
                             const std::string& origin_key) {
  // The code is compiled on every call. The origin lets errors name where the code lives in the
  // project, and a compile failure is reported and the code is not run.
  code::CCode unit(source, code::CodeSort::kProgram);
  if (runtime.origins) unit.SetOrigin(runtime.origins->Find(origin_key));
  runtime.recorder.Clear();
  if (!runtime.Compile(unit)) {
    runtime.Report("COMPILATION ERROR in creation code " + what + "\r" + runtime.recorder.Message());
    runtime.recorder.Clear();
    return;
  }
  code::RValue result;
  if (!runtime.interpreter.Execute(&self, &self, unit, result)) {
    runtime.Report("EXECUTION ERROR in creation code " + what + "\r" + runtime.recorder.Message());
    runtime.recorder.Clear();
  }
}

// The order matters to game code. First the request, input and particle effects are cleared. Then
// the live room is built (first visit only) and carried instances are adopted. On a first visit,
// each placed instance runs its creation code and then its create event. Then come game start, the
// room's creation code (first visit only) and room start. Drawing happens only if no new request
// came up.
void CWorld::StartRoom(int32_t room, bool game_start) {
  room_request = kNoRequest;
  input.ClearAll();
  if (runtime.particles) runtime.particles->ClearEffects();
  // visited_ grows to reach this room; a persistent room keeps its live state in its slot between
  // visits.
  if (static_cast<int32_t>(visited_.size()) < room + 1) visited_.resize(static_cast<size_t>(room) + 1);
  auto& slot = visited_[static_cast<size_t>(room)];
  const bool revisited = slot != nullptr;
  // The room must exist; StartGame and HandleRoomRequest check this before getting here.
  const data::CRoom& stored = *game.rooms.Get(room);
  if (!revisited) {
    slot = std::make_unique<CLiveRoom>(room, stored, &resources);
    for (const data::RRoomInstance& placed : stored.instances) {
      // Placed instances of objects that no longer exist are left out of the live room.
      if (!game.objects.Exists(placed.object)) continue;
      CInstance& instance = slot->instances.Add(placed.id, placed.object, placed.x, placed.y);
      instance.creation_code = placed.creation_code;
    }
  }
  room_ = slot.get();

  // Counted before carried instances are adopted, so the creation loop below touches only placed
  // instances. Carried ones already ran their create events in an earlier room.
  const int32_t placed_count = room_->instances.Count();
  for (auto& carried : carried_) {
    for (int32_t p = 0; p < placed_count; ++p)
      if (room_->instances.At(p)->id == carried->id) room_->instances.At(p)->MarkDestroyed();
    // Entering draws a new id, though the carried one keeps its own.
    if (last_instance_id < INT32_MAX) ++last_instance_id;
    room_->instances.Adopt(std::move(carried));
  }
  carried_.clear();

  if (!revisited) {
    const std::string room_name = game.rooms.Name(room);
    for (int32_t p = 0; p < placed_count; ++p) {
      CInstance* instance = room_->instances.At(p);
      if (instance->marked) continue;
      if (!instance->creation_code.empty())
        RunCreationCode(instance->creation_code, *instance,
                        "for instance " + std::to_string(instance->id) + " in room " + room_name,
                        data::CCodeOrigins::InstanceKey(room, instance->id));
      // Each instance's creation code runs before its create event.
      PerformEvent(instance, instance, kCreateEvent, 0);
    }
  }
  if (game_start) PerformEventForAll(kOtherEvent, kGameStart);
  if (!revisited && !stored.creation_code.empty()) {
    // A throwaway instance with id 0 and object 0 serves as self for the room's creation code; it
    // is never added to the room.
    CInstance temporary(0, 0, 0, 0, &resources);
    RunCreationCode(stored.creation_code, temporary, "of room " + game.rooms.Name(room),
                    data::CCodeOrigins::RoomKey(room));
  }
  PerformEventForAll(kOtherEvent, kRoomStart);
  // The transition is reset only when the start of the room was actually drawn.
  if (room_request == kNoRequest && automatic_drawing && drawer) {
    drawer->DrawRoomStart();
    transition_kind = 0;
  }
}

void CWorld::EndRoom(bool game_end) {
  if (!room_) return;
  if (!game_end && transition_kind != 0 && drawer) drawer->PrepareTransition();
  // Destroyed instances are removed first, so the events below and the persistence pass see only
  // live ones.
  room_->instances.RemoveDestroyed();
  // The request is set aside because PerformEvent does nothing while one is pending. Without this,
  // room end and game end events would never run. It is restored afterwards so the caller still
  // acts on it.
  const int32_t remembered = room_request;
  room_request = kNoRequest;
  PerformEventForAll(kOtherEvent, kRoomEnd);
  if (game_end) PerformEventForAll(kOtherEvent, kGameEnd);
  room_request = remembered;

  // Any carried instances not yet adopted by a room are dropped here.
  carried_.clear();
  for (int32_t p = 0; p < room_->instances.Count(); ++p) {
    CInstance* instance = room_->instances.At(p);
    // Persistent instances are cloned into carried_ and the originals marked. A persistent room's
    // saved state then holds no second copy of them.
    if (instance->marked || !instance->persistent) continue;
    std::unique_ptr<CInstance> copy = instance->Clone();
    copy->marked = false;
    carried_.push_back(std::move(copy));
    instance->MarkDestroyed();
  }
  // A room that is not persistent forgets its live state, so the next visit rebuilds it from the
  // stored room.
  if (!room_->settings.persistent) visited_[static_cast<size_t>(room_->index)].reset();
  room_ = nullptr;
}

void CWorld::GoToRoom(int32_t room) {
  EndRoom(false);
  StartRoom(room, false);
}

// Old lists are kept until the step counter moves on, because a pass may still be iterating the
// object list it got from them. Bumping event_list_builds_ makes PerformListed look events up
// again.
void CWorld::RebuildEventLists() {
  if (retired_at_step_ != step_counter) {
    retired_event_lists_.clear();
    retired_at_step_ = step_counter;
  }
  retired_event_lists_.push_back(std::move(event_lists));
  ++event_list_builds_;
  event_lists = CEventLists([this](int32_t i) { return game.objects.Get(i); }, game.objects.Count(),
                            game.triggers.Count());
}

void CWorld::StartGame() {
  RebuildEventLists();
  score = 0;
  lives = -1;
  cursor_sprite = -1;
  step_counter = 0;
  transition_kind = 0;
  // Each start or restart begins with fresh global variables.
  runtime.globals = code::CGlobalStore();
  for (const std::string& source : game.library_init_code) {
    if (source.empty()) continue;
    code::CCode unit(source, code::CodeSort::kProgram);
    runtime.recorder.Clear();
    if (!runtime.Compile(unit)) {
      // A library's initialisation code that fails to compile is reported as fatal; the remaining
      // libraries are still tried.
      runtime.Report("COMPILATION ERROR in library initialization code\r" + runtime.recorder.Message(),
                     code::Fatality::kFatal);
      runtime.recorder.Clear();
      continue;
    }
    CInstance temporary(0, 0, 0, 0, &resources);
    code::RValue result;
    runtime.interpreter.ExecuteAndReport(&temporary, &temporary, unit, result);
  }
  // The game does not start when a package cannot initialise.
  if (runtime.extensions && !runtime.extensions->Initialise()) {
    room_request = kEndAfterError;
    return;
  }
  visited_.clear();
  visited_.resize(static_cast<size_t>(game.rooms.Count()));
  carried_.clear();
  // The first room in the room order starts the game; an empty order gives -1, which fails the
  // existence check below.
  const int32_t first = game.room_order.empty() ? -1 : game.room_order.front();
  if (!game.rooms.Exists(first)) {
    runtime.Report("Unexisting room number: " + std::to_string(first));
    room_request = kEndAfterError;
    return;
  }
  StartRoom(first, true);
}

void CWorld::EndGame() {
  if (room_) EndRoom(true);
  if (runtime.extensions) runtime.extensions->Finalise();
  visited_.clear();
  carried_.clear();
  room_ = nullptr;
}

// Returns false when the game should stop (an end was asked for or an error happened), and true
// otherwise, including after moving to another room.
bool CWorld::HandleRoomRequest() {
  const int32_t request = room_request;
  switch (request) {
    case kNoRequest: return true;
    case kEndGame:
    case kEndAfterError: return false;
    case kRestartGame:
      // Cleared before restarting so the restart is not acted on a second time. StartGame may
      // still set kEndAfterError, which the next call turns into false.
      room_request = kNoRequest;
      EndGame();
      StartGame();
      return true;
    case kLoadGame:
      LoadGameFile(*this, load_file);
      return true;
    default:
      // Any other value is taken as a room number. An unknown one is reported and ends the game.
      if (!game.rooms.Exists(request)) {
        runtime.Report("Unexisting room number: " + std::to_string(request));
        room_request = kEndAfterError;
        return false;
      }
      GoToRoom(request);
      return true;
  }
}

}  // namespace brixel::world

// The game-flow functions of the game language: room changes and game end
// (requests the loop carries out between steps), room transitions that the
// game defines, creating and destroying instances, and performing events
// from code.
#include <algorithm>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

using code::RFunctionCall;

// Dereferences the runtime's world without a check; in this file it is reached only from
// WithWorld, which has already tested the pointer.
CWorld& World(RFunctionCall& call) { return *call.runtime.world; }

// Each handler needs a running game; without one (a constant being defined
// at load time, say) it does nothing.
template <void (*Body)(RFunctionCall&, CWorld&)>
void WithWorld(RFunctionCall& call) {
  if (call.runtime.world) Body(call, World(call));
}

// The room before or after the current one in the room order, or -1.
int32_t NeighbourRoom(const CWorld& world, int32_t step) {
  const auto& order = world.game.room_order;
  // Finds the current room's place in the room order and steps from there. With order {3, 0, 5}
  // and room 0 current, step 1 gives 5 and step -1 gives 3. From room 3, step -1 falls before the
  // start and gives -1, as does a current room that is missing from the order.
  auto it = std::find(order.begin(), order.end(), world.RoomIndex());
  if (it == order.end()) return -1;
  const auto at = (it - order.begin()) + step;
  return at >= 0 && at < static_cast<ptrdiff_t>(order.size()) ? order[static_cast<size_t>(at)] : -1;
}

// Only records the request in room_request; a later request in the same step overwrites it, so the
// last one counts. An unknown room reports an error and asks for the error ending instead.
void RoomGoto(RFunctionCall& call, CWorld& world) {
  const int32_t room = call.Int(0);
  if (!world.game.rooms.Exists(room)) {
    call.Error("Unexisting room number: " + std::to_string(room));
    world.room_request = kEndAfterError;
    return;
  }
  world.room_request = room;
}

// Running off either end of the room order is an error, handled like an unknown room in room_goto.
void RoomGotoNext(RFunctionCall& call, CWorld& world) {
  const int32_t room = NeighbourRoom(world, 1);
  if (room < 0) {
    call.Error("Moving to next room after the last room.");
    world.room_request = kEndAfterError;
    return;
  }
  world.room_request = room;
}

void RoomGotoPrevious(RFunctionCall& call, CWorld& world) {
  const int32_t room = NeighbourRoom(world, -1);
  if (room < 0) {
    call.Error("Moving to previous room before the first room.");
    world.room_request = kEndAfterError;
    return;
  }
  world.room_request = room;
}

// Restarting asks for the current room's own index.
void RoomRestart(RFunctionCall&, CWorld& world) { world.room_request = world.RoomIndex(); }
// Ending and restarting the game use special request values in the same field as room numbers, so
// they also replace any pending room change.
void GameEnd(RFunctionCall&, CWorld& world) { world.room_request = kEndGame; }
void GameRestart(RFunctionCall&, CWorld& world) { world.room_request = kRestartGame; }

void InstanceCreate(RFunctionCall& call, CWorld& world) {
  // The arguments are x, y and the object index.
  CInstance* instance = world.CreateInstance(call.Real(0), call.Real(1), call.Int(2));
  // Nothing was created: the caller gets noone rather than an id that names nothing.
  call.result = instance ? instance->id : kNoone;
}

void InstanceDestroy(RFunctionCall& call, CWorld& world) {
  if (Self(call)) world.DestroyInstance(*Self(call));
}

void InstanceCopy(RFunctionCall& call, CWorld& world) {
  // The first argument, read as a flag, goes to CopyInstance; without a caller nothing is copied
  // and the result is noone.
  CInstance* copy = Self(call) ? world.CopyInstance(*Self(call), call.Real(0) >= 0.5) : nullptr;
  call.result = copy ? copy->id : kNoone;
}

void InstanceChange(RFunctionCall& call, CWorld& world) {
  // The first argument is the new object; the second, read as a flag, goes on to ChangeInstance.
  if (Self(call)) world.ChangeInstance(*Self(call), call.Int(0), call.Real(1) >= 0.5);
}

// Marks instances for deactivation (or clears the mark), then moves them.
void SetDeactivated(CWorld& world, int32_t object, bool deactivate, CInstance* spare) {
  if (!world.Room()) return;
  CRoomInstances& room = world.Room()->instances;
  // Decides which active instances a deactivation touches: never the spare, every one for kAll, a
  // single instance for values at or above kFirstInstanceId, and otherwise those in the room's
  // family list of that object.
  const auto applies = [&](const CInstance& i) {
    if (&i == spare) return false;
    if (object == kAll) return true;
    if (object >= kFirstInstanceId) return i.id == object;
    const std::vector<CInstance*>& family = room.OfFamily(object);
    return std::find(family.begin(), family.end(), &i) != family.end();
  };
  if (deactivate) {
    for (int32_t p = 0; p < room.Count(); ++p)
      if (applies(*room.At(p))) room.At(p)->deactivated = true;
  } else {
    // Reactivation walks only the deactivated list, and no spare is kept out of it.
    for (const auto& i : room.Deactivated()) {
      if (object == kAll || i->id == object) {
        i->deactivated = false;
        continue;
      }
      // Deactivated instances are in no index: follow the parents by hand.
      for (int32_t o = i->object_index, guard = 0; o >= 0 && guard < 10000; ++guard) {
        if (o == object) {
          i->deactivated = false;
          break;
        }
        // A missing object record ends the walk with -1; the guard stops it after 10000 steps even
        // if the parent links loop.
        const data::CObject* record = world.game.objects.Get(o);
        o = record ? record->parent : -1;
      }
    }
  }
  // The loops above only set flags; the instances move only here, once, after every flag is set.
  room.ApplyDeactivation();
}

void InstanceDeactivateAll(RFunctionCall& call, CWorld& world) {
  // With a true argument the caller stays active.
  SetDeactivated(world, kAll, true, call.Real(0) >= 0.5 ? Self(call) : nullptr);
}
void InstanceDeactivateObject(RFunctionCall& call, CWorld& world) { SetDeactivated(world, call.Int(0), true, nullptr); }
void InstanceActivateAll(RFunctionCall&, CWorld& world) { SetDeactivated(world, kAll, false, nullptr); }
void InstanceActivateObject(RFunctionCall& call, CWorld& world) { SetDeactivated(world, call.Int(0), false, nullptr); }

void InstanceExists(RFunctionCall& call, CWorld& world) {
  bool found = false;
  if (world.Room())
    world.Room()->instances.Select(call.Int(0), Self(call), Other(call), [&](CInstance&) { found = true; });
  call.result = found ? 1 : 0;
}

void InstanceNumber(RFunctionCall& call, CWorld& world) {
  int32_t count = 0;
  const int32_t object = call.Int(0);
  // self and other are refused here, so they count 0; any other selector counts the instances
  // Select visits.
  if (world.Room() && object != kSelf && object != kOther)
    world.Room()->instances.Select(object, Self(call), Other(call), [&](CInstance&) { ++count; });
  call.result = count;
}

void EventPerform(RFunctionCall& call, CWorld& world) {
  world.PerformEvent(Self(call), Other(call), call.Int(0), call.Int(1));
}

void EventPerformObject(RFunctionCall& call, CWorld& world) {
  world.PerformEventForObject(Self(call), Other(call), call.Int(0), call.Int(1), call.Int(2));
}

void EventUser(RFunctionCall& call, CWorld& world) {
  // User event n is other-event number n + 10, so event_user(2) performs number 12.
  world.PerformEvent(Self(call), Other(call), kOtherEvent, call.Int(0) + 10);
}

void EventInherited(RFunctionCall& call, CWorld& world) {
  // Uses the event now running, taken from world.context. When its object has no existing parent
  // nothing happens; otherwise the parent's handler for the same event type and number runs with
  // the same self and other.
  const data::CObject* object = world.game.objects.Get(world.context.object);
  if (!object || !world.game.objects.Exists(object->parent)) return;
  world.PerformEventForObject(Self(call), Other(call), object->parent, world.context.type, world.context.number);
}

// transition_define(kind, name): the script or extension function `name`
// draws the frames of transition kind `kind` from now on.
void TransitionDefine(RFunctionCall& call, CWorld& world) {
  std::string error;
  // A non-string name becomes an empty string; DefineTransition fills error when it refuses, and
  // that text is reported.
  const std::string name = call.Arg(1).IsString() ? call.Str(1) : std::string();
  if (!world.DefineTransition(call.Int(0), name, error)) call.Error(error);
}

// Every entry goes through WithWorld, so with no running game each of these functions does
// nothing.
constexpr code::RFunctionHandler kInteraction[] = {
    {"room_goto", WithWorld<RoomGoto>},
    {"room_goto_next", WithWorld<RoomGotoNext>},
    {"room_goto_previous", WithWorld<RoomGotoPrevious>},
    {"room_restart", WithWorld<RoomRestart>},
    {"game_end", WithWorld<GameEnd>},
    {"game_restart", WithWorld<GameRestart>},
    {"instance_create", WithWorld<InstanceCreate>},
    {"instance_destroy", WithWorld<InstanceDestroy>},
    {"instance_copy", WithWorld<InstanceCopy>},
    {"instance_change", WithWorld<InstanceChange>},
    {"instance_deactivate_all", WithWorld<InstanceDeactivateAll>},
    {"instance_deactivate_object", WithWorld<InstanceDeactivateObject>},
    {"instance_activate_all", WithWorld<InstanceActivateAll>},
    {"instance_activate_object", WithWorld<InstanceActivateObject>},
    {"instance_exists", WithWorld<InstanceExists>},
    {"instance_number", WithWorld<InstanceNumber>},
    {"transition_define", WithWorld<TransitionDefine>},
};

constexpr code::RFunctionHandler kMisc[] = {
    {"event_perform", WithWorld<EventPerform>},
    {"event_perform_object", WithWorld<EventPerformObject>},
    {"event_user", WithWorld<EventUser>},
    {"event_inherited", WithWorld<EventInherited>},
};

}  // namespace

}  // namespace brixel::world

namespace brixel::code {

std::span<const RFunctionHandler> InteractionHandlers() { return world::kInteraction; }
std::span<const RFunctionHandler> WorldMiscHandlers() { return world::kMisc; }

}  // namespace brixel::code

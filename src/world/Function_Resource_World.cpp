// Function_Resource, the part of the game world: scripts, time lines,
// objects, rooms and the sound records read, changed, made and deleted
// while the game runs (see Resource_Runtime.h for what they share, and
// docs/runtime-resources.md).
#include <algorithm>
#include <string>

#include "code/Function_Main.h"
#include "graphics/Graphics_Drawing.h"
#include "world/Resource_Runtime.h"

namespace brixel::world {

namespace {

using code::RFunctionCall;
using code::RValue;
using data::CGameData;

constexpr int32_t kCodeActionId = 603;  // the code action of the main library

bool Flag(const RFunctionCall& call, int32_t i) { return call.Real(i) >= 0.5; }

// --- Sounds (the records; playing them is the sound family's) ---------------------

template <class Get>
void SoundProperty(RFunctionCall& call, Get get) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (const data::CSound* sound = Existing(call, world->game.sounds, 0, "sound")) call.result = get(*sound);
}

void SoundGetKind(RFunctionCall& call) {
  SoundProperty(call, [](const data::CSound& s) { return static_cast<double>(s.kind); });
}
void SoundGetPreload(RFunctionCall& call) {
  SoundProperty(call, [](const data::CSound& s) { return s.preload ? 1.0 : 0.0; });
}

// --- Scripts ---------------------------------------------------------------------

void ScriptGetText(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (const data::CScript* script = Existing(call, world->game.scripts, 0, "script"))
    call.result = RValue(script->source);
}

// --- Code added while the game runs --------------------------------------------------

// A code action holding `source`, as the tool stores one.
data::CAction CodeAction(const std::string& source) {
  data::CAction action;
  action.library_id = 1;
  action.action_id = kCodeActionId;
  action.kind = static_cast<int32_t>(data::ActionKind::kCode);
  action.execution_kind = static_cast<int32_t>(data::ExecutionKind::kCode);
  action.argument_count = 1;
  action.argument_kinds[0] = 1;
  action.argument_texts[0] = source;
  return action;
}

// Whether the code compiles; otherwise the compiler's message is reported
// as a code action's is, and the game goes on.
bool CodeCompiles(RFunctionCall& call, const std::string& source) {
  code::CCode unit(source, code::CodeSort::kProgram);
  call.runtime.recorder.Clear();
  if (call.runtime.Compile(unit)) return true;
  call.runtime.Report("COMPILATION ERROR in code action\r" + call.runtime.recorder.Message());
  call.runtime.recorder.Clear();
  return false;
}

// --- Time lines --------------------------------------------------------------------

void TimelineAdd(RFunctionCall& call) {
  if (CWorld* world = WorldOf(call))
    call.result = AddResource(world->game.time_lines, "timeline", std::make_unique<data::CTimeLine>());
}

// Puts `changed` in the place of time line `index`, keeping the old one for
// moments still running. Each moment shares the compiled code of the
// actions it kept from the moment of the same step.
void ReplaceTimeLine(RFunctionCall& call, CWorld& world, int32_t index, std::unique_ptr<data::CTimeLine> changed) {
  std::unique_ptr<data::CTimeLine>& slot = world.game.time_lines.items[static_cast<size_t>(index)];
  static const data::CEvent kNone;
  for (size_t m = 0; m < changed->events.size(); ++m) {
    const data::CEvent* earlier = &kNone;
    for (size_t o = 0; o < slot->moments.size(); ++o)
      if (slot->moments[o] == changed->moments[m]) earlier = &slot->events[o];
    world.actions.PrepareListAfter(changed->events[m].actions, earlier->actions, call.runtime);
  }
  Retired(call.runtime).Keep(std::move(slot));
  slot = std::move(changed);
}

void TimelineDelete(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  const int32_t index = call.Int(0);
  if (!world || !world->game.time_lines.Exists(index)) {
    call.Error("Trying to delete non-existing resource.");
    return;
  }
  Retired(call.runtime).Keep(std::move(world->game.time_lines.items[static_cast<size_t>(index)]));
  world->game.time_lines.names[static_cast<size_t>(index)].clear();
}

void TimelineClear(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world || !Existing(call, world->game.time_lines, 0, "time line")) return;
  ReplaceTimeLine(call, *world, call.Int(0), std::make_unique<data::CTimeLine>());
}

void TimelineMomentClear(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  const data::CTimeLine* line = Existing(call, world->game.time_lines, 0, "time line");
  if (!line) return;
  auto changed = std::make_unique<data::CTimeLine>(*line);
  const int32_t step = call.Int(1);
  for (size_t m = 0; m < changed->moments.size(); ++m) {
    if (changed->moments[m] != step) continue;
    changed->moments.erase(changed->moments.begin() + static_cast<ptrdiff_t>(m));
    changed->events.erase(changed->events.begin() + static_cast<ptrdiff_t>(m));
    break;
  }
  ReplaceTimeLine(call, *world, call.Int(0), std::move(changed));
}

// The code becomes one more action of the moment, made when missing; the
// moments stay in step order.
void TimelineMomentAdd(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  const data::CTimeLine* line = Existing(call, world->game.time_lines, 0, "time line");
  if (!line || !CodeCompiles(call, call.Str(2))) return;
  auto changed = std::make_unique<data::CTimeLine>(*line);
  const int32_t step = call.Int(1);
  auto place = std::lower_bound(changed->moments.begin(), changed->moments.end(), step);
  const auto m = place - changed->moments.begin();
  if (place == changed->moments.end() || *place != step) {
    changed->moments.insert(place, step);
    changed->events.insert(changed->events.begin() + m, data::CEvent());
  }
  changed->events[static_cast<size_t>(m)].actions.push_back(CodeAction(call.Str(2)));
  ReplaceTimeLine(call, *world, call.Int(0), std::move(changed));
}

// --- Objects ---------------------------------------------------------------------

template <class Get>
void ObjectProperty(RFunctionCall& call, Get get) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (const data::CObject* object = Existing(call, world->game.objects, 0, "object")) call.result = get(*object);
}

void ObjectGetSprite(RFunctionCall& call) {
  ObjectProperty(call, [](const data::CObject& o) { return static_cast<double>(o.sprite); });
}
void ObjectGetSolid(RFunctionCall& call) {
  ObjectProperty(call, [](const data::CObject& o) { return o.solid ? 1.0 : 0.0; });
}
void ObjectGetVisible(RFunctionCall& call) {
  ObjectProperty(call, [](const data::CObject& o) { return o.visible ? 1.0 : 0.0; });
}
void ObjectGetDepth(RFunctionCall& call) {
  ObjectProperty(call, [](const data::CObject& o) { return static_cast<double>(o.depth); });
}
void ObjectGetPersistent(RFunctionCall& call) {
  ObjectProperty(call, [](const data::CObject& o) { return o.persistent ? 1.0 : 0.0; });
}
void ObjectGetMask(RFunctionCall& call) {
  ObjectProperty(call, [](const data::CObject& o) { return static_cast<double>(o.mask); });
}
void ObjectGetParent(RFunctionCall& call) {
  ObjectProperty(call, [](const data::CObject& o) { return static_cast<double>(o.parent); });
}

// Whether `ancestor` is a parent of `object`, or a parent of a parent...;
// a chain that loops (damaged data) ends the walk.
bool IsAncestor(const CGameData& game, int32_t object, int32_t ancestor) {
  const data::CObject* record = game.objects.Get(object);
  for (int32_t steps = 0; record && steps <= game.objects.Count(); ++steps) {
    if (record->parent < 0) return false;
    if (record->parent == ancestor) return true;
    record = game.objects.Get(record->parent);
  }
  return false;
}

void ObjectIsAncestor(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world || !Existing(call, world->game.objects, 0, "object")) return;
  call.result = IsAncestor(world->game, call.Int(0), call.Int(1)) ? 1.0 : 0.0;
}

// New instances take the change; those alive keep what they have.
template <class Set>
void ObjectSetter(RFunctionCall& call, Set set) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (data::CObject* object = Existing(call, world->game.objects, 0, "object")) set(*object, call);
}

void ObjectSetSprite(RFunctionCall& call) {
  ObjectSetter(call, [](data::CObject& o, const RFunctionCall& c) { o.sprite = c.Int(1); });
}
void ObjectSetSolid(RFunctionCall& call) {
  ObjectSetter(call, [](data::CObject& o, const RFunctionCall& c) { o.solid = Flag(c, 1); });
}
void ObjectSetVisible(RFunctionCall& call) {
  ObjectSetter(call, [](data::CObject& o, const RFunctionCall& c) { o.visible = Flag(c, 1); });
}
void ObjectSetDepth(RFunctionCall& call) {
  ObjectSetter(call, [](data::CObject& o, const RFunctionCall& c) { o.depth = c.Int(1); });
}
void ObjectSetPersistent(RFunctionCall& call) {
  ObjectSetter(call, [](data::CObject& o, const RFunctionCall& c) { o.persistent = Flag(c, 1); });
}
void ObjectSetMask(RFunctionCall& call) {
  ObjectSetter(call, [](data::CObject& o, const RFunctionCall& c) { o.mask = c.Int(1); });
}

// Events are inherited and instances counted under their ancestors, so the
// event lists and the room's indexes follow a new parent at once. A parent
// that would make the chain loop is refused.
void ObjectSetParent(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  data::CObject* object = Existing(call, world->game.objects, 0, "object");
  if (!object) return;
  const int32_t index = call.Int(0), parent = call.Int(1);
  if (parent == index || (parent >= 0 && IsAncestor(world->game, parent, index))) {
    call.Error("An object cannot be its own ancestor.");
    return;
  }
  object->parent = parent < 0 ? -1 : parent;
  world->RebuildEventLists();
  if (CLiveRoom* room = world->Room()) room->instances.RebuildIndexes();
}

// A new object has no events and no parent, so the event lists stay as they
// are (they send objects added since to the full lookup); building them again
// for every object would make adding many objects quadratic.
void ObjectAdd(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  call.result = AddResource(world->game.objects, "object", std::make_unique<data::CObject>());
}

// The instances of a deleted object stay in the room, with no events to
// perform; their object's slot is empty, so they take nothing from it.
void ObjectDelete(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  const int32_t index = call.Int(0);
  if (!world || !world->game.objects.Exists(index)) {
    call.Error("Trying to delete non-existing resource.");
    return;
  }
  Retired(call.runtime).Keep(std::move(world->game.objects.items[static_cast<size_t>(index)]));
  world->game.objects.names[static_cast<size_t>(index)].clear();
  world->RebuildEventLists();
  if (CLiveRoom* room = world->Room()) room->instances.RebuildIndexes();
}

bool ValidEvent(const RFunctionCall& call, int32_t kind, int32_t number) {
  if (kind >= 0 && kind < data::kEventKindCount && number >= 0) return true;
  call.Error("Trying to use a non-existing event.");
  return false;
}

// Puts `event` in the place of event (kind, number), keeping the one it
// replaces while it may still run; the actions it kept share their code.
void ReplaceEvent(RFunctionCall& call, CWorld& world, data::CObject& object, int32_t kind, int32_t number,
                  data::CEvent event) {
  data::CObject::EventList& list = object.events[static_cast<size_t>(kind)];
  auto old = list.extract(number);
  if (!event.actions.empty()) {
    static const data::CEvent kNone;
    const data::CEvent& placed = list.emplace(number, std::move(event)).first->second;
    world.actions.PrepareListAfter(placed.actions, old ? old.mapped().actions : kNone.actions, call.runtime);
  }
  if (old) Retired(call.runtime).Keep(std::move(old));
  world.RebuildEventLists();
}

void ObjectEventClear(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  data::CObject* object = Existing(call, world->game.objects, 0, "object");
  if (!object || !ValidEvent(call, call.Int(1), call.Int(2))) return;
  ReplaceEvent(call, *world, *object, call.Int(1), call.Int(2), data::CEvent());
}

// The code is compiled at once and becomes the last action of the event.
void ObjectEventAdd(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  data::CObject* object = Existing(call, world->game.objects, 0, "object");
  const int32_t kind = call.Int(1), number = call.Int(2);
  if (!object || !ValidEvent(call, kind, number) || !CodeCompiles(call, call.Str(3))) return;
  const data::CEvent* old = object->FindEvent(kind, number);
  data::CEvent event = old ? *old : data::CEvent();
  event.actions.push_back(CodeAction(call.Str(3)));
  ReplaceEvent(call, *world, *object, kind, number, std::move(event));
}

// --- Rooms -------------------------------------------------------------------------

// The stored room, which the room is built from the next time it starts;
// a room being played keeps its live state.
template <class Set>
void RoomSetter(RFunctionCall& call, Set set) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  if (data::CRoom* room = Existing(call, world->game.rooms, 0, "room")) set(*room, call);
}

void RoomSetWidth(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) {
    if (c.Int(1) > 0) r.width = c.Int(1);
    else c.Error("Room width must be positive.");
  });
}
void RoomSetHeight(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) {
    if (c.Int(1) > 0) r.height = c.Int(1);
    else c.Error("Room height must be positive.");
  });
}
void RoomSetCaption(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) { r.caption = c.Str(1); });
}
void RoomSetPersistent(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) { r.persistent = Flag(c, 1); });
}
void RoomSetCode(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) { r.creation_code = c.Str(1); });
}
void RoomSetBackgroundColor(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) {
    r.background_colour = c.Int(1);
    r.draw_background_colour = Flag(c, 2);
  });
}

bool InRange(const RFunctionCall& call, int32_t value, int32_t count, const char* what) {
  if (value >= 0 && value < count) return true;
  call.Error(std::string("Trying to use non-existing ") + what + ".");
  return false;
}

// (ind, bind, vis, fore, back, x, y, htiled, vtiled, hspeed, vspeed, alpha)
void RoomSetBackground(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) {
    if (!InRange(c, c.Int(1), data::kRoomLayers, "background layer")) return;
    data::CBack& layer = r.backgrounds[static_cast<size_t>(c.Int(1))];
    layer.visible = Flag(c, 2);
    layer.foreground = Flag(c, 3);
    layer.background = c.Int(4);
    layer.x = c.Real(5);
    layer.y = c.Real(6);
    layer.tile_horizontally = Flag(c, 7);
    layer.tile_vertically = Flag(c, 8);
    layer.horizontal_speed = c.Real(9);
    layer.vertical_speed = c.Real(10);
    layer.alpha = std::clamp(c.Real(11), 0.0, 1.0);
  });
}

// (ind, vind, vis, xview, yview, wview, hview, xport, yport, wport, hport,
//  hborder, vborder, hspeed, vspeed, obj)
void RoomSetView(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) {
    if (!InRange(c, c.Int(1), data::kRoomViews, "view")) return;
    data::CView& view = r.views[static_cast<size_t>(c.Int(1))];
    view.visible = Flag(c, 2);
    int32_t* fields[] = {&view.view_x,  &view.view_y,     &view.view_width, &view.view_height,
                         &view.port_x,  &view.port_y,     &view.port_width, &view.port_height,
                         &view.horizontal_border, &view.vertical_border,
                         &view.horizontal_speed,  &view.vertical_speed, &view.object_followed};
    for (int32_t i = 0; i < 13; ++i) *fields[i] = c.Int(3 + i);
  });
}

void RoomSetViewEnabled(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall& c) { r.views_enabled = Flag(c, 1); });
}

void RoomAdd(RFunctionCall& call) {
  if (CWorld* world = WorldOf(call))
    call.result = AddResource(world->game.rooms, "room", std::make_unique<data::CRoom>());
}

// (ind, x, y, obj): the id of the placed instance, which it has when the
// room is built.
void RoomInstanceAdd(RFunctionCall& call) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  data::CRoom* room = Existing(call, world->game.rooms, 0, "room");
  if (!room || !Existing(call, world->game.objects, 3, "object")) return;
  data::RRoomInstance placed;
  placed.x = call.Int(1);
  placed.y = call.Int(2);
  placed.object = call.Int(3);
  placed.id = ++world->last_instance_id;
  room->instances.push_back(placed);
  call.result = placed.id;
}

void RoomInstanceClear(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall&) { r.instances.clear(); });
}

// The id of a new tile.
int32_t NextTileId(CWorld& world) { return ++world.last_tile_id; }

void AddTile(RFunctionCall& call, bool extended) {
  CWorld* world = WorldOf(call);
  if (!world) return;
  data::CRoom* room = Existing(call, world->game.rooms, 0, "room");
  if (!room || !Existing(call, world->game.backgrounds, 1, "background")) return;
  data::RTile tile;
  tile.background = call.Int(1);
  tile.left = call.Int(2);
  tile.top = call.Int(3);
  tile.width = call.Int(4);
  tile.height = call.Int(5);
  tile.x = call.Real(6);
  tile.y = call.Real(7);
  tile.depth = call.Real(8);
  if (extended) {
    tile.x_scale = call.Real(9);
    tile.y_scale = call.Real(10);
    tile.alpha = std::clamp(call.Real(11), 0.0, 1.0);
  }
  tile.id = NextTileId(*world);
  room->tiles.push_back(tile);
  call.result = tile.id;
}

void RoomTileAdd(RFunctionCall& call) { AddTile(call, false); }
void RoomTileAddExt(RFunctionCall& call) { AddTile(call, true); }
void RoomTileClear(RFunctionCall& call) {
  RoomSetter(call, [](data::CRoom& r, const RFunctionCall&) { r.tiles.clear(); });
}

constexpr code::RFunctionHandler kHandlers[] = {
    {"sound_name", ResourceName<&CGameData::sounds>},
    {"sound_exists", ResourceExists<&CGameData::sounds>},
    {"sound_get_name", ResourceName<&CGameData::sounds>},
    {"sound_get_kind", SoundGetKind},
    {"sound_get_preload", SoundGetPreload},
    {"sound_delete", DeleteHandler<&CGameData::sounds, NoFollowUp>},
    {"script_name", ResourceName<&CGameData::scripts>},
    {"script_exists", ResourceExists<&CGameData::scripts>},
    {"script_get_name", ResourceName<&CGameData::scripts>},
    {"script_get_text", ScriptGetText},
    {"timeline_name", ResourceName<&CGameData::time_lines>},
    {"timeline_exists", ResourceExists<&CGameData::time_lines>},
    {"timeline_get_name", ResourceName<&CGameData::time_lines>},
    {"timeline_add", TimelineAdd},
    {"timeline_delete", TimelineDelete},
    {"timeline_clear", TimelineClear},
    {"timeline_moment_clear", TimelineMomentClear},
    {"timeline_moment_add", TimelineMomentAdd},
    {"object_name", ResourceName<&CGameData::objects>},
    {"object_exists", ResourceExists<&CGameData::objects>},
    {"object_get_name", ResourceName<&CGameData::objects>},
    {"object_get_sprite", ObjectGetSprite},
    {"object_get_solid", ObjectGetSolid},
    {"object_get_visible", ObjectGetVisible},
    {"object_get_depth", ObjectGetDepth},
    {"object_get_persistent", ObjectGetPersistent},
    {"object_get_mask", ObjectGetMask},
    {"object_get_parent", ObjectGetParent},
    {"object_is_ancestor", ObjectIsAncestor},
    {"object_set_sprite", ObjectSetSprite},
    {"object_set_solid", ObjectSetSolid},
    {"object_set_visible", ObjectSetVisible},
    {"object_set_depth", ObjectSetDepth},
    {"object_set_persistent", ObjectSetPersistent},
    {"object_set_mask", ObjectSetMask},
    {"object_set_parent", ObjectSetParent},
    {"object_add", ObjectAdd},
    {"object_delete", ObjectDelete},
    {"object_event_clear", ObjectEventClear},
    {"object_event_add", ObjectEventAdd},
    {"room_name", ResourceName<&CGameData::rooms>},
    {"room_exists", ResourceExists<&CGameData::rooms>},
    {"room_get_name", ResourceName<&CGameData::rooms>},
    {"room_set_width", RoomSetWidth},
    {"room_set_height", RoomSetHeight},
    {"room_set_caption", RoomSetCaption},
    {"room_set_persistent", RoomSetPersistent},
    {"room_set_code", RoomSetCode},
    {"room_set_background_color", RoomSetBackgroundColor},
    {"room_set_background", RoomSetBackground},
    {"room_set_view", RoomSetView},
    {"room_set_view_enabled", RoomSetViewEnabled},
    {"room_add", RoomAdd},
    {"room_duplicate", DuplicateHandler<&CGameData::rooms, kRoomKind>},
    {"room_assign", AssignHandler<&CGameData::rooms, kRoomKind, NoFollowUp>},
    {"room_instance_add", RoomInstanceAdd},
    {"room_instance_clear", RoomInstanceClear},
    {"room_tile_add", RoomTileAdd},
    {"room_tile_add_ext", RoomTileAddExt},
    {"room_tile_clear", RoomTileClear},
};

}  // namespace

}  // namespace brixel::world

namespace brixel::code {
std::span<const RFunctionHandler> ResourceWorldHandlers() { return world::kHandlers; }
}  // namespace brixel::code

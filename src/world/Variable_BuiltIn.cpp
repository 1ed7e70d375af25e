// The built-in variable table; see Variable_BuiltIn.h.
#include "world/Variable_BuiltIn.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "data/Background_Class.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

using code::RValue;

// Built fresh for each Get and Set call, so that every getter and setter takes one argument. It
// holds references only: the world, the instance being read or written, and the owning table.
struct Ctx {
  CWorld& world;
  CInstance& self;
  CBuiltinVariables& vars;
};

using Getter = RValue (*)(Ctx&, int32_t k);
using Setter = bool (*)(Ctx&, int32_t k, const RValue& value);

// Every conversion to an integer in the table rounds through code::RoundToInt32 rather than
// truncating.
int32_t Int(double v) { return code::RoundToInt32(v); }
int32_t Int(const RValue& v) { return Int(v.Real()); }
// 0.5 rounds to 0 and is false; 0.51 rounds to 1 and is true.
bool Bool(double v) { return Int(v) >= 1; }
bool Bool(const RValue& v) { return Bool(v.Real()); }
// An index outside [0, n) falls back to 0. With n = 12, both alarm[12] and alarm[-1] reach
// alarm[0].
int32_t Index(int32_t k, int32_t n) { return k >= 0 && k < n ? k : 0; }
RValue Str(const std::string& s) { return RValue(std::string_view(s)); }

// Null while no room is live. Every room, layer and view variable checks this: reads then give 0,
// an empty string or an empty value, and writes are dropped.
data::CRoom* RoomSettings(Ctx& c) { return c.world.Room() ? &c.world.Room()->settings : nullptr; }
// The layer index k is brought into range by Index, so an out-of-range k reads and writes layer 0.
data::CBack* Layer(Ctx& c, int32_t k) {
  data::CRoom* room = RoomSettings(c);
  return room ? &room->backgrounds[static_cast<size_t>(Index(k, data::kRoomLayers))] : nullptr;
}
// Views use the same fallback as layers: a k outside 0..kRoomViews-1 reaches view 0.
data::CView* View(Ctx& c, int32_t k) {
  data::CRoom* room = RoomSettings(c);
  return room ? &room->views[static_cast<size_t>(Index(k, data::kRoomViews))] : nullptr;
}

// Reads the clock anew on each call, so current_year and current_minute read one after the other
// can straddle a change of hour or day. std::tm counts years from 1900 and months from 0, which
// explains the +1900 and +1. Any field number other than 0 to 5 gives the seconds.
int LocalTime(int field) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  switch (field) {
    case 0: return t.tm_year + 1900;
    case 1: return t.tm_mon + 1;
    case 2: return t.tm_mday;
    case 3: return t.tm_wday;
    case 4: return t.tm_hour;
    case 5: return t.tm_min;
    default: return t.tm_sec;
  }
}

}  // namespace

// A variable is read and written through `get` and `set` at an index k, or,
// when every element of it is one real, through `real_get` and `real_set`
// (then `get` and `set` are null).
struct CBuiltinVariables::Entry {
  // Registered with the game's variable names by the constructor. The entry's position in kTable
  // is what ids_ stores for the registered id.
  const char* name;
  Getter get;
  Setter set;  // null: read only, or a real variable
  // Set for entries made with REAL or READ_ONLY. Get prefers it, so those variables never see the
  // index k.
  code::IBuiltinVariables::RealGetter real_get = nullptr;
  code::IBuiltinVariables::RealSetter real_set = nullptr;  // null: read only

  // Feeds BuiltinVariableNames. READ_ONLY entries and getter-only entries (working_directory,
  // instance_id, background_width, ...) both count as not writable.
  bool Writable() const { return set != nullptr || real_set != nullptr; }
};

namespace {

// The static_cast relies on the owner being a CBuiltinVariables, as it is when Get and Set pass
// *this. World() is dereferenced without a check; Get and Set only reach the real accessors after
// finding world_ set.
Ctx Of(code::IBuiltinVariables& owner, code::CInstanceBase& self) {
  auto& vars = static_cast<CBuiltinVariables&>(owner);
  return Ctx{*vars.World(), AsInstance(self), vars};
}

// A variable whose every element is one real: read and written as a real,
// without a value in between (also the interpreter's way, see
// code::IBuiltinVariables::RealAccess). `get` is an expression of c, `set` a
// statement with the real v; the table's Get and Set go through them too.
#define REAL_GET(get)                                                                 \
  [](code::IBuiltinVariables& o, code::CInstanceBase& s) -> double {                   \
    Ctx c = Of(o, s);                                                                 \
    (void)c;                                                                          \
    return static_cast<double>(get);                                                  \
  }
// The two leading nullptrs fill the `get` and `set` slots of Entry, so the lambdas land in
// real_get and real_set by position. Because `set` is pasted in as a statement, it may itself be
// an if statement, as ROOM's is.
#define REAL(get, set)                                                                          \
  nullptr, nullptr, REAL_GET(get), [](code::IBuiltinVariables& o, code::CInstanceBase& s, double v) { \
    Ctx c = Of(o, s);                                                                           \
    set;                                                                                        \
  }
// Leaves real_set null, so Set on such a variable returns false.
#define READ_ONLY(get) nullptr, nullptr, REAL_GET(get), nullptr
// Plain fields of an instance, stored as they are.
#define INSTANCE_REAL(field) REAL(c.self.field, c.self.field = v)
// Writes are rounded through Int before being stored.
#define INSTANCE_INT(field) REAL(c.self.field, c.self.field = Int(v))
// Reads give 1 or 0. Writes go through Bool, so writing 0.5 stores false and 0.51 stores true.
#define INSTANCE_BOOL(field) REAL(c.self.field ? 1 : 0, c.self.field = Bool(v))
// Coupled fields, through their getter and setter.
#define INSTANCE_COUPLED(get, set) REAL(c.self.get(), c.self.set(v))
// Read only, and depending on the index k.
#define READ_ONLY_AT(expression) [](Ctx& c, int32_t k) { (void)k; (void)c; return RValue(expression); }, nullptr
// Without a room, a read gives an empty RValue. A write is dropped but still returns true, so code
// writing a background before any room exists sees no failure.
#define LAYER(field, convert)                                                                      \
  [](Ctx& c, int32_t k) { data::CBack* b = Layer(c, k); return b ? RValue(b->field) : RValue(); }, \
      [](Ctx& c, int32_t k, const RValue& v) { if (data::CBack* b = Layer(c, k)) b->field = convert(v); return true; }
#define VIEW(field, convert)                                                                     \
  [](Ctx& c, int32_t k) { data::CView* w = View(c, k); return w ? RValue(w->field) : RValue(); }, \
      [](Ctx& c, int32_t k, const RValue& v) { if (data::CView* w = View(c, k)) w->field = convert(v); return true; }
// With no room, reads give 0 and writes are ignored. The `if` inside works only because REAL
// pastes `set` in as a statement.
#define ROOM(field, convert)                                 \
  REAL(RoomSettings(c) ? RoomSettings(c)->field : 0, \
       if (data::CRoom* r = RoomSettings(c)) r->field = convert(v))
// `object` is a member path from the context, such as `world` or `world.input`.
#define STATE(object, field, convert) REAL(c.object.field, c.object.field = convert(v))

// A mouse button variable: writes of anything but a button (1-3) are ignored.
#define STATE_BUTTON(field)                                                           \
  [](Ctx& c, int32_t) { return RValue(c.world.input.field); }, [](Ctx& c, int32_t, const RValue& v) { \
    const int32_t button = Int(v);                                                    \
    if (button >= 1 && button <= 3) c.world.input.field = button;                     \
    return true;                                                                      \
  }

// A converter for LAYER and VIEW: real fields take the value unrounded.
double Real(const RValue& v) { return v.Real(); }
// A non-string value becomes the empty string, so assigning 5 to keyboard_string clears it.
std::string Text(const RValue& v) { return v.IsString() ? v.Str() : std::string(); }
RValue Value(bool b) { return RValue(b ? 1 : 0); }

// In table order: the 51 instance variables, then the game-wide ones.
const CBuiltinVariables::Entry kTable[] = {
    {"x", REAL(c.self.X(), c.self.SetPosition(v, c.self.Y()))},
    {"y", REAL(c.self.Y(), c.self.SetPosition(c.self.X(), v))},
    {"xprevious", INSTANCE_COUPLED(XPrevious, SetXPrevious)},
    {"yprevious", INSTANCE_COUPLED(YPrevious, SetYPrevious)},
    {"xstart", INSTANCE_REAL(xstart)},
    {"ystart", INSTANCE_REAL(ystart)},
    {"hspeed", INSTANCE_COUPLED(HSpeed, SetHSpeed)},
    {"vspeed", INSTANCE_COUPLED(VSpeed, SetVSpeed)},
    {"direction", INSTANCE_COUPLED(Direction, SetDirection)},
    {"speed", INSTANCE_COUPLED(Speed, SetSpeed)},
    {"friction", INSTANCE_COUPLED(Friction, SetFriction)},
    {"gravity", INSTANCE_COUPLED(Gravity, SetGravity)},
    {"gravity_direction", INSTANCE_REAL(gravity_direction)},
    {"object_index", READ_ONLY(c.self.object_index)},
    {"id", READ_ONLY(c.self.id)},
    {"alarm", [](Ctx& c, int32_t k) { return RValue(c.self.Alarm(Index(k, kAlarmCount))); },
     [](Ctx& c, int32_t k, const RValue& v) { c.self.SetAlarm(Index(k, kAlarmCount), Int(v)); return true; }},
    {"solid", INSTANCE_BOOL(solid)},
    {"visible", REAL(c.self.Visible() ? 1 : 0, c.self.SetVisible(Bool(v)))},
    {"persistent", INSTANCE_BOOL(persistent)},
    {"depth", INSTANCE_COUPLED(Depth, SetDepth)},
    {"bbox_left", READ_ONLY(c.self.BoundingBox().left)},
    {"bbox_right", READ_ONLY(c.self.BoundingBox().right)},
    {"bbox_top", READ_ONLY(c.self.BoundingBox().top)},
    {"bbox_bottom", READ_ONLY(c.self.BoundingBox().bottom)},
    {"sprite_index", REAL(c.self.SpriteIndex(), c.self.SetSpriteIndex(Int(v)))},
    {"image_index", INSTANCE_COUPLED(ImageIndex, SetImageIndex)},
    {"image_single", INSTANCE_COUPLED(ImageSingle, SetImageSingle)},
    {"image_number", READ_ONLY(c.self.ImageNumber())},
    {"sprite_width", READ_ONLY(c.self.SpriteWidth())},
    {"sprite_height", READ_ONLY(c.self.SpriteHeight())},
    {"sprite_xoffset", READ_ONLY(c.self.SpriteXOffset())},
    {"sprite_yoffset", READ_ONLY(c.self.SpriteYOffset())},
    {"image_xscale", INSTANCE_COUPLED(ImageXScale, SetImageXScale)},
    {"image_yscale", INSTANCE_COUPLED(ImageYScale, SetImageYScale)},
    {"image_angle", INSTANCE_COUPLED(ImageAngle, SetImageAngle)},
    {"image_alpha", INSTANCE_REAL(image_alpha)},
    {"image_blend", INSTANCE_INT(image_blend)},
    {"image_speed", INSTANCE_COUPLED(ImageSpeed, SetImageSpeed)},
    {"mask_index", REAL(c.self.MaskIndex(), c.self.SetMaskIndex(Int(v)))},
    {"path_index", READ_ONLY(c.self.PathIndex())},
    {"path_position", INSTANCE_COUPLED(PathPosition, SetPathPosition)},
    {"path_positionprevious", INSTANCE_COUPLED(PathPositionPrevious, SetPathPositionPrevious)},
    {"path_speed", INSTANCE_COUPLED(PathSpeed, SetPathSpeed)},
    {"path_scale", INSTANCE_REAL(path_scale)},
    {"path_orientation", INSTANCE_REAL(path_orientation)},
    {"path_endaction", INSTANCE_INT(path_endaction)},
    {"timeline_index", INSTANCE_INT(timeline_index)},
    {"timeline_position", INSTANCE_REAL(timeline_position)},
    {"timeline_speed", INSTANCE_REAL(timeline_speed)},
    {"timeline_running", INSTANCE_BOOL(timeline_running)},
    {"timeline_loop", INSTANCE_BOOL(timeline_loop)},

    {"argument_relative", READ_ONLY(c.world.argument_relative ? 1 : 0)},
    {"argument", [](Ctx& c, int32_t k) { return c.world.runtime.interpreter.Arguments()[Index(k, 16)]; },
     [](Ctx& c, int32_t k, const RValue& v) { c.world.runtime.interpreter.Arguments()[Index(k, 16)] = v; return true; }},
#define ARGUMENT(n)                                                                        \
  {"argument" #n, [](Ctx& c, int32_t) { return c.world.runtime.interpreter.Arguments()[n]; }, \
   [](Ctx& c, int32_t, const RValue& v) { c.world.runtime.interpreter.Arguments()[n] = v; return true; }}
    ARGUMENT(0), ARGUMENT(1), ARGUMENT(2), ARGUMENT(3), ARGUMENT(4), ARGUMENT(5), ARGUMENT(6), ARGUMENT(7),
    ARGUMENT(8), ARGUMENT(9), ARGUMENT(10), ARGUMENT(11), ARGUMENT(12), ARGUMENT(13), ARGUMENT(14), ARGUMENT(15),
#undef ARGUMENT
    {"room", [](Ctx& c, int32_t) { return RValue(c.world.RoomIndex()); },
     [](Ctx& c, int32_t, const RValue& v) {
       // An unknown room number is reported and turns into a request to end after an error. Either
       // way the change is only requested; the room switches when HandleRoomRequest acts on
       // room_request.
       const int32_t room = Int(v);
       if (!c.world.game.rooms.Exists(room)) {
         c.world.runtime.ReportAction("Unexisting room number: " + std::to_string(room));
         c.world.room_request = kEndAfterError;
       } else {
         c.world.room_request = room;
       }
       return true;
     }},
    {"room_first", READ_ONLY(c.world.game.room_order.empty() ? -1 : c.world.game.room_order.front())},
    {"room_last", READ_ONLY(c.world.game.room_order.empty() ? -1 : c.world.game.room_order.back())},
    {"transition_kind", STATE(world, transition_kind, Int)},
    {"transition_steps", STATE(world, transition_steps, Int)},
    {"score", STATE(world, score, Int)},
    {"lives", [](Ctx& c, int32_t) { return RValue(c.world.lives); },
     [](Ctx& c, int32_t, const RValue& v) { c.world.SetLives(Int(v)); return true; }},
    {"health", [](Ctx& c, int32_t) { return RValue(c.world.health); },
     [](Ctx& c, int32_t, const RValue& v) { c.world.SetHealth(v.Real()); return true; }},
    {"game_id", READ_ONLY(c.world.game.game_id)},
    {"working_directory", [](Ctx&, int32_t) { std::error_code e; return Str(std::filesystem::current_path(e).string()); },
     nullptr},
    {"temp_directory", [](Ctx& c, int32_t) { return Str(c.vars.temp_directory); }, nullptr},
    {"program_directory", [](Ctx& c, int32_t) { return Str(c.vars.program_directory); }, nullptr},
    {"instance_count", READ_ONLY(c.world.Count())},
    {"instance_id", READ_ONLY_AT(k >= 0 && k < c.world.Count() ? c.world.At(k)->id : kNoone)},
    {"room_width", READ_ONLY(RoomSettings(c) ? RoomSettings(c)->width : 0)},
    {"room_height", READ_ONLY(RoomSettings(c) ? RoomSettings(c)->height : 0)},
    {"room_caption", [](Ctx& c, int32_t) { return RoomSettings(c) ? Str(RoomSettings(c)->caption) : Str(""); },
     [](Ctx& c, int32_t, const RValue& v) { if (data::CRoom* r = RoomSettings(c)) r->caption = Text(v); return true; }},
    {"room_speed", [](Ctx& c, int32_t) { return RoomSettings(c) ? RValue(RoomSettings(c)->speed) : RValue(); },
     [](Ctx& c, int32_t, const RValue& v) {
       // The test uses the rounded value, so 0.4 rounds to 0 and is refused. This is the one
       // setter in the table that returns false; the others return true even when their write is
       // dropped.
       if (Int(v) <= 0) {
         c.world.runtime.ReportAction("Trying to set the room speed to a value <= 0.");
         return false;
       }
       // With no room, a valid speed is dropped yet the write still reports success.
       if (data::CRoom* r = RoomSettings(c)) r->speed = Int(v);
       return true;
     }},
    {"room_persistent", ROOM(persistent, Bool)},
    {"background_color", ROOM(background_colour, Int)},
    {"background_showcolor", ROOM(draw_background_colour, Bool)},
    {"background_visible", LAYER(visible, Bool)},
    {"background_foreground", LAYER(foreground, Bool)},
    {"background_index", LAYER(background, Int)},
    {"background_x", LAYER(x, Real)},
    {"background_y", LAYER(y, Real)},
    {"background_width", [](Ctx& c, int32_t k) {
       // Follows the layer's background index into the game's backgrounds. The result is 0 when
       // there is no room or no background for that index.
       data::CBack* b = Layer(c, k);
       const data::CBackground* bg = b ? c.world.game.backgrounds.Get(b->background) : nullptr;
       return RValue(bg ? bg->image.width : 0);
     }, nullptr},
    {"background_height", [](Ctx& c, int32_t k) {
       data::CBack* b = Layer(c, k);
       const data::CBackground* bg = b ? c.world.game.backgrounds.Get(b->background) : nullptr;
       return RValue(bg ? bg->image.height : 0);
     }, nullptr},
    {"background_htiled", LAYER(tile_horizontally, Bool)},
    {"background_vtiled", LAYER(tile_vertically, Bool)},
    {"background_xscale", LAYER(x_scale, Real)},
    {"background_yscale", LAYER(y_scale, Real)},
    {"background_hspeed", LAYER(horizontal_speed, Real)},
    {"background_vspeed", LAYER(vertical_speed, Real)},
    {"background_blend", LAYER(blend_colour, Int)},
    {"background_alpha", LAYER(alpha, Real)},
    {"view_enabled", ROOM(views_enabled, Bool)},
    {"view_current", READ_ONLY(c.world.view_current)},
    {"view_visible", VIEW(visible, Bool)},
    {"view_xview", VIEW(view_x, Int)},
    {"view_yview", VIEW(view_y, Int)},
    {"view_wview", VIEW(view_width, Int)},
    {"view_hview", VIEW(view_height, Int)},
    {"view_xport", VIEW(port_x, Int)},
    {"view_yport", VIEW(port_y, Int)},
    {"view_wport", VIEW(port_width, Int)},
    {"view_hport", VIEW(port_height, Int)},
    {"view_angle", VIEW(angle, Real)},
    {"view_hborder", VIEW(horizontal_border, Int)},
    {"view_vborder", VIEW(vertical_border, Int)},
    {"view_hspeed", VIEW(horizontal_speed, Int)},
    {"view_vspeed", VIEW(vertical_speed, Int)},
    {"view_object", VIEW(object_followed, Int)},
    {"mouse_x", READ_ONLY(c.world.input.mouse_x)},
    {"mouse_y", READ_ONLY(c.world.input.mouse_y)},
    {"mouse_button", STATE_BUTTON(mouse_button)},
    {"mouse_lastbutton", STATE_BUTTON(mouse_lastbutton)},
    {"keyboard_key", STATE(world.input, keyboard_key, Int)},
    {"keyboard_lastkey", STATE(world.input, keyboard_lastkey, Int)},
    {"keyboard_lastchar", [](Ctx& c, int32_t) { return Str(c.world.input.keyboard_lastchar); },
     [](Ctx& c, int32_t, const RValue& v) { c.world.input.keyboard_lastchar = Text(v); return true; }},
    {"keyboard_string", [](Ctx& c, int32_t) { return Str(c.world.input.keyboard_string); },
     [](Ctx& c, int32_t, const RValue& v) { c.world.input.keyboard_string = Text(v); return true; }},
    {"cursor_sprite", STATE(world, cursor_sprite, Int)},
#define CAPTION_FLAG(field)                                               \
  {#field, [](Ctx& c, int32_t) { return Value(c.vars.caption.field); }, \
   [](Ctx& c, int32_t, const RValue& v) { c.vars.caption.field = Bool(v); c.vars.caption.set_from_code = true; return true; }}
    CAPTION_FLAG(show_score), CAPTION_FLAG(show_lives), CAPTION_FLAG(show_health),
#undef CAPTION_FLAG
#define CAPTION_TEXT(field)                                             \
  {#field, [](Ctx& c, int32_t) { return Str(c.vars.caption.field); }, \
   [](Ctx& c, int32_t, const RValue& v) { c.vars.caption.field = Text(v); return true; }}
    CAPTION_TEXT(caption_score), CAPTION_TEXT(caption_lives), CAPTION_TEXT(caption_health),
#undef CAPTION_TEXT
    {"fps", READ_ONLY(c.world.fps)},
    {"current_time", READ_ONLY(static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch()).count()))},
    {"current_year", READ_ONLY(LocalTime(0))},
    {"current_month", READ_ONLY(LocalTime(1))},
    {"current_day", READ_ONLY(LocalTime(2))},
    {"current_weekday", READ_ONLY(LocalTime(3))},
    {"current_hour", READ_ONLY(LocalTime(4))},
    {"current_minute", READ_ONLY(LocalTime(5))},
    {"current_second", READ_ONLY(LocalTime(6))},
    {"event_type", READ_ONLY(c.world.context.type)},
    {"event_number", READ_ONLY(c.world.context.number)},
    {"event_object", READ_ONLY(c.world.context.object)},
    {"event_action", READ_ONLY(c.world.context.action)},
    {"secure_mode", READ_ONLY(c.vars.secure_mode ? 1 : 0)},
    {"debug_mode", READ_ONLY(c.world.game.debug ? 1 : 0)},
    {"error_occurred",
     [](Ctx& c, int32_t) { return Value(c.world.runtime.reporter && c.world.runtime.reporter->ErrorOccurred()); },
     [](Ctx& c, int32_t, const RValue& v) {
       // Compares the real directly, so 0.5 sets the flag here, whereas Bool(0.5), used by the
       // other flags, is false.
       if (c.world.runtime.reporter) c.world.runtime.reporter->SetErrorOccurred(v.Real() >= 0.5);
       return true;
     }},
    {"error_last",
     [](Ctx& c, int32_t) { return c.world.runtime.reporter ? Str(c.world.runtime.reporter->LastError()) : Str(""); },
     [](Ctx& c, int32_t, const RValue& v) {
       // Without a reporter, the write is dropped, and reads give the empty string.
       if (c.world.runtime.reporter) c.world.runtime.reporter->SetLastError(Text(v));
       return true;
     }},
    {"brixel_version", READ_ONLY(800)},
};

#undef INSTANCE_REAL
#undef INSTANCE_INT
#undef INSTANCE_BOOL
#undef INSTANCE_COUPLED
#undef READ_ONLY
#undef READ_ONLY_AT
#undef REAL
#undef REAL_GET
#undef LAYER
#undef VIEW
#undef ROOM
#undef STATE

}  // namespace

// Depends only on kTable, not on any world or registration, so the list is available before a
// CBuiltinVariables exists.
std::vector<RBuiltinVariableName> BuiltinVariableNames() {
  std::vector<RBuiltinVariableName> names;
  for (const CBuiltinVariables::Entry& entry : kTable) names.push_back({entry.name, entry.Writable()});
  return names;
}

// AddBuiltIn may hand back no id; that name is then skipped. Ids need not be dense, so ids_ grows
// on demand and gaps stay -1 ("not a built-in"). For example, if the first name gets id 7, ids_
// becomes 8 long, with slots 0 to 6 at -1 and slot 7 holding 0.
CBuiltinVariables::CBuiltinVariables(code::CVariableNames& names) {
  for (size_t i = 0; i < std::size(kTable); ++i) {
    auto id = names.AddBuiltIn(kTable[i].name);
    if (!id) continue;
    if (ids_.size() <= static_cast<size_t>(*id)) ids_.resize(static_cast<size_t>(*id) + 1, -1);
    ids_[static_cast<size_t>(*id)] = static_cast<int32_t>(i);
  }
}

CBuiltinVariables::~CBuiltinVariables() = default;

std::shared_ptr<code::CInstanceBase> CBuiltinVariables::NewInstance(int32_t id, int32_t object_index) {
  return std::make_shared<CInstance>(id, object_index);
}

// Rebuilds real_access_ from scratch, indexed by variable id, so no accessor from an earlier
// attach survives. Unregistered ids and variables without real accessors keep empty entries.
// Attaching null leaves the list empty and makes every Get and Set fail.
void CBuiltinVariables::Attach(CWorld* world) {
  world_ = world;
  real_access_.clear();
  if (!world) return;
  real_access_.resize(ids_.size());
  for (size_t id = 0; id < ids_.size(); ++id) {
    if (ids_[id] < 0) continue;
    const Entry& entry = kTable[ids_[id]];
    real_access_[id] = {entry.real_get, entry.real_set};
  }
}

// Fails for a missing world, a negative id, or an id that is not a built-in. Real variables are
// read without building a Ctx and ignore k. Every other table entry has a `get`, so the call below
// always has a target.
bool CBuiltinVariables::Get(code::CInstanceBase& instance, int32_t id, int32_t k, RValue& out) {
  if (!world_ || id < 0 || static_cast<size_t>(id) >= ids_.size() || ids_[static_cast<size_t>(id)] < 0) return false;
  const Entry& entry = kTable[ids_[static_cast<size_t>(id)]];
  if (entry.real_get) {
    out.SetReal(entry.real_get(*this, instance));
    return true;
  }
  Ctx c{*world_, AsInstance(instance), *this};
  out = entry.get(c, k);
  return true;
}

// A real setter receives value.Real() whatever kind of value was written. For others, a null `set`
// (read only) makes the write fail, and otherwise the setter's own answer is returned.
bool CBuiltinVariables::Set(code::CInstanceBase& instance, int32_t id, int32_t k, const RValue& value) {
  if (!world_ || id < 0 || static_cast<size_t>(id) >= ids_.size() || ids_[static_cast<size_t>(id)] < 0) return false;
  const Entry& entry = kTable[ids_[static_cast<size_t>(id)]];
  if (entry.real_set) {
    entry.real_set(*this, instance, value.Real());
    return true;
  }
  if (!entry.set) return false;
  Ctx c{*world_, AsInstance(instance), *this};
  return entry.set(c, k, value);
}

}  // namespace brixel::world

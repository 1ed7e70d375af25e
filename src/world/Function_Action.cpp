// The action functions of motion, instances, appearance, rooms and time,
// questions and control, and score, lives and health; the family's state and
// its calls of other families. See Function_Action.h.
#include "world/Function_Action.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "code/Function_Main.h"
#include "world/Function_Action_Internal.h"

namespace brixel::world {

namespace {

// Each Delegate is paired with the name of the function it stands for in the registry. The
// CActionState constructor looks every name up once and stores the index in the delegate's own
// slot, so the order of the entries does not matter.
constexpr std::pair<Delegate, std::string_view> kDelegateNames[] = {
    {Delegate::kRandom, "random"},
    {Delegate::kIoClear, "io_clear"},
    {Delegate::kMoveTowardsPoint, "move_towards_point"},
    {Delegate::kMoveRandom, "move_random"},
    {Delegate::kMoveSnap, "move_snap"},
    {Delegate::kMoveWrap, "move_wrap"},
    {Delegate::kMoveContactAll, "move_contact_all"},
    {Delegate::kMoveContactSolid, "move_contact_solid"},
    {Delegate::kMoveBounceAll, "move_bounce_all"},
    {Delegate::kMoveBounceSolid, "move_bounce_solid"},
    {Delegate::kPathStart, "path_start"},
    {Delegate::kMpLinearStep, "mp_linear_step"},
    {Delegate::kMpPotentialStep, "mp_potential_step"},
    {Delegate::kPositionDestroy, "position_destroy"},
    {Delegate::kPlaceFree, "place_free"},
    {Delegate::kPlaceEmpty, "place_empty"},
    {Delegate::kPlaceMeeting, "place_meeting"},
    {Delegate::kInstanceNumber, "instance_number"},
    {Delegate::kEventInherited, "event_inherited"},
    {Delegate::kSoundPlay, "sound_play"},
    {Delegate::kSoundLoop, "sound_loop"},
    {Delegate::kSoundStop, "sound_stop"},
    {Delegate::kSoundIsPlaying, "sound_isplaying"},
    {Delegate::kSoundGetKind, "sound_get_kind"},
    {Delegate::kSoundGetPreload, "sound_get_preload"},
    {Delegate::kSoundReplace, "sound_replace"},
    {Delegate::kRoomGoto, "room_goto"},
    {Delegate::kRoomGotoNext, "room_goto_next"},
    {Delegate::kRoomGotoPrevious, "room_goto_previous"},
    {Delegate::kRoomRestart, "room_restart"},
    {Delegate::kSleep, "sleep"},
    {Delegate::kScreenRedraw, "screen_redraw"},
    {Delegate::kScreenSave, "screen_save"},
    {Delegate::kWindowSetFullscreen, "window_set_fullscreen"},
    {Delegate::kWindowGetFullscreen, "window_get_fullscreen"},
    {Delegate::kWindowSetCursor, "window_set_cursor"},
    {Delegate::kGameEnd, "game_end"},
    {Delegate::kGameRestart, "game_restart"},
    {Delegate::kGameSave, "game_save"},
    {Delegate::kGameLoad, "game_load"},
    {Delegate::kShowMessage, "show_message"},
    {Delegate::kShowQuestion, "show_question"},
    {Delegate::kShowInfo, "show_info"},
    {Delegate::kShowVideo, "show_video"},
    {Delegate::kSplashShowVideo, "splash_show_video"},
    {Delegate::kSplashShowText, "splash_show_text"},
    {Delegate::kSplashShowImage, "splash_show_image"},
    {Delegate::kSplashShowWeb, "splash_show_web"},
    {Delegate::kSplashSetCaption, "splash_set_caption"},
    {Delegate::kSplashSetFullscreen, "splash_set_fullscreen"},
    {Delegate::kSplashSetCloseButton, "splash_set_close_button"},
    {Delegate::kSplashSetStopKey, "splash_set_stop_key"},
    {Delegate::kSplashSetStopMouse, "splash_set_stop_mouse"},
    {Delegate::kExecuteShell, "execute_shell"},
    {Delegate::kHighscoreShowExt, "highscore_show_ext"},
    {Delegate::kHighscoreClear, "highscore_clear"},
    {Delegate::kSpriteReplace, "sprite_replace"},
    {Delegate::kBackgroundReplace, "background_replace"},
    {Delegate::kCdPlay, "cd_play"},
    {Delegate::kCdStop, "cd_stop"},
    {Delegate::kCdPause, "cd_pause"},
    {Delegate::kCdResume, "cd_resume"},
    {Delegate::kCdPresent, "cd_present"},
    {Delegate::kCdPlaying, "cd_playing"},
    {Delegate::kDrawSprite, "draw_sprite"},
    {Delegate::kDrawBackground, "draw_background"},
    {Delegate::kDrawBackgroundTiled, "draw_background_tiled"},
    {Delegate::kDrawText, "draw_text"},
    {Delegate::kDrawTextTransformed, "draw_text_transformed"},
    {Delegate::kDrawRectangle, "draw_rectangle"},
    {Delegate::kDrawRectangleColor, "draw_rectangle_color"},
    {Delegate::kDrawEllipse, "draw_ellipse"},
    {Delegate::kDrawEllipseColor, "draw_ellipse_color"},
    {Delegate::kDrawLine, "draw_line"},
    {Delegate::kDrawArrow, "draw_arrow"},
    {Delegate::kDrawHealthbar, "draw_healthbar"},
    {Delegate::kDrawSetColor, "draw_set_color"},
    {Delegate::kEffectCreateBelow, "effect_create_below"},
    {Delegate::kEffectCreateAbove, "effect_create_above"},
    {Delegate::kPartSystemCreate, "part_system_create"},
    {Delegate::kPartSystemExists, "part_system_exists"},
    {Delegate::kPartSystemDestroy, "part_system_destroy"},
    {Delegate::kPartSystemClear, "part_system_clear"},
    {Delegate::kPartSystemDepth, "part_system_depth"},
    {Delegate::kPartTypeCreate, "part_type_create"},
    {Delegate::kPartTypeExists, "part_type_exists"},
    {Delegate::kPartTypeShape, "part_type_shape"},
    {Delegate::kPartTypeSprite, "part_type_sprite"},
    {Delegate::kPartTypeSize, "part_type_size"},
    {Delegate::kPartTypeColor, "part_type_color"},
    {Delegate::kPartTypeAlpha, "part_type_alpha"},
    {Delegate::kPartTypeLife, "part_type_life"},
    {Delegate::kPartTypeGravity, "part_type_gravity"},
    {Delegate::kPartTypeSpeed, "part_type_speed"},
    {Delegate::kPartTypeDirection, "part_type_direction"},
    {Delegate::kPartTypeStep, "part_type_step"},
    {Delegate::kPartTypeDeath, "part_type_death"},
    {Delegate::kPartEmitterCreate, "part_emitter_create"},
    {Delegate::kPartEmitterExists, "part_emitter_exists"},
    {Delegate::kPartEmitterDestroy, "part_emitter_destroy"},
    {Delegate::kPartEmitterRegion, "part_emitter_region"},
    {Delegate::kPartEmitterBurst, "part_emitter_burst"},
    {Delegate::kPartEmitterStream, "part_emitter_stream"},
};
// The count of names must equal Delegate::kCount, so adding a Delegate without adding its name
// here, or the other way round, stops the build. Only the count is checked, not which delegates
// appear.
static_assert(std::size(kDelegateNames) == static_cast<size_t>(Delegate::kCount));

}  // namespace

// Resolves every delegate name to its registry index once, so CallDelegate never searches by name.
CActionState::CActionState(const code::CFunctionRegistry& registry) {
  // -1 marks a delegate with no registered function; CallDelegate then returns an empty value
  // instead of calling anything.
  indices_.fill(-1);
  for (const auto& [delegate, name] : kDelegateNames)
    indices_[static_cast<size_t>(delegate)] = registry.Find(name).value_or(-1);
  // The particle type and emitter tables start out cleared, the same state ForgetParticles gives
  // them later.
  ForgetParticles();
}

// Sets every slot of particle_types and particle_emitters to -1, dropping every remembered id at
// once.
void CActionState::ForgetParticles() {
  particle_types.fill(-1);
  particle_emitters.fill(-1);
}

// The action state is created on first use for each runtime and then shared by all later calls.
// Delegate indices are resolved at that moment, so a function registered after the first action
// call is never found.
CActionState& ActionState(code::RFunctionCall& call) {
  auto& state = call.runtime.action_state;
  if (!state) state = std::make_shared<CActionState>(call.runtime.functions);
  return *state;
}

// Calls another family's function on behalf of the current call, passing the same runtime, self
// and other. The result stays a default RValue when the delegate has no index or the argument
// count does not fit.
code::RValue CallDelegate(code::RFunctionCall& call, Delegate delegate, std::initializer_list<code::RValue> args) {
  code::RValue result;
  const int32_t index = ActionState(call).Index(delegate);
  if (index < 0) return result;
  code::CFunctionRegistry& registry = call.runtime.functions;
  // kAnyArgumentCount marks a function that takes any number of arguments; every other function
  // must get exactly its declared count.
  const int32_t expected = registry.ArgumentCount(index);
  // A wrong count here is a fault of this file, never of the game.
  if (expected != code::kAnyArgumentCount && expected != static_cast<int32_t>(args.size())) return result;
  // The inner call's arguments point into `args`, which lives only for the length of this
  // function. The handler may read them but must not keep the pointer.
  code::RFunctionCall inner{call.runtime, call.self, call.other, index, static_cast<int32_t>(args.size()),
                            args.begin(), result};
  // The handler reports back by writing into `result` through the inner call, and that value is
  // what gets returned.
  registry.Handler(index)(inner);
  return result;
}

namespace action {

namespace {

// A random real in [0, n), from the game's random generator.
double Random(RFunctionCall& call, double n) { return CallDelegate(call, Delegate::kRandom, {n}).Real(); }

// --- Motion -----------------------------------------------------------------------------

// The direction of each position of action_move's string, in the layout of
// the numeric keypad; the middle one stops.
constexpr double kKeypadDirections[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};

// The first argument is a nine-character string laid out like the keypad in kKeypadDirections.
// Each '1' is a candidate, and one candidate is picked at random. For example, "000001000" gives
// chosen = {5}, which is direction 0.
void Move(RFunctionCall& call, CWorld&, CInstance& self) {
  // A non-string argument, or a string of any other length, reports an error and leaves the
  // instance untouched.
  if (!call.Arg(0).IsString() || call.Str(0).size() != 9) {
    call.Error("Wrong argument to action_move().");
    return;
  }
  const std::string& directions = call.Str(0);
  int32_t chosen[9];
  int32_t count = 0;
  // Only the character '1' selects a position; every other character counts as unselected.
  for (int32_t i = 0; i < 9; ++i)
    if (directions[static_cast<size_t>(i)] == '1') chosen[count++] = i;
  // With no position selected, the action changes nothing, not even the speed.
  if (count == 0) return;
  // The speed is set before the direction is picked, so the stop position below can still override
  // it.
  self.SetSpeed(Assign(call, self.Speed(), call.Real(1)));
  // floor(Random(count)) should lie in [0, count); the min keeps `pick` inside `chosen` even if
  // Random ever returns exactly `count`. With count 3 and a draw of 2.7, pick is 2.
  const int32_t pick = std::min(count - 1, static_cast<int32_t>(std::floor(Random(call, count))));
  const double direction = kKeypadDirections[chosen[pick]];
  // The middle keypad entry is -1, meaning stop. It zeroes both direction and speed, which
  // overrides the speed set above.
  if (direction < 0) {
    self.SetDirection(0);
    self.SetSpeed(0);
  } else {
    self.SetDirection(direction);
  }
}

// When Relative holds, the (direction, speed) pair is added to the current motion through
// AddMotion. Otherwise both values are replaced outright.
void SetMotion(RFunctionCall& call, CWorld&, CInstance& self) {
  if (Relative(call)) {
    self.AddMotion(call.Real(0), call.Real(1));
  } else {
    self.SetDirection(call.Real(0));
    self.SetSpeed(call.Real(1));
  }
}

// Each component is passed through Assign together with its current value before it is stored.
void SetHSpeed(RFunctionCall& call, CWorld&, CInstance& self) { self.SetHSpeed(Assign(call, self.HSpeed(), call.Real(0))); }
void SetVSpeed(RFunctionCall& call, CWorld&, CInstance& self) { self.SetVSpeed(Assign(call, self.VSpeed(), call.Real(0))); }

// Direction and strength go through Assign separately. Gravity direction is a plain field, while
// the strength goes through the setter.
void SetGravity(RFunctionCall& call, CWorld&, CInstance& self) {
  self.gravity_direction = Assign(call, self.gravity_direction, call.Real(0));
  self.SetGravity(Assign(call, self.Gravity(), call.Real(1)));
}

void SetFriction(RFunctionCall& call, CWorld&, CInstance& self) {
  self.SetFriction(Assign(call, self.Friction(), call.Real(0)));
}

// The target comes from the X and Y helpers on arguments 0 and 1; the speed is passed unchanged.
void MovePoint(RFunctionCall& call, CWorld&, CInstance&) {
  CallDelegate(call, Delegate::kMoveTowardsPoint, {X(call, 0), Y(call, 1), call.Real(2)});
}

// Both coordinates come from the X and Y helpers, then the instance is placed directly with no
// collision checks in this code.
void MoveTo(RFunctionCall& call, CWorld&, CInstance& self) { self.SetPosition(X(call, 0), Y(call, 1)); }
// Returns the instance to the xstart and ystart it holds.
void MoveStart(RFunctionCall&, CWorld&, CInstance& self) { self.SetPosition(self.xstart, self.ystart); }

// Both arguments are forwarded unchanged to move_random.
void MoveRandom(RFunctionCall& call, CWorld&, CInstance&) {
  CallDelegate(call, Delegate::kMoveRandom, {call.Arg(0), call.Arg(1)});
}
void Snap(RFunctionCall& call, CWorld&, CInstance&) { CallDelegate(call, Delegate::kMoveSnap, {call.Arg(0), call.Arg(1)}); }

// Kind 0 wraps horizontally, 1 vertically and 2 both; any other kind passes false for both. The
// margin is always 0. Kind 2 gives (true, true, 0).
void Wrap(RFunctionCall& call, CWorld&, CInstance&) {
  const int32_t kind = call.Int(0);
  CallDelegate(call, Delegate::kMoveWrap, {Bool(kind == 0 || kind == 2), Bool(kind == 1 || kind == 2), 0.0});
}

// Negates the current horizontal speed; a speed of 0 stays 0.
void ReverseXDir(RFunctionCall&, CWorld&, CInstance& self) { self.SetHSpeed(-self.HSpeed()); }
void ReverseYDir(RFunctionCall&, CWorld&, CInstance& self) { self.SetVSpeed(-self.VSpeed()); }

// Flag(call, 2) chooses contact with all objects over contact with solid ones only. Arguments 0
// and 1 are forwarded as given.
void MoveContact(RFunctionCall& call, CWorld&, CInstance&) {
  CallDelegate(call, Flag(call, 2) ? Delegate::kMoveContactAll : Delegate::kMoveContactSolid,
               {call.Arg(0), call.Arg(1)});
}

// Argument 1 equal to 1 bounces against all objects; any other value bounces against solid ones
// only. Flag 0 is passed on as a boolean.
void Bounce(RFunctionCall& call, CWorld&, CInstance&) {
  CallDelegate(call, call.Int(1) == 1 ? Delegate::kMoveBounceAll : Delegate::kMoveBounceSolid, {Bool(Flag(call, 0))});
}

// Path, speed and end action are forwarded unchanged, and the fourth argument is reduced to a
// boolean through Flag.
void Path(RFunctionCall& call, CWorld&, CInstance&) {
  CallDelegate(call, Delegate::kPathStart, {call.Arg(0), call.Arg(1), call.Arg(2), Bool(Flag(call, 3))});
}
void PathEnd(RFunctionCall&, CWorld&, CInstance& self) { self.EndPath(); }
// Path position and path speed both go through Assign with their current values.
void PathPosition(RFunctionCall& call, CWorld&, CInstance& self) {
  self.SetPathPosition(Assign(call, self.PathPosition(), call.Real(0)));
}
void PathSpeed(RFunctionCall& call, CWorld&, CInstance& self) {
  self.SetPathSpeed(Assign(call, self.PathSpeed(), call.Real(0)));
}

// One body serves both planners; the template argument picks mp_linear_step or mp_potential_step.
// Argument 3 above 0.5 becomes true.
template <Delegate Planner>
void PlannerStep(RFunctionCall& call, CWorld&, CInstance&) {
  CallDelegate(call, Planner, {X(call, 0), Y(call, 1), call.Arg(2), Bool(call.Real(3) > 0.5)});
}

// --- Instances ----------------------------------------------------------------------------

void CreateObject(RFunctionCall& call, CWorld& world) { world.CreateInstance(X(call, 1), Y(call, 2), call.Int(0)); }

// Speed and direction are read before the instance exists. The callback, which captures them by
// reference, applies them to the new instance.
void CreateObjectMotion(RFunctionCall& call, CWorld& world) {
  const double speed = call.Real(3), direction = call.Real(4);
  world.CreateInstance(X(call, 1), Y(call, 2), call.Int(0), [&](CInstance& instance) {
    instance.SetSpeed(speed);
    instance.SetDirection(direction);
  });
}

// Arguments 0 to 3 name candidate objects and 4 and 5 the position. If none of the four exists,
// nothing is created.
void CreateObjectRandom(RFunctionCall& call, CWorld& world) {
  bool any = false;
  for (int32_t i = 0; i < 4; ++i) any = any || world.game.objects.Exists(call.Int(i));
  if (!any) return;
  int32_t object = -1;
  // Draws again until the pick names an existing object. At least one exists (checked above), so
  // the loop ends with probability one. Repeated candidates are picked more often.
  while (!world.game.objects.Exists(object))
    object = call.Int(std::min(3, static_cast<int32_t>(std::floor(Random(call, 4)))));
  world.CreateInstance(X(call, 4), Y(call, 5), object);
}

// Argument 1 above 0.5 becomes the boolean passed to ChangeInstance.
void ChangeObject(RFunctionCall& call, CWorld& world, CInstance& self) {
  world.ChangeInstance(self, call.Int(0), call.Real(1) > 0.5);
}

// The instance destroyed is the one the action runs for.
void KillObject(RFunctionCall&, CWorld& world, CInstance& self) { world.DestroyInstance(self); }

// The point comes from the X and Y helpers before position_destroy is called.
void KillPosition(RFunctionCall& call, CWorld&) {
  CallDelegate(call, Delegate::kPositionDestroy, {X(call, 0), Y(call, 1)});
}

// --- Sprite and appearance -------------------------------------------------------------------

void SetSprite(RFunctionCall& call, CWorld&, CInstance& self) {
  // The sprite is always replaced. The scale changes only for a positive argument 1, and both axes
  // get the same value; 0 or a negative value keeps the current scale.
  self.SetSpriteIndex(call.Int(0));
  if (call.Real(1) > 0) {
    self.SetImageXScale(call.Real(1));
    self.SetImageYScale(call.Real(1));
  }
}

void SpriteSet(RFunctionCall& call, CWorld&, CInstance& self) {
  self.SetSpriteIndex(call.Int(0));
  // A negative subimage keeps the current image index; the image speed is always set.
  if (call.Real(1) >= 0) self.SetImageIndex(call.Real(1));
  self.SetImageSpeed(call.Real(2));
}

// Mirror 1 flips x, 2 flips y and 3 flips both. For example, scales (2, 1) with mirror 3 give x
// scale -2 and y scale -1. Any other value flips nothing.
void SpriteTransform(RFunctionCall& call, CWorld&, CInstance& self) {
  const int32_t mirror = call.Int(3);
  const bool flip_x = mirror == 1 || mirror == 3, flip_y = mirror == 2 || mirror == 3;
  self.SetImageXScale(flip_x ? -call.Real(0) : call.Real(0));
  self.SetImageYScale(flip_y ? -call.Real(1) : call.Real(1));
  self.SetImageAngle(call.Real(2));
}

// Blend colour and alpha are stored directly, with no relative handling.
void SpriteColor(RFunctionCall& call, CWorld&, CInstance& self) {
  self.image_blend = call.Int(0);
  self.image_alpha = call.Real(1);
}

// --- Rooms ---------------------------------------------------------------------------------

// The place of the current room in the room order, or -1.
int32_t OrderPosition(const CWorld& world) {
  // Scans room_order for the current room and returns its position; -1 when the room is absent.
  const auto& order = world.game.room_order;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == world.RoomIndex()) return static_cast<int32_t>(i);
  return -1;
}

// transition_kind is stored before the room delegate is called, so the change of room can read it.
template <Delegate Goto>
void GoRoom(RFunctionCall& call, CWorld& world) {
  world.transition_kind = call.Int(0);
  CallDelegate(call, Goto, {});
}

// Argument 1 is the transition and argument 0 the target room, which is forwarded unchanged to
// room_goto.
void AnotherRoom(RFunctionCall& call, CWorld& world) {
  world.transition_kind = call.Int(1);
  CallDelegate(call, Delegate::kRoomGoto, {call.Arg(0)});
}

// There is a previous room only from position 1 on; position 0 and an absent room (-1) both give
// false.
void IfPreviousRoom(RFunctionCall& call, CWorld& world) { call.result = Bool(OrderPosition(world) > 0); }
// There is a next room when the current room is in the order and is not the last one. For example,
// position 2 of 3 rooms gives false.
void IfNextRoom(RFunctionCall& call, CWorld& world) {
  const int32_t at = OrderPosition(world);
  call.result = Bool(at >= 0 && at + 1 < static_cast<int32_t>(world.game.room_order.size()));
}

// --- Alarms, sleeping and time lines ------------------------------------------------------------

void SetAlarm(RFunctionCall& call, CWorld&, CInstance& self) {
  // Argument 0 is the number of steps and argument 1 the alarm. A relative set adds to the alarm
  // only while it runs (current >= 0). For example, current 10 with steps 5 gives 15, but current
  // -1 gives 5.
  const int32_t alarm = call.Int(1), steps = call.Int(0);
  const int32_t current = self.Alarm(alarm);
  self.SetAlarm(alarm, Relative(call) && current >= 0 ? current + steps : steps);
}

void Sleep(RFunctionCall& call, CWorld&) {
  // When Flag 1 holds, the screen is redrawn first, so the last frame stays visible during the
  // sleep.
  if (Flag(call, 1)) CallDelegate(call, Delegate::kScreenRedraw, {});
  CallDelegate(call, Delegate::kSleep, {call.Arg(0)});
}

// nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 becomes
// 2 and 3.5 becomes 4.
double Rounded(const RFunctionCall& call, int32_t i) { return std::nearbyint(call.Real(i)); }

// Chooses the time line, sets its start position and always starts it running.
void SetTimeline(RFunctionCall& call, CWorld&, CInstance& self) {
  self.timeline_index = call.Int(0);
  self.timeline_position = Rounded(call, 1);
  self.timeline_running = true;
}

// Argument 2 equal to 0 starts the time line at once, and argument 3 equal to 1 makes it loop. Any
// other values give the opposite.
void TimelineSet(RFunctionCall& call, CWorld&, CInstance& self) {
  self.timeline_index = call.Int(0);
  self.timeline_position = Rounded(call, 1);
  self.timeline_running = call.Int(2) == 0;
  self.timeline_loop = call.Int(3) == 1;
}

// Start and pause change only the running flag and keep the position.
void TimelineStart(RFunctionCall&, CWorld&, CInstance& self) { self.timeline_running = true; }
void TimelinePause(RFunctionCall&, CWorld&, CInstance& self) { self.timeline_running = false; }
// Stop also rewinds the position to 0, unlike pause.
void TimelineStop(RFunctionCall&, CWorld&, CInstance& self) {
  self.timeline_position = 0;
  self.timeline_running = false;
}
// The position is rounded before Assign, so a relative change also moves by whole steps.
void SetTimelinePosition(RFunctionCall& call, CWorld&, CInstance& self) {
  self.timeline_position = Assign(call, self.timeline_position, Rounded(call, 0));
}
void SetTimelineSpeed(RFunctionCall& call, CWorld&, CInstance& self) {
  self.timeline_speed = Assign(call, self.timeline_speed, call.Real(0));
}

// --- Questions and control -------------------------------------------------------------------

void IfEmpty(RFunctionCall& call, CWorld&, CInstance&) {
  // Argument 2 equal to 0 tests against solid instances only (place_free); any other value tests
  // against all of them (place_empty).
  const Delegate test = call.Real(2) == 0 ? Delegate::kPlaceFree : Delegate::kPlaceEmpty;
  call.result = Bool(Truth(CallDelegate(call, test, {X(call, 0), Y(call, 1)})));
}
// Runs the same test as IfEmpty, then inverts the result that IfEmpty left in call.result.
void IfCollision(RFunctionCall& call, CWorld& world, CInstance& self) {
  IfEmpty(call, world, self);
  call.result = Bool(!Truth(call.result));
}

// Argument 0 is the object and arguments 1 and 2 the position; the order differs from the
// place_meeting call it makes.
void IfObject(RFunctionCall& call, CWorld&, CInstance&) {
  call.result = Bool(Truth(CallDelegate(call, Delegate::kPlaceMeeting, {X(call, 1), Y(call, 2), call.Arg(0)})));
}

// Counts the instances of argument 0, then compares that count with argument 1 using the
// comparison kind in argument 2.
void IfNumber(RFunctionCall& call, CWorld&) {
  const double number = CallDelegate(call, Delegate::kInstanceNumber, {call.Arg(0)}).Real();
  call.result = Bool(Compare(number, call.Real(1), call.Int(2)));
}

// The argument is passed through as the result without conversion to a boolean.
void If(RFunctionCall& call) { call.result = call.Arg(0); }

// Input is cleared after the question, so the key or click that answered it does not also reach
// the game.
void IfQuestion(RFunctionCall& call, CWorld&) {
  call.result = Bool(Truth(CallDelegate(call, Delegate::kShowQuestion, {call.Arg(0)})));
  CallDelegate(call, Delegate::kIoClear, {});
}

// With 1 side or fewer the answer is always true. Otherwise a draw in [0, 1000 * sides) is rounded
// and must be below 1000. With 6 sides that means a raw draw below 999.5 out of 6000, about 1 in
// 6.
void IfDice(RFunctionCall& call, CWorld&) {
  const double sides = call.Real(0);
  if (sides <= 1) {
    call.result = 1.0;
    return;
  }
  call.result = Bool(std::nearbyint(Random(call, 1000 * sides)) < 1000);
}

// Buttons 1 to 3 test that one button, either held or just released. Any other value means no
// button: the result is true when none of the three is held.
void IfMouse(RFunctionCall& call, CWorld& world) {
  const int32_t button = call.Int(0);
  const CInputState& input = world.input;
  if (button >= 1 && button <= 3) {
    const size_t b = static_cast<size_t>(button);
    call.result = Bool(input.button_down[b] || input.button_released[b]);
    return;
  }
  bool held = false;
  for (size_t b = 1; b <= 3; ++b) held = held || input.button_down[b];
  call.result = Bool(!held);
}

// Whether a coordinate lies within 0.001 of a multiple of the snap.
bool Aligned(double value, double snap) {
  if (snap <= 0) return true;
  return std::abs(value - std::nearbyint(value / snap) * snap) < 0.001;
}

void IfAligned(RFunctionCall& call, CWorld&, CInstance& self) {
  // Both coordinates must be aligned, each with its own snap.
  call.result = Bool(Aligned(self.X(), call.Real(0)) && Aligned(self.Y(), call.Real(1)));
}

// The two values must both be reals or both be strings. Strings compare byte by byte: comparison 1
// means less, 2 means greater, and anything else means equal.
void IfVariable(RFunctionCall& call) {
  const RValue& a = call.Arg(0);
  const RValue& b = call.Arg(1);
  const int32_t comparison = call.Int(2);
  // Mixing a real with a string reports an error and yields false.
  if (a.IsReal() != b.IsReal()) {
    call.Error("Cannot compare arguments.");
    call.result = 0.0;
    return;
  }
  if (a.IsReal()) {
    call.result = Bool(Compare(a.Real(), b.Real(), comparison));
    return;
  }
  const int order = a.Str().compare(b.Str());
  call.result = Bool(comparison == 1 ? order < 0 : comparison == 2 ? order > 0 : order == 0);
}

// Argument 0 is the script and the five arguments after it are its arguments. The script's return
// value becomes the action's result.
void ExecuteScript(RFunctionCall& call) {
  code::CRuntime& runtime = call.runtime;
  if (!runtime.scripts.Exists(call.Int(0))) {
    call.Error("Trying to execute non-existing script.");
    return;
  }
  // When the script fails, the recorder's message is reported as an action error. The recorder is
  // then cleared so the message is not reported again.
  if (!runtime.interpreter.CallScript(call.Int(0), call.self, call.other, call.args + 1, 5, call.result)) {
    runtime.ReportAction(runtime.recorder.Message());
    runtime.recorder.Clear();
  }
}

// Runs the parent's version of the current event through event_inherited.
void Inherited(RFunctionCall& call, CWorld&) { CallDelegate(call, Delegate::kEventInherited, {}); }

// Actions mapped here are accepted and leave the result at its default.
void Nothing(RFunctionCall&) {}

// --- Score, lives and health ------------------------------------------------------------------

void SetScore(RFunctionCall& call, CWorld& world) {
  // The value is rounded before Assign, then stored as a 32-bit integer through RoundToInt32.
  world.score = code::RoundToInt32(Assign(call, world.score, std::nearbyint(call.Real(0))));
}
void SetLife(RFunctionCall& call, CWorld& world) {
  // Lives are rounded the same way as the score, but they are stored through SetLives rather than
  // written to the field.
  world.SetLives(code::RoundToInt32(Assign(call, world.lives, std::nearbyint(call.Real(0)))));
}
// Health is not rounded before it is stored.
void SetHealth(RFunctionCall& call, CWorld& world) { world.SetHealth(Assign(call, world.health, call.Real(0))); }

// Each test compares the current value with argument 0 using the comparison kind in argument 1.
void IfScore(RFunctionCall& call, CWorld& world) { call.result = Bool(Compare(world.score, call.Real(0), call.Int(1))); }
void IfLife(RFunctionCall& call, CWorld& world) { call.result = Bool(Compare(world.lives, call.Real(0), call.Int(1))); }
void IfHealth(RFunctionCall& call, CWorld& world) { call.result = Bool(Compare(world.health, call.Real(0), call.Int(1))); }

// Writes a built-in game variable as code would (so that setting show_score
// is recorded as the game's own choice).
void SetGameVariable(RFunctionCall& call, std::string_view name, const RValue& value) {
  // The variable is written through the runtime's builtins table by name, just as code would write
  // it. Nothing happens when that table is absent or the name is unknown.
  code::CRuntime& runtime = call.runtime;
  const int32_t id = runtime.names.FindBuiltIn(name);
  if (!runtime.builtins || id < 0) return;
  // A call without a self still needs an instance for Set, so a scratch instance stands in for it.
  CInstance scratch(0, 0);
  runtime.builtins->Set(call.self ? *call.self : scratch, id, 0, value);
}

void SetCaption(RFunctionCall& call, CWorld&) {
  // Captions given as strings pass through unchanged; numbers are turned into text with
  // FormatReal.
  const auto text = [&](int32_t i) {
    return call.Arg(i).IsString() ? call.Arg(i) : Text(code::FormatReal(call.Real(i)));
  };
  // Each show flag is true only when its argument is exactly 1.
  SetGameVariable(call, "show_score", Bool(call.Int(0) == 1));
  SetGameVariable(call, "caption_score", text(1));
  SetGameVariable(call, "show_lives", Bool(call.Int(2) == 1));
  SetGameVariable(call, "caption_lives", text(3));
  SetGameVariable(call, "show_health", Bool(call.Int(4) == 1));
  SetGameVariable(call, "caption_health", text(5));
}

// Maps each action name to its handler. Handlers that take an instance are wrapped in WithSelf,
// those that need only the world in InWorld, and those that take just the call are used directly.
constexpr code::RFunctionHandler kHandlers[] = {
    {"action_move", WithSelf<Move>},
    {"action_set_motion", WithSelf<SetMotion>},
    {"action_set_hspeed", WithSelf<SetHSpeed>},
    {"action_set_vspeed", WithSelf<SetVSpeed>},
    {"action_set_gravity", WithSelf<SetGravity>},
    {"action_set_friction", WithSelf<SetFriction>},
    {"action_move_point", WithSelf<MovePoint>},
    {"action_move_to", WithSelf<MoveTo>},
    {"action_move_start", WithSelf<MoveStart>},
    {"action_move_random", WithSelf<MoveRandom>},
    {"action_snap", WithSelf<Snap>},
    {"action_wrap", WithSelf<Wrap>},
    {"action_reverse_xdir", WithSelf<ReverseXDir>},
    {"action_reverse_ydir", WithSelf<ReverseYDir>},
    {"action_move_contact", WithSelf<MoveContact>},
    {"action_bounce", WithSelf<Bounce>},
    {"action_path", WithSelf<Path>},
    {"action_path_end", WithSelf<PathEnd>},
    {"action_path_position", WithSelf<PathPosition>},
    {"action_path_speed", WithSelf<PathSpeed>},
    {"action_linear_step", WithSelf<PlannerStep<Delegate::kMpLinearStep>>},
    {"action_potential_step", WithSelf<PlannerStep<Delegate::kMpPotentialStep>>},
    {"action_create_object", InWorld<CreateObject>},
    {"action_create_object_motion", InWorld<CreateObjectMotion>},
    {"action_create_object_random", InWorld<CreateObjectRandom>},
    {"action_change_object", WithSelf<ChangeObject>},
    {"action_kill_object", WithSelf<KillObject>},
    {"action_kill_position", InWorld<KillPosition>},
    {"action_set_sprite", WithSelf<SetSprite>},
    {"action_sprite_set", WithSelf<SpriteSet>},
    {"action_sprite_transform", WithSelf<SpriteTransform>},
    {"action_sprite_color", WithSelf<SpriteColor>},
    {"action_previous_room", InWorld<GoRoom<Delegate::kRoomGotoPrevious>>},
    {"action_next_room", InWorld<GoRoom<Delegate::kRoomGotoNext>>},
    {"action_current_room", InWorld<GoRoom<Delegate::kRoomRestart>>},
    {"action_another_room", InWorld<AnotherRoom>},
    {"action_if_previous_room", InWorld<IfPreviousRoom>},
    {"action_if_next_room", InWorld<IfNextRoom>},
    {"action_set_alarm", WithSelf<SetAlarm>},
    {"action_sleep", InWorld<Sleep>},
    {"action_set_timeline", WithSelf<SetTimeline>},
    {"action_timeline_set", WithSelf<TimelineSet>},
    {"action_timeline_start", WithSelf<TimelineStart>},
    {"action_timeline_pause", WithSelf<TimelinePause>},
    {"action_timeline_stop", WithSelf<TimelineStop>},
    {"action_set_timeline_position", WithSelf<SetTimelinePosition>},
    {"action_set_timeline_speed", WithSelf<SetTimelineSpeed>},
    {"action_if_empty", WithSelf<IfEmpty>},
    {"action_if_collision", WithSelf<IfCollision>},
    {"action_if_object", WithSelf<IfObject>},
    {"action_if_number", InWorld<IfNumber>},
    {"action_if", If},
    {"action_if_question", InWorld<IfQuestion>},
    {"action_if_dice", InWorld<IfDice>},
    {"action_if_mouse", InWorld<IfMouse>},
    {"action_if_aligned", WithSelf<IfAligned>},
    {"action_if_variable", IfVariable},
    {"action_execute_script", ExecuteScript},
    {"action_inherited", InWorld<Inherited>},
    {"action_set_score", InWorld<SetScore>},
    {"action_if_score", InWorld<IfScore>},
    {"action_if_life", InWorld<IfLife>},
    {"action_if_health", InWorld<IfHealth>},
    {"action_set_life", InWorld<SetLife>},
    {"action_set_health", InWorld<SetHealth>},
    {"action_set_caption", InWorld<SetCaption>},
    {"action_path_old", Nothing},
    {"action_draw_font", Nothing},
    {"action_draw_font_old", Nothing},
    {"action_fill_color", Nothing},
    {"action_line_color", Nothing},
    {"action_highscore", Nothing},
};

}  // namespace

}  // namespace action

}  // namespace brixel::world

namespace brixel::code {
// Hands the handler table to the code layer as a read-only view.
std::span<const RFunctionHandler> ActionHandlers() { return world::action::kHandlers; }
}  // namespace brixel::code

// CWorld: the running game. It owns the rooms that are alive, the instances
// in them, the event context and the room request, and it performs events:
// it looks them up (with inheritance), runs their action lists and lets the
// game language reach the instances and built-in variables.
//
// Room changes, game end and restart are never carried out inside a step:
// code writes the room request, event dispatch stops early, and the game
// loop (Run_Main) carries the request out between steps.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "code/Code_Runtime.h"
#include "data/Game_Data.h"
#include "library/Path_Class.h"
#include "world/Action_Prepare.h"
#include "world/Event_Actions.h"
#include "world/Event_Lookup.h"
#include "world/Input_Main.h"
#include "world/Input_State.h"
#include "world/Object_Lists.h"
#include "world/Room_Drawer.h"
#include "world/World_Files.h"
#include "world/World_Save.h"

namespace brixel::graphics {
class CDrawing;
}

namespace brixel::world {

// Room request values besides room indices.
enum RoomRequest : int32_t {
  kNoRequest = -1,
  kEndGame = -100,
  kRestartGame = -200,
  kLoadGame = -300,
  kEndAfterError = -400,
};

enum OtherEvent : int32_t {
  kOutsideRoom = 0,
  kIntersectBoundary = 1,
  kGameStart = 2,
  kGameEnd = 3,
  kRoomStart = 4,
  kRoomEnd = 5,
  kNoMoreLives = 6,
  kAnimationEnd = 7,
  kEndOfPath = 8,
  kNoMoreHealth = 9,
};

enum EventKind : int32_t {
  kCreateEvent = 0,
  kDestroyEvent = 1,
  kAlarmEvent = 2,
  kStepEvent = 3,
  kOtherEvent = 7,
  kDrawEvent = 8,
  kTriggerEvent = 11,
};

// The game's resources as instances see them; the paths are those of the
// runtime's path library, which game code may change.
class CGameResources : public IInstanceResources {
 public:
  CGameResources(const data::CGameData& game, const library::CPathTable& paths) : game_(game), paths_(paths) {}
  const data::CObject* Object(int32_t index) const override { return game_.objects.Get(index); }
  const data::CSprite* Sprite(int32_t index) const override { return game_.sprites.Get(index); }
  const library::CPath* Path(int32_t index) const override { return paths_.Get(index); }
  uint64_t PathRevision() const override { return paths_.Revision(); }

 private:
  const data::CGameData& game_;
  const library::CPathTable& paths_;
};

// A room while it is alive: its settings (which game code may change) and
// its instances.
struct CLiveRoom {
  CLiveRoom(int32_t index, const data::CRoom& settings, const IInstanceResources* resources)
      : index(index), settings(settings), instances(resources) {}
  int32_t index;
  data::CRoom settings;
  CRoomInstances instances;
};

// Room transitions that game code defines (transition_define): kinds 1 to
// 999999, each drawn by a script or an extension function, known by the name
// it was defined with. A defined kind takes the place of a built-in one of
// the same number.
constexpr int32_t kFirstTransitionKind = 1;
constexpr int32_t kLastTransitionKind = 999999;

struct RDefinedTransition {
  std::string name;
  int32_t function = -1;  // 100000 + script index, or 500000 + extension function index
};

struct REventContext {
  int32_t type = 0;
  int32_t number = 0;
  int32_t object = -1;
  int32_t action = 0;
};

class CWorld : public code::IInstanceList, public IActionHost, public code::IActionContext {
 public:
  CWorld(data::CGameData& game, code::CRuntime& runtime, CPreparedActions& actions);

  // The resources, which the run-time resource functions may change.
  data::CGameData& game;
  code::CRuntime& runtime;
  CPreparedActions& actions;
  CGameResources resources;
  CEventLists event_lists;

  // --- Game state readable by game code.
  int32_t room_request = kNoRequest;
  std::string load_file;  // with kLoadGame
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100;
  int32_t cursor_sprite = -1;
  int32_t transition_kind = 0;
  int32_t transition_steps = 80;
  std::map<int32_t, RDefinedTransition> defined_transitions;
  int64_t step_counter = 0;
  int32_t fps = 0;
  bool automatic_drawing = true;
  // Where rooms are drawn (the game loop's drawer); none: nothing is drawn.
  IRoomDrawer* drawer = nullptr;
  // The drawing functions' state and the layer they draw through; none:
  // the drawing functions do nothing.
  graphics::CDrawing* drawing = nullptr;
  int32_t view_current = 0;  // the view being drawn
  REventContext context;
  CInputState input;
  IInputFeed* input_feed = nullptr;  // none: no input arrives
  const IGameFileNames* file_names = nullptr;  // none: names as written
  bool argument_relative = false;
  int32_t last_instance_id = kFirstInstanceId;
  int32_t last_tile_id = game.last_tile_id;  // the id the last tile added got
  // Raises the counter for a new instance; false, after reporting it, when
  // no id is left.
  bool DrawInstanceId();

  // --- Rooms.
  CLiveRoom* Room() const { return room_; }
  int32_t RoomIndex() const { return room_ ? room_->index : -1; }
  // Room end then room start, as the game loop carries out a request.
  void GoToRoom(int32_t room);
  void StartGame();
  void EndGame();
  // Carries out a pending request; false when the game should end.
  bool HandleRoomRequest();
  bool RequestPending() const { return room_request != kNoRequest; }

  // --- Instances (the registry operations that perform events).
  // `before_create` (when given) sees the new instance before its create event.
  CInstance* CreateInstance(double x, double y, int32_t object,
                            const std::function<void(CInstance&)>& before_create = {});
  void DestroyInstance(CInstance& instance);
  // A copy of `source` with a new id; its create event when asked.
  CInstance* CopyInstance(CInstance& source, bool perform_create);
  // Turns the instance into one of another object, keeping its id.
  void ChangeInstance(CInstance& instance, int32_t object, bool perform_events);

  // --- Events.
  void PerformEvent(CInstance* self, CInstance* other, int32_t kind, int32_t number);
  void PerformEventForObject(CInstance* self, CInstance* other, int32_t object, int32_t kind, int32_t number);
  void PerformEventForAll(int32_t kind, int32_t number);
  // Performs (kind, number) on every live instance of the objects that have it.
  void PerformListed(int32_t kind, int32_t number);
  // Tests the triggers of a moment (1 begin step, 0 step, 2 end step) on the
  // instances of their objects, performing the trigger event where true;
  // then the step event of that moment.
  void PerformStepMoment(int32_t moment);
  // Builds the event lists and collision pairs again from the objects, after
  // objects or their events changed while the game runs. The lists they
  // replace stay until the next step, for the loops going through them.
  void RebuildEventLists();
  // How often the event lists were built, for tests that check they are not
  // built again without need.
  uint64_t EventListBuilds() const { return event_list_builds_; }
  // How many events have been performed (run) so far: while it stands, no
  // game code has run through an event.
  uint64_t EventsPerformed() const { return events_performed_; }

  // --- Defined transitions.
  // Defines kind `kind` as drawn by the script or extension function named
  // `name`; false, with the message for the player, when it cannot be.
  bool DefineTransition(int32_t kind, const std::string& name, std::string& error);
  // One frame of a defined transition: its function called, as from a new
  // temporary instance, with surface A (the old room), surface B (the new
  // one), the width and height of both and the fraction f from 0 to 1. A
  // failure is reported, not fatal, as "ERROR in transition function " +
  // name followed by the failure.
  void DrawDefinedTransition(const RDefinedTransition& transition, int32_t old_surface, int32_t new_surface,
                             int32_t width, int32_t height, double fraction);

  // Sets `lives` or `health`, performing "No More Lives" / "No More Health"
  // when the value falls to zero or below from above.
  void SetLives(int32_t lives);
  void SetHealth(double health);

  // code::IInstanceList
  int32_t Count() const override;
  CInstance* At(int32_t position) const override;
  int32_t ObjectCount(int32_t object_index) const override;
  CInstance* ObjectAt(int32_t object_index, int32_t position) const override;
  CInstance* Find(int32_t id) const override;

  // IActionHost
  bool RoomRequestPending() const override { return RequestPending(); }
  void SetEventAction(int32_t index) override { context.action = index; }
  bool RunAction(const ActionList& list, int32_t index, CInstance* self, CInstance* other) override;
  int32_t RepeatCount(const ActionList& list, int32_t index, CInstance* self, CInstance* other) override;
  bool InstancesOf(int32_t object_index, std::vector<CInstance*>& out) override;

  // code::IActionContext
  std::optional<code::ActionPlace> CurrentAction() const override;

 private:
  // Saved games read and replace the rooms (World_Save.cpp).
  friend data::CStream SaveGameStream(const CWorld& world);
  friend LoadOutcome LoadGameStream(CWorld& world, data::CStream& stream);

  void StartRoom(int32_t room, bool game_start);
  void EndRoom(bool game_end);
  void RunCreationCode(const std::string& source, CInstance& self, const std::string& what,
                       const std::string& origin_key);
  bool EvaluateArgument(const RPreparedAction& action, int32_t i, CInstance* self, CInstance* other,
                        code::RValue& out);
  // An action's function called with its evaluated arguments (an array of
  // every argument an action may have).
  void CallActionFunction(const RPreparedAction& ready, bool relative, code::RValue* args, CInstance* self,
                          CInstance* other, code::RValue& result);
  // An action's code run with its evaluated arguments in argument0...
  void RunActionCode(const code::CCode& unit, bool relative, std::span<const code::RValue> args, CInstance* self,
                     CInstance* other, code::RValue& result);
  // The event (kind, number) of `object` with inheritance, from the lists
  // where they cover it.
  FoundEvent LookUpEvent(int32_t object, int32_t kind, int32_t number) const;
  // Runs a found event's actions with the event context set; `lone` is
  // LoneCode(found).
  void RunEvent(const FoundEvent& found, CInstance* self, CInstance* other, int32_t kind, int32_t number,
                const RPreparedAction* lone);
  // The prepared code of an event that is one code action on self without
  // arguments (most events are), which then runs without going through the
  // action list's flow; null for any other event.
  const RPreparedAction* LoneCode(const FoundEvent& found) const;

  CActionExecutor executor_{*this};
  std::vector<CEventLists> retired_event_lists_;
  int64_t retired_at_step_ = -1;
  uint64_t event_list_builds_ = 0;
  uint64_t events_performed_ = 0;
  std::vector<std::unique_ptr<CLiveRoom>> visited_;
  std::vector<std::unique_ptr<CInstance>> carried_;
  CLiveRoom* room_ = nullptr;
};

}  // namespace brixel::world

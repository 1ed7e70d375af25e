// The game loop and the order of a step; see Run_Main.h.
#include "world/Run_Main.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <string>
#include <utility>

#include "data/TimeLine_Class.h"
#include "library/Particle_Main.h"
#include "world/Collision_Step.h"

namespace brixel::world {

namespace {

// F1: the game information, through the function games call for it (which
// waits until the player closes it), then a clean input state.
void ShowGameInformation(CWorld& world) {
  code::CRuntime& runtime = world.runtime;
  if (const std::optional<int32_t> index = runtime.functions.Find("show_info")) {
    code::RValue result;
    code::RFunctionCall call{runtime, nullptr, nullptr, *index, 0, nullptr, result};
    runtime.functions.Handler(*index)(call);
  }
  world.input.ClearAll();
}

// Runs `part` of the game; memory running out in it is a game error
// ("Out of memory.") after which the game goes on with the next step.
// The memory held back for the report is taken back afterwards.
template <class Part>
void GuardMemory(CWorld& world, Part part) {
  code::CMemoryReserve& reserve = world.runtime.memory_reserve;
  try {
    part();
  } catch (const std::bad_alloc&) {
    reserve.Release();
    world.runtime.Report("Out of memory.");
  }
  reserve.Refill();
}

}  // namespace

void CGameLoop::Run(std::optional<int64_t> max_steps, const std::function<bool()>& between_steps) {
  Begin(max_steps, between_steps);
  while (Frame()) WaitForFrame();
}

void CGameLoop::Begin(std::optional<int64_t> max_steps, std::function<bool()> between_steps) {
  max_steps_ = max_steps;
  between_steps_ = std::move(between_steps);
  running_ = false;  // a game that cannot even start ends
  GuardMemory(world_, [&] {
    world_.StartGame();
    running_ = world_.HandleRoomRequest();
  });
  pacer_.Start();
  second_ = clock_.Microseconds();
  frames_ = 0;
  steps_ = 0;
  due_ = false;
  present_after_ = false;
  phase_ = Phase::kReady;
}

bool CGameLoop::Frame() {
  if (phase_ == Phase::kEnded) return false;
  if (phase_ == Phase::kStepped) {
    if (!std::exchange(due_, false) && !pacer_.Due()) return true;
    FinishStep();
  }
  if (!running_ || (max_steps_ && steps_ >= *max_steps_)) {
    world_.EndGame();
    phase_ = Phase::kEnded;
    return false;
  }
  GuardMemory(world_, [&] { Step(); });
  ++steps_;
  CLiveRoom* room = world_.Room();
  int32_t speed = room ? room->settings.speed : 30;
  if (speed <= 0 && room) speed = room->settings.speed = 1;
  // Waiting for the refresh, the present comes when the step is due; by
  // the clock alone the frame is shown at once, and however long showing
  // it takes is part of the wait, not a delay of the next step.
  const bool present = world_.drawer && world_.automatic_drawing && !world_.RequestPending();
  const bool present_first = !pacer_.VsyncInUse();
  if (present && present_first) world_.drawer->PresentFrame();
  present_after_ = present && !present_first;
  pacer_.ScheduleStep(speed);
  phase_ = Phase::kStepped;
  return true;
}

void CGameLoop::FinishStep() {
  if (present_after_) world_.drawer->PresentFrame();
  present_after_ = false;
  const int64_t frame = clock_.Microseconds();
  if (frame / 1000000 != second_ / 1000000) {
    world_.fps = frames_;
    frames_ = 0;
    second_ = frame;
  }
  ++frames_;
  if (between_steps_ && !between_steps_()) world_.room_request = kEndGame;
  GuardMemory(world_, [&] { running_ = world_.HandleRoomRequest(); });
  phase_ = Phase::kReady;
}

void CGameLoop::WaitForFrame() {
  if (phase_ != Phase::kStepped) return;
  if (const int64_t wait = pacer_.MicrosecondsToStep(); wait > 0) clock_.Wait(wait);
  due_ = true;
}

void CGameLoop::Step() {
  if (!world_.Room()) return;
  ++steps_begun_;
  if (world_.input_feed) world_.input_feed->Feed(world_, IInputFeed::Moment::kStepStart);
  if (Stopped()) return;  // the close button's event ended the game, say
  if (hold_ && hold_()) {
    world_.input.ClearStepFlags();
    return;
  }
  HandleSpecialKeys();
  SavePreviousPositions();
  world_.PerformStepMoment(1);
  if (Stopped()) return;
  StepTimeLines();
  if (Stopped()) return;
  StepAlarms();
  if (Stopped()) return;
  StepKeyboard();
  if (Stopped()) return;
  StepJoysticks();
  if (Stopped()) return;
  StepMouse();
  if (Stopped()) return;
  world_.PerformStepMoment(0);
  if (Stopped()) return;
  StepMotion();
  StepBoundaries();
  if (Stopped()) return;
  StepCollisions(world_);
  if (Stopped()) return;
  world_.PerformStepMoment(2);
  if (Stopped()) return;
  if (world_.runtime.particles) world_.runtime.particles->UpdateAutomatic();
  CRoomInstances& instances = world_.Room()->instances;
  if (world_.automatic_drawing) {
    instances.PrepareDrawing(world_.event_lists.Objects(kDrawEvent, 0), world_.EventListBuilds(),
                             world_.EventsPerformed());
    if (world_.drawer) world_.drawer->DrawRoom(steps_begun_);
  } else {
    instances.RemoveDestroyed();
  }
  StepBackgrounds();
  StepAnimation();
  ++world_.step_counter;
  world_.input.ClearStepFlags();
}

// At most one special key a step, tested against the last key pressed. F5
// saves at once; F6 asks for the load, carried out after the step.
void CGameLoop::HandleSpecialKeys() {
  CInputState& input = world_.input;
  constexpr int32_t kAlt = 18;
  const data::SpecialKey key =
      data::MatchSpecialKey(world_.game.settings, input.keyboard_lastkey, input.key_down[kAlt]);
  if (key == data::SpecialKey::kNone) return;
  input.keyboard_lastkey = 0;
  switch (key) {
    case data::SpecialKey::kGameInformation: ShowGameInformation(world_); break;
    case data::SpecialKey::kEndGame: world_.room_request = kEndGame; break;
    case data::SpecialKey::kToggleFullScreen:
      if (world_.drawer) world_.drawer->ToggleFullScreen();
      break;
    case data::SpecialKey::kScreenshot: SaveNumberedScreenshot(); break;
    case data::SpecialKey::kSave: SaveGameFile(world_, data::SaveFileName(world_.game.game_id)); break;
    case data::SpecialKey::kLoad:
      world_.load_file = data::SaveFileName(world_.game.game_id);
      world_.room_request = kLoadGame;
      break;
    default: break;
  }
}

// "screenshot" + n + ".png" in the working folder, for the first n from 100
// whose name is free: a link there, even one that leads nowhere, takes it.
void CGameLoop::SaveNumberedScreenshot() {
  if (!world_.drawer) return;
  for (int32_t n = 100;; ++n) {
    const std::string file = "screenshot" + std::to_string(n) + ".png";
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    if (status.type() == std::filesystem::file_type::none) return;  // cannot tell
    if (std::filesystem::exists(status)) continue;
    world_.drawer->SaveScreenshot(file);
    return;
  }
}

// Every instance's previous position becomes its position now; each takes
// it when it is first moved or read (CInstance::SettlePrevious).
void CGameLoop::SavePreviousPositions() { world_.Room()->instances.BeginStep(); }

void CGameLoop::RunMoment(CInstance& instance, const data::CTimeLine& line, int32_t moment) {
  if (world_.RequestPending()) return;
  const REventContext saved = world_.context;
  world_.context = {kTimeLineEventType, line.moments[static_cast<size_t>(moment)], instance.timeline_index, 0};
  CActionExecutor(world_).Run(line.events[static_cast<size_t>(moment)].actions, &instance, &instance);
  world_.context = saved;
}

void CGameLoop::StepTimeLines() {
  // Without a single time line no instance can be running one: the pass
  // over every instance is skipped.
  if (world_.game.time_lines.Count() == 0) return;
  CRoomInstances& instances = world_.Room()->instances;
  const int32_t count = instances.Count();
  for (int32_t p = 0; p < count && !Stopped(); ++p) {
    CInstance& i = *instances.At(p);
    const data::CTimeLine* line = world_.game.time_lines.Get(i.timeline_index);
    if (i.marked || !line || line->moments.empty() || !i.timeline_running || i.timeline_speed == 0) continue;
    const auto& moments = line->moments;
    const int32_t n = static_cast<int32_t>(moments.size());
    if (i.timeline_speed > 0) {
      auto first_at_or_after = [&](double position) {
        int32_t m = 0;
        while (m < n && moments[static_cast<size_t>(m)] < position) ++m;
        return m;
      };
      const int32_t a = first_at_or_after(i.timeline_position);
      i.timeline_position += i.timeline_speed;
      const int32_t b = first_at_or_after(i.timeline_position);
      for (int32_t m = a; m < b; ++m) RunMoment(i, *line, m);
      if (moments.back() < i.timeline_position && i.timeline_loop) i.timeline_position = 0;
    } else {
      auto last_at_or_before = [&](double position) {
        int32_t m = n - 1;
        while (m >= 0 && moments[static_cast<size_t>(m)] > position) --m;
        return m;
      };
      const int32_t a = last_at_or_before(i.timeline_position);
      i.timeline_position += i.timeline_speed;
      const int32_t b = last_at_or_before(i.timeline_position);
      for (int32_t m = a; m > b; --m) RunMoment(i, *line, m);
      if (i.timeline_position < 0 && i.timeline_loop) i.timeline_position = moments.back();
    }
  }
}

void CGameLoop::StepAlarms() {
  for (int32_t alarm = 0; alarm < kAlarmCount; ++alarm) {
    for (int32_t object : world_.event_lists.Objects(kAlarmEvent, alarm)) {
      const std::vector<CInstance*> instances = world_.Room()->instances.OfObject(object);
      for (CInstance* i : instances) {
        if (Stopped()) return;
        if (i->marked) continue;
        if (i->Alarm(alarm) >= 0) i->SetAlarm(alarm, i->Alarm(alarm) - 1);
        if (i->Alarm(alarm) == 0) world_.PerformEvent(i, i, kAlarmEvent, alarm);
      }
    }
  }
}

// Three passes, keyboard, key press and key release, each over the key codes
// 8 to 255, then "<no key>" or "<any key>". Codes above 128 have no event lists.
void CGameLoop::StepKeyboard() {
  const CInputState& input = world_.input;
  struct Pass {
    int32_t kind;
    const std::array<bool, kKeyCount>* first;
    const std::array<bool, kKeyCount>* second;
  };
  const Pass passes[] = {{5, &input.key_down, &input.key_pressed},
                         {9, &input.key_pressed, nullptr},
                         {10, &input.key_released, nullptr}};
  for (const Pass& pass : passes) {
    bool any = false;
    for (int32_t key = 8; key < kKeyCount; ++key) {
      if (!(*pass.first)[key] && !(pass.second && (*pass.second)[key])) continue;
      any = true;
      world_.PerformListed(pass.kind, key);
      if (Stopped()) return;
    }
    world_.PerformListed(pass.kind, any ? 1 : 0);
    if (Stopped()) return;
  }
}

// Instances that stand still are passed over; while all do (and nothing has
// set one moving since), the pass itself is.
void CGameLoop::StepMotion() {
  CRoomInstances& instances = world_.Room()->instances;
  RStepClock& clock = instances.Clock();
  if (clock.motion_idle) return;
  clock.motion_idle = true;  // until something below or in an event stirs
  bool still = true;
  const int32_t count = instances.Count();
  for (int32_t p = 0; p < count; ++p) {
    CInstance& i = *instances.At(p);
    if (i.Resting()) continue;
    still = false;
    i.UpdateMotion();
    if (i.StepPath()) world_.PerformEvent(&i, &i, kOtherEvent, kEndOfPath);
    i.ApplySpeed();
  }
  if (!still) clock.motion_idle = false;
}

void CGameLoop::StepBoundaries() {
  const data::CRoom& room = world_.Room()->settings;
  const auto shapeless = [&](const CInstance& i) {
    return !world_.resources.Sprite(i.SpriteIndex()) && !world_.resources.Sprite(i.MaskIndex());
  };
  const auto outside = [&](const CInstance& i) {
    const RBoundingBox& b = i.BoundingBox();
    if (shapeless(i)) return i.X() < 0 || i.X() > room.width || i.Y() < 0 || i.Y() > room.height;
    return b.right < 0 || b.left > room.width || b.bottom < 0 || b.top > room.height;
  };
  const auto crossing = [&](const CInstance& i) {
    const RBoundingBox& b = i.BoundingBox();
    if (shapeless(i)) return outside(i);
    return b.left < 0 || b.right > room.width || b.top < 0 || b.bottom > room.height;
  };
  std::vector<std::pair<int32_t, std::function<bool(const CInstance&)>>> tests = {{kOutsideRoom, outside},
                                                                                   {kIntersectBoundary, crossing}};
  if (room.views_enabled) {
    for (int32_t v = 0; v < data::kRoomViews; ++v) {
      const data::CView& view = room.views[static_cast<size_t>(v)];
      if (!view.visible) continue;
      const double left = view.view_x, top = view.view_y;
      const double right = left + view.view_width, bottom = top + view.view_height;
      tests.emplace_back(40 + v, [=](const CInstance& i) {
        if (shapeless(i)) return left > i.X() || right < i.X() || top > i.Y() || bottom < i.Y();
        const RBoundingBox& b = i.BoundingBox();
        return left > b.right || right < b.left || top > b.bottom || bottom < b.top;
      });
      tests.emplace_back(50 + v, [=](const CInstance& i) {
        if (shapeless(i)) return left > i.X() || right < i.X() || top > i.Y() || bottom < i.Y();
        const RBoundingBox& b = i.BoundingBox();
        return left > b.left || right < b.right || top > b.top || bottom < b.bottom;
      });
    }
  }
  for (const auto& [event, test] : tests) {
    for (int32_t object : world_.event_lists.Objects(kOtherEvent, event)) {
      const std::vector<CInstance*> instances = world_.Room()->instances.OfObject(object);
      for (CInstance* i : instances) {
        if (Stopped()) return;
        if (!i->marked && test(*i)) world_.PerformEvent(i, i, kOtherEvent, event);
      }
    }
  }
}

void CGameLoop::StepBackgrounds() {
  for (data::CBack& layer : world_.Room()->settings.backgrounds) {
    layer.x += layer.horizontal_speed;
    layer.y += layer.vertical_speed;
  }
}

// While no object has an "Animation End" event nothing can see the moment
// pass: instances without a sprite owe their image_index += image_speed to
// the clock, and only those with one are visited.
void CGameLoop::StepAnimation() {
  CRoomInstances& instances = world_.Room()->instances;
  if (world_.event_lists.Objects(kOtherEvent, kAnimationEnd).empty()) {
    for (CInstance* i : instances.AnimatedInstances()) i->UpdateAnimation();
    ++instances.Clock().animation;
    return;
  }
  instances.AnimateEagerly();
  const int32_t count = instances.Count();
  for (int32_t p = 0; p < count; ++p) {
    CInstance& i = *instances.At(p);
    if (i.UpdateAnimation()) world_.PerformEvent(&i, &i, kOtherEvent, kAnimationEnd);
  }
}

}  // namespace brixel::world

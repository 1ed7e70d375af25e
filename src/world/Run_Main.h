// The game loop: starts the game in its first room, then runs one step after
// another at the room speed until the game ends, carrying out room changes
// between steps.
//
// It runs as frames that never wait: Frame does, when a step is due, what
// follows the last step (its present when that waits for the display's
// refresh, the frame rate, the between-steps work, the room request) and
// then the next step and its present. The driver waits between frames:
// natively WaitForFrame (the pacer's wait to the next step), in a browser
// its animation frames until the step is due.
//
// A step: the input that arrived; special keys; previous positions; begin
// step; time lines; alarms; keyboard, joystick and mouse events; step; motion
// and paths; boundary events; collisions; end step; removal of destroyed
// instances; depth order and drawing; background scrolling; animation.
// Wherever a room request appears, the rest of the step is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/Platform_Clock.h"
#include "world/Run_Pacing.h"
#include "world/World_Main.h"

namespace brixel::world {

class CGameLoop {
 public:
  CGameLoop(CWorld& world, platform::IClock& clock) : world_(world), clock_(clock), pacer_(clock) {}

  // Plays the game until it ends; with `max_steps`, it ends as `game_end()`
  // would after that many steps. `between_steps` runs after every step (input,
  // drawing, interruption checks); returning false ends the game.
  void Run(std::optional<int64_t> max_steps, const std::function<bool()>& between_steps = nullptr);

  // The same as frames: Begin starts the game in its first room; Frame then
  // does one frame (nothing while no step is due) and returns false once the
  // game has ended (EndGame done).
  void Begin(std::optional<int64_t> max_steps, std::function<bool()> between_steps = nullptr);
  bool Frame();
  // Waits until the next frame has a step to do; that frame then does it
  // whatever the clock says (a stop request may cut the wait short).
  void WaitForFrame();

  // One step of the game.
  void Step();

  // Where the room is drawn; none: nothing is drawn.
  void SetDrawer(IRoomDrawer* drawer) { world_.drawer = drawer; }
  // Asked at every step after its input arrived: true holds the game for
  // this step (the debug overlay's pause), which then runs nothing of the
  // game and draws nothing; the one holding it shows the frame.
  void SetHold(std::function<bool()> hold) { hold_ = std::move(hold); }
  // How steps are kept at the room speed (and the display's refresh).
  CStepPacer& Pacer() { return pacer_; }

 private:
  bool Stopped() const { return world_.RequestPending(); }
  void HandleSpecialKeys();
  void SaveNumberedScreenshot();
  void SavePreviousPositions();
  void StepTimeLines();
  void StepAlarms();
  void StepKeyboard();
  void StepJoysticks();
  void StepMouse();
  void PerformUnderMouse(int32_t number, double x, double y);
  void StepMotion();
  void StepBoundaries();
  void StepBackgrounds();
  void StepAnimation();
  void RunMoment(CInstance& instance, const data::CTimeLine& line, int32_t moment);

  // What follows a step once the next is due: the present that waits for
  // the refresh, the frame rate, the work between steps, the room request.
  void FinishStep();

  enum class Phase { kReady, kStepped, kEnded };

  CWorld& world_;
  platform::IClock& clock_;
  CStepPacer pacer_;
  std::function<bool()> hold_;
  int64_t steps_begun_ = 0;  // steps cut short included, unlike step_counter
  // The frames' state, from Begin on.
  Phase phase_ = Phase::kEnded;
  bool running_ = false;
  bool due_ = false;             // the driver waited: the next frame steps
  bool present_after_ = false;   // the last step's frame waits for the refresh
  std::optional<int64_t> max_steps_;
  std::function<bool()> between_steps_;
  int64_t steps_ = 0;
  int64_t second_ = 0;
  int32_t frames_ = 0;
};

}  // namespace brixel::world

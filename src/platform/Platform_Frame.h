// The frame host: the one place where a wait inside game code hands control
// to the machine until the next frame.
//
// Outside game code nothing waits: the runner's frame function does one
// frame (a step when one is due, or a frame of the runner's own screens)
// and returns, and its driver calls it again (native main after the pacer's
// wait, a browser at its next animation frame). Inside game code that
// cannot be done: the interpreter walks the code on the machine stack, and
// built-in functions reach back into game code (a create event, a script,
// the error form opened from a failing statement). So a function that waits
// there (a message or question, get_integer and get_string, menus and
// choosers, the highscore table, the game information, splash screens, the
// error form, keyboard_wait, mouse_wait, sleep, a loop of io_handle,
// screen_wait_vsync) is written as a loop over frames:
//
//   open the form;
//   until it is done: take the input, update and draw one frame, show it,
//                     then host.Wait(...);
//   give the answer.
//
// Wait presents what was drawn and hands the processor to the host: the
// native host sleeps (a stop request cuts the sleep short); a browser host
// suspends the program's stack and resumes it at the next animation frame.
// Input that arrives meanwhile stays with the input devices for their next
// Poll. A host that cannot suspend (a browser without stack switching)
// answers false to CanWait: the waiting function then takes at once the
// answer it takes headless, and says once that this host cannot pause the
// game for it (WaitPossible).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace brixel::platform {

class IFrameHost {
 public:
  virtual ~IFrameHost() = default;

  // Whether Wait can hand control over and come back. The native host and
  // headless runs: always.
  virtual bool CanWait() const = 0;

  // Shows what was drawn and hands control to the host for about
  // `microseconds`: the native host sleeps that long; a browser host until
  // its next animation frame, however short the wait asked for (a caller
  // that wants longer calls again until its time has come). 0 asks only for
  // what keeps the host alive in a loop that never waits (a loop of
  // io_handle or screen_wait_vsync): the native host returns at once, a
  // browser host hands over when a frame's time has passed since the last
  // hand-over. Returns false when the run is asked to stop (the wait then
  // ends at once); a host that cannot wait returns true at once.
  virtual bool Wait(int64_t microseconds) = 0;

  // True when the host can wait. Otherwise false, and the first time it is
  // asked it says on standard error (a browser's console) that the game
  // cannot be paused here for `what` ("show_message", "sleep", ...).
  bool WaitPossible(std::string_view what);

 private:
  bool cannot_wait_said_ = false;
};

// The host of this build: natively one that sleeps and can always wait; the
// browser backend defines its own CreateFrameHost instead. The runner makes
// one for the run and hands it to the game (code::CRuntime::frame_host).
std::unique_ptr<IFrameHost> CreateFrameHost();

}  // namespace brixel::platform

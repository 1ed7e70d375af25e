// What brixel-run --watch shows between two runs of the game: the errors of
// a project that does not compile, or the word that the game has ended, as
// plain lines of text in the game's window (which it keeps open for the
// next run), and whether the player closed that window.
#pragma once

#include <memory>
#include <string>

#include "graphics/Graphics_Video.h"
#include "platform/Platform_Input.h"
#include "runner/Runner_LoadLabel.h"

namespace brixel::runner {

class CWatchScreen {
 public:
  // `video` is the window kept over the runs; an empty one is opened when
  // there is something to show.
  explicit CWatchScreen(graphics::RVideo& video) : video_(video) {}
  ~CWatchScreen() { Hide(); }
  CWatchScreen(const CWatchScreen&) = delete;
  CWatchScreen& operator=(const CWatchScreen&) = delete;

  // Shows `text`, one line at each line break.
  void Show(const std::string& text);
  // Handles the window's events; false once the player closed it.
  bool StillWanted();
  // Frees what it drew with, before the game takes the window again.
  void Hide();

 private:
  graphics::RVideo& video_;
  std::unique_ptr<platform::InputDevices> devices_;
  std::unique_ptr<CLabelFont> font_;
};

}  // namespace brixel::runner

// What brixel-run --watch shows between two runs of the game: the errors of
// a project that does not compile, or the word that the game has ended, as
// lines of text in the game's window (which it keeps open for the next
// run), under the game's caption as the window's title; long lines are
// wrapped at the window's width. And whether the player closed that window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics_Video.h"
#include "platform/Platform_Input.h"
#include "runner/Runner_LoadLabel.h"

namespace brixel::runner {

// `text` cut into lines at its line breaks, and each line wrapped at
// blanks so that `width(line)` stays within `most`; a word wider than that
// alone is cut between characters (never inside a UTF-8 sequence).
std::vector<std::string> WrapText(const std::string& text, int32_t most,
                                  const std::function<int32_t(const std::string&)>& width);

class CWatchScreen {
 public:
  // `video` is the window kept over the runs; an empty one is opened when
  // there is something to show.
  explicit CWatchScreen(graphics::RVideo& video) : video_(video) {}
  ~CWatchScreen() { Hide(); }
  CWatchScreen(const CWatchScreen&) = delete;
  CWatchScreen& operator=(const CWatchScreen&) = delete;

  // Shows `text` in the window titled `title` (a window kept from the game
  // keeps the caption the game gave it).
  void Show(const std::string& title, const std::string& text);
  // Draws what is shown again (a frame of the screen: the window may have
  // been covered or resized).
  void Frame();
  // Handles the window's events; false once the player closed it.
  bool StillWanted();
  // Frees what it drew with, before the game takes the window again.
  void Hide();

 private:
  void Lay();
  void FreeLines();

  graphics::RVideo& video_;
  std::unique_ptr<platform::InputDevices> devices_;
  std::unique_ptr<CLabelFont> font_;
  std::string text_;
  int32_t laid_width_ = -1;  // the width the lines were wrapped at
  struct RLine {
    int texture = -1;
    int32_t width = 0, height = 0;
  };
  std::vector<RLine> lines_;
};

}  // namespace brixel::runner

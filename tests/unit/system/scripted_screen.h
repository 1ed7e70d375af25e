// A form screen for tests that draws nothing: it hands out scripted input
// events one frame at a time (an empty frame once they run out) and counts
// what it is asked to show.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/Platform_Gui.h"
#include "system/Support_Forms_Gui.h"

namespace brixel::system::testing {

using platform::InputEvent;

class CScriptedScreen : public IFormScreen {
 public:
  explicit CScriptedScreen(platform::Gui& gui) { RefreshFonts(gui); }
  std::deque<std::vector<InputEvent>> frames;
  int frames_shown = 0;

  platform::Size Area() override { return {640, 480}; }
  void Open() override {}
  void Close() override {}
  void Poll(std::vector<InputEvent>& events) override {
    if (frames.empty()) return;
    events = frames.front();
    frames.pop_front();
  }
  intptr_t ImageId(const data::TBitmap32&) override { return 1; }
  intptr_t StreamImage(const data::TBitmap32&) override { return ++streamed, 2; }
  void Show(const std::vector<platform::GuiBatch>&) override { ++frames_shown; }
  void Hold(bool keep) override { held = keep; }
  void DrawOver(const std::vector<platform::GuiBatch>& batches) override {
    ++frames_over;
    drawn_over = !batches.empty();
  }
  int streamed = 0;
  int frames_over = 0;
  bool drawn_over = false;
  bool held = false;
  bool interactive = true;  // a player at the screen, not a script
  void FirstFrameShown() override {}
  bool Interactive() override { return interactive; }
  void RefreshFonts(platform::Gui& gui) override {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    gui.FontCoverage(width, height, coverage);
    gui.SetFontTexture(1);
  }
};

}  // namespace brixel::system::testing

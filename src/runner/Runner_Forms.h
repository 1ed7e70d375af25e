// The game window as the forms see it (system/Support_Forms_Gui.h): the
// drawing area, the input devices, and the picture kept behind a form.
#pragma once

#include <functional>

#include "graphics/Graphics_Gui.h"
#include "platform/Platform_Input.h"
#include "system/Support_Forms_Gui.h"

namespace brixel::runner {

class CRunnerFormScreen : public system::IFormScreen {
 public:
  CRunnerFormScreen(graphics::CGraphics& graphics, graphics::CGuiDrawer& drawer, platform::InputDevices& devices,
                    bool headless, std::function<void()> first_frame)
      : graphics_(graphics), drawer_(drawer), devices_(devices), headless_(headless),
        first_frame_(std::move(first_frame)) {}

  platform::Size Area() override { return graphics_.DrawingArea(); }
  void Open() override { drawer_.CaptureBackground(); }
  void Close() override;
  void Poll(std::vector<platform::InputEvent>& events, bool wait) override;
  intptr_t ImageId(const data::TBitmap32& image) override { return drawer_.ImageId(image); }
  void Show(const std::vector<platform::GuiBatch>& batches) override { drawer_.Draw(batches, true); }
  void FirstFrameShown() override {
    if (first_frame_) first_frame_();
  }
  bool Interactive() override { return !headless_ && devices_.Interactive(); }
  void RefreshFonts(platform::Gui& gui) override { drawer_.RefreshFonts(gui); }

 private:
  graphics::CGraphics& graphics_;
  graphics::CGuiDrawer& drawer_;
  platform::InputDevices& devices_;
  bool headless_;
  std::function<void()> first_frame_;
};

}  // namespace brixel::runner

// The game window as the forms see it (system/Support_Forms_Gui.h): the
// drawing area, the input devices, and the picture kept behind a form.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "graphics/Graphics_Gui.h"
#include "platform/Platform_Clipboard.h"
#include "platform/Platform_ErrorForm.h"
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
  void Poll(std::vector<platform::InputEvent>& events) override;
  intptr_t ImageId(const data::TBitmap32& image) override { return drawer_.ImageId(image); }
  void Show(const std::vector<platform::GuiBatch>& batches) override { drawer_.Draw(batches, true); }
  void FirstFrameShown() override {
    if (first_frame_) first_frame_();
  }
  bool Interactive() override { return !headless_ && devices_.Interactive(); }
  void RefreshFonts(platform::Gui& gui) override { drawer_.RefreshFonts(gui); }
  void HidePointer(bool hidden) override;
  intptr_t StreamImage(const data::TBitmap32& image) override { return drawer_.StreamImage(image); }
  void MouseToArea(platform::InputEvent& event) override;
  void Hold(bool keep) override {
    if (keep) drawer_.CaptureBackground();
    else drawer_.ReleaseBackground();
  }
  void DrawOver(const std::vector<platform::GuiBatch>& batches) override { drawer_.Draw(batches, false); }
  void UseWindowPixels(bool on) override;

 private:
  graphics::CGraphics& graphics_;
  graphics::CGuiDrawer& drawer_;
  platform::InputDevices& devices_;
  bool headless_;
  std::function<void()> first_frame_;
  std::optional<platform::Cursor> kept_cursor_;  // while hidden
};

// The error form the game language reports to: `base` (the window's own or
// standard error), or, while the game window draws forms, `drawn`.
class CErrorFormSwitch : public platform::IErrorForm {
 public:
  platform::IErrorForm* base = nullptr;
  platform::IErrorForm* drawn = nullptr;
  platform::ErrorFormResult Show(std::string_view message, platform::IgnoreButton ignore) override {
    return (drawn ? *drawn : *base).Show(message, ignore);
  }
};

// The error form drawn in the game window with the other forms; `fallback`
// when no player can answer.
class CGuiErrorForm : public platform::IErrorForm {
 public:
  CGuiErrorForm(system::CGuiFormPresenter& forms, platform::IErrorForm& fallback)
      : forms_(forms), fallback_(fallback) {}
  platform::ErrorFormResult Show(std::string_view message, platform::IgnoreButton ignore) override {
    memo_.Add(message);
    const auto copy = [this](const std::string& text) {
      if (!clipboard_) clipboard_ = platform::CreateClipboard();
      clipboard_->SetText(text);
    };
    if (std::optional<platform::ErrorFormResult> answer = forms_.ErrorForm(memo_, ignore, copy)) return *answer;
    return fallback_.Show(message, ignore);
  }

 private:
  system::CGuiFormPresenter& forms_;
  platform::IErrorForm& fallback_;
  platform::CErrorMemo memo_;
  std::unique_ptr<platform::IClipboard> clipboard_;
};

}  // namespace brixel::runner

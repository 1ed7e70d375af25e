// The loading form: a picture with an empty and a filled progress bar and a
// progress text, shown while the game loads.
//
// This class holds the form's layout and state; a window draws it once the
// game window exists. Headless with --verbose, each progress step is written
// to standard error as "NN% text".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/Bitmap32.h"
#include "data/Option_Main.h"
#include "platform/Platform_Render.h"

namespace brixel::runner {

using Rect = platform::Rect;  // left is x, top is y

class TLoadForm {
 public:
  static constexpr int32_t kDefaultImageWidth = 332;
  static constexpr int32_t kDefaultImageHeight = 92;
  static constexpr int32_t kBarLeft = 24;
  static constexpr int32_t kBarWidth = 289;
  static constexpr int32_t kBarHeight = 16;
  static constexpr int32_t kBarMarginBottom = 32;

  // Takes the pictures out of the settings (they are freed after use there)
  // and lays the form out for a screen of the given size.
  void Setup(data::GameSettings& settings, bool debug, int32_t screen_width, int32_t screen_height);
  // Sets the filled bar to round(percent * empty width / 100) and the text.
  void Progress(int percent, const std::string& text);
  void Hide();

  bool Visible() const { return visible_; }
  bool BarsVisible() const { return bars_visible_; }
  bool LabelVisible() const { return label_visible_; }
  bool StretchFront() const { return stretch_front_; }
  // Colour key from the loading image's bottom-left pixel, when transparent.
  std::optional<uint32_t> ColourKey() const { return colour_key_; }
  int32_t Alpha() const { return alpha_; }
  Rect Form() const { return form_; }
  Rect EmptyBar() const { return empty_bar_; }
  Rect FullBar() const { return full_bar_; }
  // Where the progress text goes: over the bars.
  Rect Label() const { return label_; }
  const std::string& Text() const { return text_; }
  int Percent() const { return percent_; }

  const std::optional<data::TBitmap32>& Image() const { return image_; }
  const std::optional<data::TBitmap32>& BackImage() const { return back_; }
  const std::optional<data::TBitmap32>& FrontImage() const { return front_; }

 private:
  std::optional<data::TBitmap32> image_, back_, front_;
  bool visible_ = false;
  bool bars_visible_ = false;
  bool label_visible_ = false;
  bool stretch_front_ = true;
  std::optional<uint32_t> colour_key_;
  int32_t alpha_ = 255;
  Rect form_{0, 0, kDefaultImageWidth, kDefaultImageHeight};
  Rect empty_bar_{kBarLeft, 0, kBarWidth, kBarHeight};
  Rect full_bar_{kBarLeft, 0, 0, kBarHeight};
  Rect label_{kBarLeft, 0, kBarWidth, kBarHeight};
  std::string text_;
  int percent_ = 0;
};

}  // namespace brixel::runner

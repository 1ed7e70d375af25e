// Layout and progress of the loading form; see Runner_Load.h.
#include "runner/Runner_Load.h"

#include <cmath>

namespace brixel::runner {

void TLoadForm::Setup(data::GameSettings& settings, bool debug, int32_t screen_width, int32_t screen_height) {
  // After the move the optional may still hold a moved-from bitmap, so it is reset to leave the
  // settings truly empty.
  image_ = std::move(settings.loading_image);
  settings.loading_image.reset();
  if (image_ && settings.loading_image_transparent && !image_->Empty()) {
    const uint8_t* p = image_->Pixel(0, image_->height - 1);
    // Packs the pixel's bytes 2, 1 and 0 from the low byte up, giving a game colour in the
    // 0xBBGGRR form that the window later converts.
    colour_key_ = uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16;
  }
  alpha_ = settings.loading_alpha;
  if (settings.show_progress_bar) {
    back_ = std::move(settings.back_image);
    front_ = std::move(settings.front_image);
  }
  // When the bar is hidden the bar pictures are dropped here rather than kept.
  settings.back_image.reset();
  settings.front_image.reset();
  bars_visible_ = settings.show_progress_bar;
  stretch_front_ = settings.scale_progress_bar_image;
  label_visible_ = debug && settings.show_progress_bar;

  const int32_t width = image_ ? image_->width : kDefaultImageWidth;
  const int32_t height = image_ ? image_->height : kDefaultImageHeight;
  // Centres the form on the screen. For example, a 1024×768 screen and the default 332×92 form
  // give a form at (346, 338).
  form_ = {(screen_width - width) / 2, (screen_height - height) / 2, width, height};
  const int32_t bar_top = height - kBarMarginBottom;
  // The bar width comes from the form width minus both margins, so the default form gives 332 - 48
  // = 284.
  empty_bar_ = {kBarLeft, bar_top, width - 2 * kBarLeft, kBarHeight};
  full_bar_ = {kBarLeft, bar_top, 0, kBarHeight};
  label_ = {kBarLeft, bar_top, empty_bar_.width, kBarHeight};
  Progress(0, "Loading");
  visible_ = true;
}

void TLoadForm::Progress(int percent, const std::string& text) {
  percent_ = percent;
  // At 50% of a 284-pixel bar, the filled bar is round(142.0) = 142 pixels wide.
  full_bar_.width = static_cast<int32_t>(std::nearbyint(percent * empty_bar_.width / 100.0));
  text_ = text;
}

void TLoadForm::Hide() {
  visible_ = false;
  image_.reset();
  back_.reset();
  front_.reset();
}

}  // namespace brixel::runner

// Draws the forms' ImGui frames through the graphics layer, over a copy of
// the game's last frame, so that a form sits in the game window and the game
// stays visible behind it.
#pragma once

#include <optional>
#include <vector>

#include "graphics/Graphics_Layer.h"
#include "platform/Platform_Gui.h"

namespace brixel::graphics {

class CGuiDrawer {
 public:
  CGuiDrawer(CGraphics& graphics, platform::Gui& gui);
  // Makes the font texture again, after fonts were added to the atlas.
  void RefreshFonts(platform::Gui& gui);
  ~CGuiDrawer();
  CGuiDrawer(const CGuiDrawer&) = delete;
  CGuiDrawer& operator=(const CGuiDrawer&) = delete;

  // Keeps the picture the game shows now, to draw behind every frame.
  void CaptureBackground();
  void ReleaseBackground();
  // The id an image has in ImGui frames (made on first use of the image).
  intptr_t ImageId(const data::TBitmap32& image);
  // The id of the one texture each call fills with `image` (video frames).
  intptr_t StreamImage(const data::TBitmap32& image);
  // The kept picture, then the batches, into the back buffer; then shown.
  void Draw(const std::vector<platform::GuiBatch>& batches, bool present);

 private:
  CGraphics& graphics_;
  int font_texture_ = -1;
  int background_ = -1;
  int stream_ = -1;
  int stream_width_ = 0, stream_height_ = 0;
  std::vector<std::pair<data::TBitmap32, int>> images_;  // each image's texture
};

}  // namespace brixel::graphics

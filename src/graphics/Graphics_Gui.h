// Draws the forms' ImGui frames through the graphics layer, over a copy of
// the game's last frame, so that a form sits in the game window and the game
// stays visible behind it. The font texture is made with the first frame
// drawn, so that a game that never shows a form makes none.
#pragma once

#include <optional>
#include <vector>

#include "graphics/Graphics_Layer.h"
#include "platform/Platform_Gui.h"

namespace brixel::graphics {

class CGuiDrawer {
 public:
  CGuiDrawer(CGraphics& graphics, platform::Gui& gui);
  // The font texture is made again (with the next frame drawn), after fonts
  // were added to the atlas.
  void RefreshFonts(platform::Gui& gui);
  // The font texture, made when first asked for; -1 until then.
  int FontTexture() const { return font_texture_; }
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
  // In the layer's window frames the picture is drawn where the window shows
  // the game, scaled, in a black surround.
  void Draw(const std::vector<platform::GuiBatch>& batches, bool present);

 private:
  int MadeFontTexture();

  CGraphics& graphics_;
  platform::Gui& gui_;
  int font_texture_ = -1;
  int background_ = -1;
  int stream_ = -1;
  int stream_width_ = 0, stream_height_ = 0;
  std::vector<std::pair<data::TBitmap32, int>> images_;  // each image's texture
};

}  // namespace brixel::graphics

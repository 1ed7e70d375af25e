// The drawing state the drawing functions share; see Graphics_Drawing.h.
#include "graphics/Graphics_Drawing.h"

#include <algorithm>

#include "graphics/Graphics_Particles.h"
#include "world/World_Main.h"

namespace brixel::graphics {

// Clamps first, then rounds down to a multiple of 4: 30 gives 28, 2 gives 4, 100 gives 64.
int32_t CirclePrecision(int32_t requested) { return std::clamp(requested, 4, 64) / 4 * 4; }

CDrawing::CDrawing(CGraphics& graphics, CResourceTextures& textures, world::CWorld& world)
    : graphics(graphics),
      textures(textures),
      world(world),
      cursor(world.game.settings.show_cursor ? kCursorDefault : kCursorNone),
      show_icons(!world.game.settings.no_caption_buttons) {}

CDrawing::~CDrawing() {
  // A texture exists only when Font() built the default font after the layer had started;
  // otherwise the index stays -1.
  if (default_font_texture_ >= 0) graphics.Textures().Free(default_font_texture_);
}

CParticleCanvas& CDrawing::ParticleCanvas() {
  // The canvas is made on the first call and kept until this drawing state is destroyed.
  if (!particle_canvas_) particle_canvas_ = std::make_unique<CParticleCanvas>(graphics, textures, world.game);
  return *particle_canvas_;
}

const data::CFont* CDrawing::Font() {
  if (const data::CFont* chosen = world.game.fonts.Get(font)) return chosen;
  // The default font is built at most once; if it fails (null), it is not tried again. Its texture
  // is made only when the layer has started.
  if (!default_font_tried_) {
    default_font_tried_ = true;
    default_font_ = MakeDefaultFont();
    if (default_font_ && graphics.Started())
      default_font_texture_ = graphics.Textures().CreateFromCoverage(default_font_->atlas_width,
                                                                      default_font_->atlas_height, default_font_->atlas);
  }
  return default_font_.get();
}

int CDrawing::FontTexture() {
  if (world.game.fonts.Get(font)) return textures.Font(font);
  // Called for its side effect, which builds the default font and texture if needed. The result
  // can still be -1.
  Font();
  return default_font_texture_;
}

}  // namespace brixel::graphics

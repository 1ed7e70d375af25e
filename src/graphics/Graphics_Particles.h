// Drawing particles: the images of the built-in particle shapes, made once
// on first use into one atlas texture (so a system of shapes is one batch
// whatever shapes it mixes), and the canvas through which the particle
// engine draws into the rendering layer. A particle's image is its type's
// sprite when that exists, else the shape's image; sprites keep their
// origin, shapes are drawn about their centre.
#pragma once

#include <array>
#include <cstdint>

#include "data/Bitmap32.h"
#include "data/Game_Data.h"
#include "graphics/Graphics_Layer.h"
#include "graphics/Graphics_Resources.h"
#include "library/Particle_Main.h"

namespace brixel::graphics {

// The image of a built-in shape (pt_shape_pixel 0 … pt_shape_snow 13): white,
// its look in the alpha channel, 64 × 64 (the pixel 1 × 1); empty for any
// other number.
data::TBitmap32 ParticleShapeImage(int32_t shape);

// Every shape in one image, each in a cell of its own whose border repeats
// the shape's edge pixels (so filtering never mixes in a neighbour), and
// where each shape lies in it.
struct RShapeAtlas {
  data::TBitmap32 image;
  std::array<RPart, library::kParticleShapeCount> parts{};
};
RShapeAtlas MakeShapeAtlas();

class CParticleCanvas final : public library::IParticleCanvas {
 public:
  CParticleCanvas(CGraphics& graphics, CResourceTextures& textures, const data::CGameData& game)
      : graphics_(graphics), textures_(textures), game_(game) {}
  ~CParticleCanvas() override;
  CParticleCanvas(const CParticleCanvas&) = delete;
  CParticleCanvas& operator=(const CParticleCanvas&) = delete;

  int32_t FrameCount(int32_t sprite, int32_t shape) override;
  void Draw(const library::RParticleLook& look) override;
  void BeginSystem() override;
  void EndSystem() override;

 private:
  // The atlas texture, made on first use; -1 when it cannot be made.
  int AtlasTexture();
  void SetAdditive(bool additive);

  CGraphics& graphics_;
  CResourceTextures& textures_;
  const data::CGameData& game_;
  std::array<RPart, library::kParticleShapeCount> parts_{};
  int atlas_ = -1;
  bool atlas_tried_ = false;
  bool interpolation_was_ = false;
  bool additive_ = false;  // bm_add is on for the particles drawn last
};

}  // namespace brixel::graphics

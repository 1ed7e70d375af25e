// The built-in particle shapes and the particle canvas; see Graphics_Particles.h.
#include "graphics/Graphics_Particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brixel::graphics {

namespace {

// Side of each shape image in pixels; edge in Coverage is one of these pixels in the -1 … 1 units.
constexpr int32_t kShapeSize = 64;
constexpr double kPi = std::numbers::pi;

// A repeatable value noise in [0, 1) for the soft shapes.
double Hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffffff) / 16777216.0;
}

// Blends the four lattice corners' hashes with the smoothstep weight 3f² − 2f³. For example, x =
// 2.5 gives x0 = 2, fx = 0.5, sx = 0.5: halfway between the corners.
double SmoothNoise(double x, double y, uint32_t seed) {
  const int32_t x0 = static_cast<int32_t>(std::floor(x)), y0 = static_cast<int32_t>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = Hash(x0, y0, seed), b = Hash(x0 + 1, y0, seed);
  const double c = Hash(x0, y0 + 1, seed), d = Hash(x0 + 1, y0 + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The coverage of one shape at (u, v), both -1 … 1 from the centre.
double Coverage(int32_t shape, double u, double v) {
  const double r = std::hypot(u, v);
  const double edge = 2.0 / kShapeSize;  // one pixel, for soft edges
  const double angle = std::atan2(v, u);
  switch (shape) {
    case 1: return Clamp01((1 - r) / edge);                             // disk
    case 2: return 1;                                                   // square
    case 3: return Clamp01((0.06 - std::abs(v)) / edge);                // line
    case 4: {                                                           // star
      // Five points, the first straight up.
      const double sector = 2 * kPi / 5;
      // Adding 4π keeps fmod's argument positive. a is the angle from the nearest spike's middle,
      // with spikes every 72 degrees. The spike radius runs from 0.4 midway between tips to 1 at
      // each tip.
      const double a = std::fmod(angle + kPi / 2 + 4 * kPi, sector) - sector / 2;
      const double spike = 0.4 + 0.6 * std::pow(1 - std::abs(a) / (sector / 2), 2);
      return Clamp01((spike - r) / edge);
    }
    case 5: return Clamp01((0.06 - std::abs(r - 0.92)) / edge);         // circle
    case 6: return std::exp(-std::pow((r - 0.75) / 0.12, 2));           // ring
    // The sqrt(1 − r²) × 1.2 term is fully opaque only while it is at least 1, that is for r up to
    // about 0.553, and fades to 0 at the rim.
    case 7: return Clamp01(std::sqrt(Clamp01(1 - r * r)) * 1.2);        // sphere
    case 8: {                                                           // flare
      const double glow = std::pow(Clamp01(1 - r), 3);
      // |cos 4θ| is 1 in eight directions, 45 degrees apart, and the 40th power keeps the rays
      // narrow.
      const double rays = Clamp01(1 - r) * std::pow(std::abs(std::cos(4 * angle)), 40) * 0.6;
      return Clamp01(glow + rays);
    }
    case 9: {                                                           // spark
      // Two bars about 1/12 wide, each fading along its length, with a bright centre of radius 1/3
      // added on top.
      const double arms = std::max(Clamp01(1 - std::abs(u) * 12) * Clamp01(1 - std::abs(v)),
                                   Clamp01(1 - std::abs(v) * 12) * Clamp01(1 - std::abs(u)));
      return Clamp01(arms + std::pow(Clamp01(1 - r * 3), 2));
    }
    case 10: {                                                          // explosion
      // The fixed seeds make every explosion, cloud and smoke image the same each time. Here the
      // rim wanders between radius 0.75 and 1.1 with a soft edge 0.15 wide.
      const double n = SmoothNoise((u + 1) * 6, (v + 1) * 6, 10);
      return Clamp01((0.75 + 0.35 * n - r) / 0.15);
    }
    case 11: {                                                          // cloud
      const double n = 0.6 * SmoothNoise((u + 1) * 3, (v + 1) * 3, 11) + 0.4 * SmoothNoise((u + 1) * 7, (v + 1) * 7, 12);
      return Clamp01((1 - r) * 1.6) * Clamp01(n * 1.4 - 0.1);
    }
    case 12: {                                                          // smoke
      const double n = 0.5 * SmoothNoise((u + 1) * 4, (v + 1) * 4, 13) + 0.5 * SmoothNoise((u + 1) * 9, (v + 1) * 9, 14);
      // Even at full noise the alpha stays between 0.35 and 0.85 of the radial fade.
      return Clamp01((1 - r) * 1.3) * (0.35 + 0.5 * n);
    }
    case 13: {                                                          // snow: six arms
      // Three lines through the centre at 0, 60 and 120 degrees, each reaching both ways, make the
      // six arms, each 0.07 half-wide and 0.9 long.
      double best = 0;
      for (int arm = 0; arm < 3; ++arm) {
        const double a = arm * kPi / 3;
        const double along = u * std::cos(a) + v * std::sin(a), across = -u * std::sin(a) + v * std::cos(a);
        best = std::max(best, Clamp01((0.07 - std::abs(across)) / edge) * Clamp01((0.9 - std::abs(along)) / edge));
      }
      return best;
    }
    default: return 0;
  }
}

}  // namespace

// An out-of-range number gives an empty bitmap; shape 0 is a single opaque white pixel.
data::TBitmap32 ParticleShapeImage(int32_t shape) {
  if (shape < 0 || shape >= library::kParticleShapeCount) return {};
  if (shape == 0) {
    data::TBitmap32 pixel(1, 1);
    std::fill(pixel.pixels.begin(), pixel.pixels.end(), 255);
    return pixel;
  }
  data::TBitmap32 image(kShapeSize, kShapeSize);
  for (int32_t y = 0; y < kShapeSize; ++y) {
    for (int32_t x = 0; x < kShapeSize; ++x) {
      // Samples pixel centres: x = 0 gives u ≈ -0.984, and x = 63 gives u ≈ 0.984.
      const double u = (x + 0.5) * 2 / kShapeSize - 1, v = (y + 0.5) * 2 / kShapeSize - 1;
      uint8_t* p = image.Pixel(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(Clamp01(Coverage(shape, u, v)) * 255));
    }
  }
  return image;
}

// Cells are 68 pixels (64 plus a 2-pixel border on each side), 4 to a row, with rows rounded up.
// Shape 5 lies in column 1 of row 1, so its image starts at (70, 70).
RShapeAtlas MakeShapeAtlas() {
  constexpr int32_t kBorder = 2, kCell = kShapeSize + 2 * kBorder, kColumns = 4;
  RShapeAtlas atlas;
  const int32_t rows = (library::kParticleShapeCount + kColumns - 1) / kColumns;
  atlas.image = data::TBitmap32(kColumns * kCell, rows * kCell);
  for (int32_t shape = 0; shape < library::kParticleShapeCount; ++shape) {
    const data::TBitmap32 image = ParticleShapeImage(shape);
    const int32_t left = (shape % kColumns) * kCell + kBorder, top = (shape / kColumns) * kCell + kBorder;
    // Each cell's pixels, the border taking the nearest edge pixel.
    for (int32_t y = -kBorder; y < image.height + kBorder; ++y) {
      for (int32_t x = -kBorder; x < image.width + kBorder; ++x) {
        const uint8_t* from = image.Pixel(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
        std::copy(from, from + 4, atlas.image.Pixel(left + x, top + y));
      }
    }
    // The part covers only the shape's own pixels, not its border.
    atlas.parts[static_cast<size_t>(shape)] = {static_cast<double>(left), static_cast<double>(top),
                                               static_cast<double>(image.width), static_cast<double>(image.height)};
  }
  return atlas;
}

CParticleCanvas::~CParticleCanvas() {
  if (atlas_ >= 0) graphics_.Textures().Free(atlas_);
}

// atlas_tried_ is set before the atlas is made, so a failed attempt (-1) is not repeated on later
// calls.
int CParticleCanvas::AtlasTexture() {
  if (!atlas_tried_) {
    atlas_tried_ = true;
    RShapeAtlas atlas = MakeShapeAtlas();
    parts_ = atlas.parts;
    atlas_ = graphics_.Textures().CreateFromImage(atlas.image);
  }
  return atlas_;
}

// A sprite's frame count wins. Otherwise a valid shape has one frame when the atlas texture
// exists, which may build it on this call.
int32_t CParticleCanvas::FrameCount(int32_t sprite, int32_t shape) {
  if (const data::CSprite* s = game_.sprites.Get(sprite)) return static_cast<int32_t>(s->frames.size());
  return shape >= 0 && shape < library::kParticleShapeCount && AtlasTexture() >= 0 ? 1 : 0;
}

// Calls SetBlendMode only on a change, with mode 1 when additive and 0 otherwise.
void CParticleCanvas::SetAdditive(bool additive) {
  if (additive == additive_) return;
  graphics_.SetBlendMode(additive ? 1 : 0);
  additive_ = additive;
}

void CParticleCanvas::Draw(const library::RParticleLook& look) {
  // RPlacement takes the angle in radians, so the look's degrees are converted here.
  RPlacement placement{.x = look.x,
                       .y = look.y,
                       .xscale = look.xscale,
                       .yscale = look.yscale,
                       .angle = look.angle * std::numbers::pi / 180.0,
                       .colour = look.colour,
                       .alpha = look.alpha};
  // An additive particle is drawn with bm_add and the blend goes back to
  // bm_normal after it; consecutive additive particles keep it on between
  // them, so they stay one batch.
  if (const data::CSprite* sprite = game_.sprites.Get(look.sprite)) {
    const int64_t count = static_cast<int64_t>(sprite->frames.size());
    if (count == 0) return;
    // Wraps any frame, negative ones included, into the sprite's range: frame -1 of 4 gives ((-1 %
    // 4) + 4) % 4 = 3.
    const int32_t frame = static_cast<int32_t>(((look.frame % count) + count) % count);
    const int texture = textures_.Sprite(look.sprite, frame);
    // Returns before SetAdditive, so a particle that draws nothing leaves the blend state as it
    // was.
    if (texture < 0) return;
    placement.xorigin = sprite->x_origin;
    placement.yorigin = sprite->y_origin;
    SetAdditive(look.additive);
    graphics_.DrawTextureExt(texture, placement);
    return;
  }
  if (look.shape < 0 || look.shape >= library::kParticleShapeCount || AtlasTexture() < 0) return;
  const RPart& part = parts_[static_cast<size_t>(look.shape)];
  // Shapes turn and scale about their centre: (32, 32) for a 64 × 64 shape.
  placement.xorigin = part.width / 2;
  placement.yorigin = part.height / 2;
  SetAdditive(look.additive);
  graphics_.DrawTexturePartExt(atlas_, part, placement);
}

// Keeps the game's interpolation so that EndSystem can restore it. Particles are drawn filtered
// between the two calls.
void CParticleCanvas::BeginSystem() {
  interpolation_was_ = graphics_.Settings().interpolation;
  graphics_.SetInterpolation(true);
}

void CParticleCanvas::EndSystem() {
  // Puts the blend back to normal, which ends any run of additive particles.
  SetAdditive(false);
  graphics_.SetInterpolation(interpolation_was_);
}

}  // namespace brixel::graphics

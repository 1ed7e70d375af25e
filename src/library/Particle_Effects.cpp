// The built-in effects of effect_create_below and effect_create_above: each
// kind in three sizes is a particle type of the engine's own (out of the
// game's reach) plus how many particles one effect makes and how far apart.
// They go into two systems of their own, drawn below (depth 100000) and
// above (depth -100000) the instances, and emptied at every room start.
#include <array>
#include <cmath>

#include "library/Particle_Main.h"

namespace brixel::library {

namespace {

// The kind argument of CreateEffect, 0 to 11, in the order of the rows of kCounts.
enum EffectKind : int32_t {
  kExplosion, kRing, kEllipse, kFirework, kSmoke, kSmokeUp, kStar, kSpark, kFlare, kCloud, kRain, kSnow
};
// The numbers stored in RParticleType::shape.
enum Shape : int32_t {
  kPixel, kDisk, kSquare, kLine, kStarShape, kCircle, kRingShape, kSphere, kFlareShape, kSparkShape,
  kExplosionShape, kCloudShape, kSmokeShape, kSnowShape
};

// Particles one effect makes, by size, and the radius they are strewn over.
struct REffectCount {
  std::array<int32_t, 3> count;
  double spread;  // times the size factor
};

// Sizes 0, 1 and 2 scale the types and spreads by these factors.
constexpr std::array<double, 3> kSizeFactor = {0.5, 1.0, 2.0};

// Rows by kind. Large smoke makes 12 particles, strewn up to 6 × 2 = 12 pixels from the point on
// each axis.
constexpr std::array<REffectCount, kEffectKindCount> kCounts = {{
    {{1, 1, 1}, 0},      // explosion
    {{1, 1, 1}, 0},      // ring
    {{1, 1, 1}, 0},      // ellipse
    {{15, 30, 60}, 0},   // firework
    {{3, 6, 12}, 6},     // smoke
    {{3, 6, 12}, 6},     // smoke up
    {{1, 1, 1}, 0},      // star
    {{1, 1, 1}, 0},      // spark
    {{1, 1, 1}, 0},      // flare
    {{1, 1, 1}, 0},      // cloud
    {{2, 5, 10}, 0},     // rain
    {{1, 2, 4}, 0},      // snow
}};

// Alpha at the start, middle and end of a particle's life.
void Fade(RParticleType& t, double a1, double a2, double a3) {
  t.alpha[0] = a1;
  t.alpha[1] = a2;
  t.alpha[2] = a3;
}

// m is the size factor. Fields a case does not set keep the type's defaults; orientation is random
// over a turn for every kind except ring, ellipse and rain, which reset it to all zeros.
RParticleType MakeEffectType(int32_t kind, double m) {
  RParticleType t;
  t.orientation = {0, 360, 0, 0};
  switch (kind) {
    case kExplosion:
      t.shape = kExplosionShape;
      t.size = {0.4 * m, 0.4 * m, 0.04 * m, 0};
      // m 2 gives a life of 12 + 8 = 20 steps.
      t.life_min = t.life_max = static_cast<int32_t>(12 + 4 * m);
      Fade(t, 1, 0.8, 0);
      break;
    case kRing:
    case kEllipse:
      t.shape = kRingShape;
      t.orientation = {};
      t.size = {0.1 * m, 0.1 * m, 0.08 * m, 0};
      // The ellipse is the ring with its height halved.
      if (kind == kEllipse) t.yscale = 0.5;
      t.life_min = t.life_max = static_cast<int32_t>(10 + 5 * m);
      Fade(t, 1, 0.6, 0);
      break;
    case kFirework:
      t.shape = kFlareShape;
      t.size = {0.1, 0.2, 0, 0};
      t.speed = {2 * m, 4 * m, -0.05, 0};
      t.direction = {0, 360, 0, 0};
      t.gravity_amount = 0.1;
      t.life_min = 20;
      // m 0.5 gives lives from 20 to 35 steps.
      t.life_max = static_cast<int32_t>(30 + 10 * m);
      Fade(t, 1, 1, 0);
      break;
    case kSmoke:
    case kSmokeUp:
      t.shape = kSmokeShape;
      t.size = {0.2 * m, 0.3 * m, 0.005, 0};
      if (kind == kSmoke) {
        t.speed = {0, 0.3, 0, 0};
        t.direction = {0, 360, 0, 0};
      } else {
        t.speed = {1, 2, 0, 0};
        t.direction = {80, 100, 0, 0};
      }
      t.life_min = 30;
      t.life_max = static_cast<int32_t>(40 + 10 * m);
      Fade(t, 0.6, 0.4, 0);
      break;
    case kStar:
      t.shape = kStarShape;
      t.size = {0.3 * m, 0.3 * m, -0.01 * m, 0};
      t.orientation = {0, 360, 5, 0};
      t.life_min = t.life_max = 20;
      Fade(t, 1, 1, 0);
      break;
    case kSpark:
      t.shape = kSparkShape;
      t.size = {0.3 * m, 0.3 * m, 0, 0};
      t.life_min = t.life_max = 8;
      Fade(t, 1, 0.5, 0);
      break;
    case kFlare:
      t.shape = kFlareShape;
      t.size = {0.5 * m, 0.5 * m, 0, 0};
      t.life_min = t.life_max = 15;
      Fade(t, 1, 0.6, 0);
      break;
    case kCloud:
      t.shape = kCloudShape;
      t.size = {m, m, 0, 0};
      t.speed = {0.1, 0.3, 0, 0};
      t.direction = {0, 360, 0, 0};
      t.life_min = t.life_max = 60;
      Fade(t, 0.5, 0.5, 0);
      break;
    // Rain and snow get their life from the room height in CreateEffect.
    case kRain:
      t.shape = kLine;
      t.orientation = {};
      t.orientation_relative = true;
      t.size = {0.3 * m, 0.3 * m, 0, 0};
      t.speed = {8, 10, 0, 0};
      t.direction = {255, 265, 0, 0};
      Fade(t, 0.8, 0.8, 0.8);
      break;
    case kSnow:
      t.shape = kSnowShape;
      t.size = {0.1 * m, 0.2 * m, 0, 0};
      t.speed = {1, 2, 0, 0};
      t.direction = {250, 290, 0, 10};
      Fade(t, 1, 1, 1);
      break;
    default: break;
  }
  return t;
}

}  // namespace

// Each system is made on the first effect that needs it, and its depth is set only then.
CParticleSystem& CParticles::EffectSystem(bool above) {
  std::unique_ptr<CParticleSystem>& system = above ? effects_above_ : effects_below_;
  if (!system) {
    system = std::make_unique<CParticleSystem>();
    system->depth = above ? kEffectAboveDepth : kEffectBelowDepth;
  }
  return *system;
}

void CParticles::CreateEffect(int32_t kind, double x, double y, int32_t size, int32_t colour, bool above,
                              double room_width, double room_height) {
  // An unknown kind does nothing; a size of 5 is clamped to 2, large.
  if (kind < 0 || kind >= kEffectKindCount) return;
  size = std::clamp(size, 0, 2);
  // Built once: 12 kinds × 3 sizes = 36 types, stored at kind × 3 + size.
  if (effect_types_.empty()) {
    for (int32_t k = 0; k < kEffectKindCount; ++k)
      for (double m : kSizeFactor) effect_types_.push_back(MakeEffectType(k, m));
  }
  // Large smoke is kind 4, size 2: index 14.
  const int32_t index = kind * 3 + size;
  RParticleType& type = effect_types_[static_cast<size_t>(index)];
  // The type given to CreateParticles is 2^30 plus the index; 14 becomes 1073741838.
  const int32_t type_index = (1 << 30) + index;
  CParticleSystem& system = EffectSystem(above);
  const REffectCount& counts = kCounts[static_cast<size_t>(kind)];
  const double spread = counts.spread * kSizeFactor[static_cast<size_t>(size)];
  for (int32_t i = 0; i < counts.count[static_cast<size_t>(size)]; ++i) {
    // A spread of 0, as for most kinds, puts every particle on the given point.
    double px = x + Random(-spread, spread), py = y + Random(-spread, spread);
    if (kind == kRain || kind == kSnow) {
      // Drops start over the room's top and last until they leave it.
      const double speed = kind == kRain ? 9 : 1.5;
      // A 480 high room gives rain 480 / 9 + 10 → 63 steps and snow 330. The change is written
      // into the stored type, so it stays until the next rain or snow effect of that size.
      type.life_min = type.life_max = static_cast<int32_t>(std::clamp(room_height / speed + 10, 10.0, 100000.0));
      // A room width below 1 is taken as 1.
      px = Random(0, std::max(room_width, 1.0));
      // Drops start up to a tenth of the room's height above its top.
      py = Random(-room_height * 0.1, 0);
    }
    CreateParticles(system, px, py, type_index, 1, colour);
  }
}

// The systems stay, only their particles go; systems not yet made are skipped.
void CParticles::ClearEffects() {
  if (effects_below_) effects_below_->particles.clear();
  if (effects_above_) effects_above_->particles.clear();
}

}  // namespace brixel::library

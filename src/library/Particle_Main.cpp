// The particle engine; see Particle_Main.h.
#include "library/Particle_Main.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/Support_Colour.h"
#include "platform/Platform_Stop.h"

namespace brixel::library {

namespace {

// Angles are kept in degrees throughout; this turns them into radians for the trigonometric calls.
constexpr double kDegrees = std::numbers::pi / 180.0;
// Type indices of the effects' own types, out of reach of game indices.
constexpr int32_t kEffectTypeBase = 1 << 30;

// A triangle wave over `t` with period `period`: 1 at 0, -1 half way.
double Triangle(int64_t t, int32_t period) {
  // The double modulo keeps p in [0, period) even for a negative t: t = -5, period 24 gives -5 %
  // 24 = -5, then (-5 + 24) % 24 = 19.
  const int64_t p = ((t % period) + period) % period;
  // With period 24: p = 0 gives 4 × 0.5 - 1 = 1, p = 6 gives 0, and p = 12 gives -1, rising back
  // to 1 as p nears 24.
  return 4.0 * std::abs(static_cast<double>(p) / period - 0.5) - 1.0;
}

int32_t RoundToInt(double v) {
  // NaN and infinities become 0, and other values are clamped to the int32 range before the cast,
  // because converting an out-of-range double to an integer is undefined behaviour.
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// A direction in degrees, 0 … 360, of the vector (vx, vy) with y downward.
double DirectionOf(double vx, double vy) {
  // The zero vector has no direction, so it is given 0 rather than whatever atan2 returns for it.
  if (vx == 0 && vy == 0) return 0;
  // y grows downward, so vy is negated: a vector of (0, -1), pointing up on screen, gives 90.
  double d = std::atan2(-vy, vx) / kDegrees;
  if (d < 0) d += 360;
  return d;
}

}  // namespace

bool RParticleRegion::Holds(double x, double y) const {
  // This also catches NaN bounds, and it keeps the divisions below away from a zero width or
  // height.
  if (!(xmin < xmax) || !(ymin < ymax)) return false;
  // u and v map the box onto [-1, 1]: with xmin 0 and xmax 10, x = 5 gives u = 0 and x = 10 gives
  // u = 1.
  const double u = (2 * x - xmin - xmax) / (xmax - xmin);
  const double v = (2 * y - ymin - ymax) / (ymax - ymin);
  switch (shape) {
    case kRegionEllipse: return u * u + v * v <= 1;
    case kRegionDiamond: return std::abs(u) + std::abs(v) <= 1;
    // Rectangles, lines and any other shape value use the plain box test.
    default: return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
  }
}

double CParticles::Random(double min, double max, int32_t distribution) {
  // The negated test also returns min when either bound is NaN.
  if (!(max > min)) return min;
  // Any distribution value other than the two Gaussian ones draws uniformly.
  if (distribution != kDistrGaussian && distribution != kDistrInvGaussian) return min + (max - min) * random_();
  double g = 0;
  // At most a few draws are ever needed; the bound keeps a broken generator
  // from spinning for ever.
  for (int tries = 0; tries < 1000; ++tries) {
    // Rejection sampling: g is uniform in [-3, 3) and is kept with probability exp(-g²/2), which
    // gives a bell centred on 0.
    g = (random_() - 0.5) * 6;
    if (std::exp(-g * g / 2) > random_()) break;
  }
  // This maps [-3, 3] onto [min, max], so draws pile up around the middle of the range.
  if (distribution == kDistrGaussian) return min + (max - min) * (g + 3) / 6;
  // Negative g is moved up by 6, which carries the peak to the ends: g = 0.1 lands near min, g =
  // -0.1 near max, and g = ±3 in the middle.
  if (g < 0) g += 6;
  return min + (max - min) * g / 6;
}

int32_t CParticles::CountWithChance(int32_t number) {
  if (number >= 0) return number;
  // For number = -4, 4 × r < 1 holds when r < 0.25, so one particle appears with chance 1/4.
  return random_() * -static_cast<double>(number) < 1 ? 1 : 0;
}

const RParticleType* CParticles::LookupType(int32_t index) const {
  // Indices from kEffectTypeBase upward address effect_types_ by their offset; all others,
  // negative ones included, go to the game's table.
  if (index >= kEffectTypeBase) {
    const size_t i = static_cast<size_t>(index - kEffectTypeBase);
    return i < effect_types_.size() ? &effect_types_[i] : nullptr;
  }
  return types_.Get(index);
}

void CParticles::InitialColour(const RParticleType& type, RParticle& particle) {
  const double* c = type.colours;
  // colours holds a min/max pair per channel at 0/1, 2/3 and 4/5; each channel is drawn from its
  // pair, rounded and clamped to 0 … 255.
  auto channel = [&](int i) { return std::clamp(RoundToInt(Random(c[i], c[i + 1])), 0, 255); };
  switch (type.colour_mode) {
    // Mode 3 packs the first channel into the low byte: channels 255, 0, 0 give 255.
    case 3: particle.colour = channel(0) + 256 * channel(2) + 65536 * channel(4); break;
    case 4: particle.colour = data::MakeColourHsv(channel(0), channel(2), channel(4)); break;
    // Mode 5 blends colours[0] and colours[1] by a uniform random weight.
    case 5: particle.colour = data::MergeColour(RoundToInt(c[0]), RoundToInt(c[1]), random_()); break;
    // Modes 0, 1 and 2 start at colours[0]; StepLooks recolours modes 1 and 2 on every step.
    default: particle.colour = RoundToInt(c[0]); break;
  }
}

RParticle CParticles::MakeParticle(const RParticleType& type, int32_t type_index, double x, double y) {
  RParticle p;
  p.type = type_index;
  // The previous position starts equal to the current one, so a deflection in the first step
  // mirrors the particle back onto its start.
  p.x = p.xprevious = x;
  p.y = p.yprevious = y;
  p.speed = Random(type.speed.min, type.speed.max);
  p.direction = Random(type.direction.min, type.direction.max);
  p.orientation = Random(type.orientation.min, type.orientation.max);
  p.life = RoundToInt(Random(type.life_min, type.life_max));
  InitialColour(type, p);
  p.alpha = type.alpha[0];
  p.size = Random(type.size.min, type.size.max);
  // start_frame offsets the animation, and phase shifts the wiggle waves so that particles of one
  // type do not wiggle in step.
  p.start_frame = type.random_start ? static_cast<int32_t>(random_() * 10000) : 0;
  p.phase = static_cast<int32_t>(random_() * 100000);
  return p;
}

void CParticles::CreateParticles(CParticleSystem& system, double x, double y, int32_t type, int32_t number,
                                 std::optional<int32_t> colour) {
  const RParticleType* t = LookupType(type);
  if (!t) return;
  const int32_t count = CountWithChance(number);
  // Stop requests are checked per particle, so a huge count cannot hold up a stop.
  for (int32_t i = 0; i < count && !platform::StopRequested(); ++i) {
    RParticle p = MakeParticle(*t, type, x, y);
    // Only the colour is overridden; every other field still comes from the type.
    if (colour) p.colour = *colour;
    system.particles.push_back(p);
  }
}

void CParticles::Burst(CParticleSystem& system, const REmitter& emitter, int32_t type, int32_t number) {
  // The type is checked first so a missing type draws nothing from the shared generator.
  if (!LookupType(type)) return;
  const RParticleRegion& r = emitter.region;
  const int32_t count = CountWithChance(number);
  for (int32_t i = 0; i < count && !platform::StopRequested(); ++i) {
    double u = 0, v = 0;
    // Points are drawn in the unit square and redrawn while they fall outside the shape; after
    // 1000 tries the last point is kept as it is.
    for (int tries = 0; tries < 1000; ++tries) {
      u = Random(0, 1, emitter.distribution);
      v = Random(0, 1, emitter.distribution);
      // With inverse Gaussian on a two-dimensional region, one coordinate is made uniform again,
      // so points gather along the edges rather than only at the corners.
      if (emitter.distribution == kDistrInvGaussian && r.shape != kRegionLine) {
        if (random_() < 0.5) {
          u = Random(0, 1);
        } else {
          v = Random(0, 1);
        }
      }
      // The ellipse is the circle of radius 0.5 about (0.5, 0.5) in the unit square; the diamond
      // test below is its L1 counterpart.
      if (r.shape == kRegionEllipse && (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) > 0.25) continue;
      if (r.shape == kRegionDiamond && std::abs(u - 0.5) + std::abs(v - 0.5) > 0.5) continue;
      break;
    }
    const double x = r.xmin + u * (r.xmax - r.xmin);
    // A line uses u for both axes, so its points lie on the diagonal from (xmin, ymin) to (xmax,
    // ymax).
    const double y = r.shape == kRegionLine ? r.ymin + u * (r.ymax - r.ymin) : r.ymin + v * (r.ymax - r.ymin);
    // A count of 1 is passed, so the chance for negative numbers is not applied a second time.
    CreateParticles(system, x, y, type, 1);
  }
}

// --- One step -----------------------------------------------------------------------

void CParticles::Update(CParticleSystem& system) {
  // A flooded system is left as it is once the run is asked to stop.
  if (platform::StopRequested()) return;
  // Dead particles are removed before anything moves them, and streams add their particles last,
  // so new particles neither move nor age in the step they are made.
  StepLife(system);
  StepMotion(system);
  if (!system.deflectors.Empty()) StepDeflectors(system);
  if (!system.changers.Empty()) StepChangers(system);
  if (!system.destroyers.Empty()) StepDestroyers(system);
  StepLooks(system);
  StepStreams(system);
}

void CParticles::StepLife(CParticleSystem& system) {
  // Secondary particles are appended; only those alive at the start age.
  const size_t count = system.particles.size();
  // count is fixed before the loop, so particles appended by step or death spawning are neither
  // aged nor spawn in this step.
  for (size_t i = 0; i < count && !platform::StopRequested(); ++i) {
    RParticle& p = system.particles[i];
    ++p.age;
    const RParticleType* type = LookupType(p.type);
    // A particle whose life is 0 or less dies in its first step.
    if (p.age >= p.life) {
      p.alive = false;
      if (type && type->death_number != 0) {
        // The coordinates are copied before CreateParticles, because its push_back may reallocate
        // the array and invalidate the reference p.
        const double x = p.x, y = p.y;
        CreateParticles(system, x, y, type->death_type, type->death_number);
      }
    } else if (type && type->step_number != 0) {
      // The position is read again by index for the same reason: p may no longer refer to live
      // memory once earlier iterations have appended.
      const double x = system.particles[i].x, y = system.particles[i].y;
      CreateParticles(system, x, y, type->step_type, type->step_number);
    }
  }
  // Dead particles are erased only after the loop, so indices stay valid while new particles are
  // appended.
  std::erase_if(system.particles, [](const RParticle& p) { return !p.alive; });
}

void CParticles::StepMotion(CParticleSystem& system) {
  // Any attractor forces the velocity to be recomputed from its components.
  const bool attracted = !system.attractors.Empty();
  for (RParticle& p : system.particles) {
    const RParticleType* type = LookupType(p.type);
    if (!type) continue;
    p.xprevious = p.x;
    p.yprevious = p.y;
    // Speed never drops below 0.
    p.speed = std::max(0.0, p.speed + type->speed.increment);
    p.direction += type->direction.increment;
    p.orientation += type->orientation.increment;
    double extra_x = 0, extra_y = 0;
    // Speed and direction are rebuilt from components only when a force acts, so otherwise
    // direction keeps its exact value, even beyond 360.
    if (type->gravity_amount != 0 || attracted) {
      double vx = std::cos(p.direction * kDegrees) * p.speed;
      double vy = -std::sin(p.direction * kDegrees) * p.speed;
      // The default gravity direction of 270 points down: cos 270 = 0 and -sin 270 = 1, so vy
      // grows, and y grows downward.
      vx += std::cos(type->gravity_direction * kDegrees) * type->gravity_amount;
      vy -= std::sin(type->gravity_direction * kDegrees) * type->gravity_amount;
      system.attractors.ForEach([&](const RAttractor& a) {
        const double dx = a.x - p.x, dy = a.y - p.y;
        const double distance = std::hypot(dx, dy);
        // An attractor is ignored for a particle at its exact centre, beyond its range, or with
        // zero force or zero range.
        if (distance == 0 || a.force == 0 || a.distance == 0 || distance > a.distance) return;
        // factor × (dx, dy) has length force, aimed at the attractor. For a linear attractor with
        // force 2, range 20 and the particle at distance 10: fall = 0.5, so the pull is 1.
        double factor = a.force / distance;
        const double fall = (a.distance - distance) / a.distance;
        if (a.kind == kForceLinear) factor *= fall;
        if (a.kind == kForceQuadratic) factor *= fall * fall;
        // An additive attractor changes the particle's lasting velocity; any other only displaces
        // it for this step, through extra_x and extra_y.
        if (a.additive) {
          vx += factor * dx;
          vy += factor * dy;
        } else {
          extra_x += factor * dx;
          extra_y += factor * dy;
        }
      });
      p.speed = std::hypot(vx, vy);
      p.direction = DirectionOf(vx, vy);
    }
    // Different periods (24 and 20) and phase multipliers keep the direction and speed wiggles
    // from lining up.
    const double w1 = Triangle(p.age + 3LL * p.phase, 24);
    const double w2 = Triangle(p.age + 4LL * p.phase, 20);
    // The wiggle affects only this step's movement; p.speed and p.direction are left unchanged.
    const double step = p.speed + w2 * type->speed.wiggle;
    const double direction = (p.direction + w1 * type->direction.wiggle) * kDegrees;
    p.x += std::cos(direction) * step + extra_x;
    p.y += -std::sin(direction) * step + extra_y;
  }
}

void CParticles::StepDeflectors(CParticleSystem& system) {
  system.deflectors.ForEach([&](const RDeflector& d) {
    RParticleRegion box = d.region;
    // Every deflector is tested as its bounding rectangle, whatever shape its region has.
    box.shape = kRegionRectangle;
    for (RParticle& p : system.particles) {
      if (p.x < box.xmin || p.x > box.xmax || p.y < box.ymin || p.y > box.ymax) continue;
      if (d.kind == kDeflectHorizontal) {
        // A horizontal deflector mirrors the x component of the motion: 30 becomes 150, and 200
        // becomes -20, which is then wrapped to 340.
        p.direction = 180 - p.direction;
        if (p.direction < 0) p.direction += 360;
        // The position is mirrored about the previous one, which undoes this step's x movement and
        // reverses it.
        p.x = 2 * p.xprevious - p.x;
      } else {
        // A vertical deflector mirrors the y component: 30 becomes 330.
        p.direction = 360 - p.direction;
        p.y = 2 * p.yprevious - p.y;
      }
      // Friction is taken off on each step the particle is inside; speed stops at 0.
      p.speed = std::max(0.0, p.speed - d.friction);
    }
  });
}

void CParticles::StepChangers(CParticleSystem& system) {
  system.changers.ForEach([&](const RChanger& c) {
    const RParticleType* to = LookupType(c.to);
    // A changer whose target type is missing does nothing.
    if (!to) return;
    for (RParticle& p : system.particles) {
      // A particle changed by an earlier changer in the same step carries its new type, so a later
      // changer whose from matches that type changes it again.
      if (p.type != c.from || !c.region.Holds(p.x, p.y)) continue;
      // A whole fresh particle supplies the new values, so random draws are spent even on fields
      // that this kind of change then ignores.
      const RParticle fresh = MakeParticle(*to, c.to, p.x, p.y);
      switch (c.kind) {
        case kChangeMotion:
          p.speed = fresh.speed;
          p.direction = fresh.direction;
          break;
        case kChangeShape:
          p.colour = fresh.colour;
          p.alpha = fresh.alpha;
          p.size = fresh.size;
          p.start_frame = fresh.start_frame;
          p.orientation = fresh.orientation;
          break;
        // kChangeAll, and any unknown kind, replaces the whole particle, so its age restarts at 0
        // with a new life; the previous position is kept so deflectors still see the last step.
        default: {
          const double xprevious = p.xprevious, yprevious = p.yprevious;
          p = fresh;
          p.xprevious = xprevious;
          p.yprevious = yprevious;
          break;
        }
      }
      p.type = c.to;
    }
  });
}

void CParticles::StepDestroyers(CParticleSystem& system) {
  system.destroyers.ForEach([&](const RDestroyer& d) {
    // Each destroyer removes every particle inside its region, so a particle inside any destroyer
    // is removed.
    std::erase_if(system.particles, [&](const RParticle& p) { return d.region.Holds(p.x, p.y); });
  });
}

void CParticles::StepLooks(CParticleSystem& system) {
  for (RParticle& p : system.particles) {
    const RParticleType* type = LookupType(p.type);
    if (!type) continue;
    p.size = std::max(0.0, p.size + type->size.increment);
    // life is at least 1, so the divisions below never divide by zero.
    const double life = std::max(1, p.life);
    const int32_t c1 = RoundToInt(type->colours[0]), c2 = RoundToInt(type->colours[1]);
    if (type->colour_mode == 1) {
      p.colour = data::MergeColour(c1, c2, std::min(p.age / life, 1.0));
    } else if (type->colour_mode == 2) {
      // Mode 2 blends colours[0] to colours[1] over the first half of the life, then colours[1] to
      // colours[2] over the second half: at age 75 of 100, h = 1.5, halfway from the second colour
      // to the third.
      const double h = std::min(2 * p.age / life, 2.0);
      p.colour = h < 1 ? data::MergeColour(c1, c2, h)
                       : data::MergeColour(c2, RoundToInt(type->colours[2]), h - 1);
    }
    // Alpha runs alpha[0] at birth, alpha[1] at mid-life and alpha[2] at the end; a life below 1
    // holds alpha[1].
    const double h = p.life < 1 ? 1 : 2.0 * p.age / p.life;
    p.alpha = h < 1 ? (1 - h) * type->alpha[0] + h * type->alpha[1]
                    : (2 - h) * type->alpha[1] + (h - 1) * type->alpha[2];
  }
}

void CParticles::StepStreams(CParticleSystem& system) {
  // A burst may not add emitters, but copy the list all the same: a burst
  // of a type never reaches the emitter table.
  std::vector<REmitter> streaming;
  system.emitters.ForEach([&](const REmitter& e) {
    if (e.stream != 0) streaming.push_back(e);
  });
  // A negative stream bursts one particle with chance 1/n per step, through CountWithChance.
  for (const REmitter& e : streaming) Burst(system, e, e.type, e.stream);
}

void CParticles::UpdateAutomatic() {
  // Game systems update only when automatic_update is set; the effects' systems always update when
  // they exist.
  systems_.ForEach([&](std::unique_ptr<CParticleSystem>& system) {
    if (system->automatic_update) Update(*system);
  });
  if (effects_below_) Update(*effects_below_);
  if (effects_above_) Update(*effects_above_);
}

// --- Drawing ------------------------------------------------------------------------

void CParticles::DrawParticle(const CParticleSystem& system, const RParticle& p, IParticleCanvas& canvas) {
  const RParticleType* type = LookupType(p.type);
  if (!type) return;
  RParticleLook look;
  look.sprite = type->sprite;
  look.shape = type->shape;
  // An image with no frames draws nothing, so no Draw call is made.
  const int32_t frames = canvas.FrameCount(type->sprite, type->shape);
  if (frames <= 0) return;
  look.frame = p.start_frame;
  if (type->animated) {
    // Plain animation advances one frame per step; a stretched one spreads the frames over the
    // life: 8 frames, life 40, age 10 give floor(8 × 10 / 40) = 2. The canvas wraps the frame.
    look.frame += type->stretched && p.life > 0
                      ? static_cast<int32_t>(std::floor(static_cast<double>(frames) * p.age / p.life))
                      : p.age;
  }
  // The size wiggle has period 16 and its own phase multiple; it scales both axes alike.
  const double size = p.size + Triangle(p.age + 2LL * p.phase, 16) * type->size.wiggle;
  look.xscale = size * type->xscale;
  look.yscale = size * type->yscale;
  look.angle = p.orientation + (type->orientation_relative ? p.direction : 0) +
               Triangle(p.age + p.phase, 16) * type->orientation.wiggle;
  // Particles are stored relative to the system, which is drawn at its x, y offset.
  look.x = p.x + system.x;
  look.y = p.y + system.y;
  look.colour = p.colour;
  look.alpha = p.alpha;
  look.additive = type->additive;
  canvas.Draw(look);
}

void CParticles::Draw(CParticleSystem& system, IParticleCanvas& canvas) {
  // Empty systems skip BeginSystem and EndSystem entirely.
  if (system.particles.empty() || platform::StopRequested()) return;
  canvas.BeginSystem();
  // Array order is creation order, so old_to_new draws the newest particles last, on top of the
  // others; otherwise the order is reversed.
  if (system.old_to_new) {
    for (const RParticle& p : system.particles) DrawParticle(system, p, canvas);
  } else {
    for (auto it = system.particles.rbegin(); it != system.particles.rend(); ++it) DrawParticle(system, *it, canvas);
  }
  canvas.EndSystem();
}

template <class F>
void CParticles::ForEachDrawn(F&& f) {
  systems_.ForEach([&](std::unique_ptr<CParticleSystem>& system) {
    if (system->automatic_draw) f(*system);
  });
  if (effects_below_) f(*effects_below_);
  if (effects_above_) f(*effects_above_);
}

std::optional<double> CParticles::NextDrawnDepth(double below) const {
  std::optional<double> best;
  // ForEachDrawn is not const, but the lambda only reads depths.
  const_cast<CParticles*>(this)->ForEachDrawn([&](CParticleSystem& system) {
    // Depths within 0.01 of below are left out, since they are drawn with it: for below = 10, a
    // depth of 9.995 is skipped and 9 wins over 5.
    if (system.depth < below - 0.01 && (!best || system.depth > *best)) best = system.depth;
  });
  return best;
}

void CParticles::DrawAtDepth(double depth, IParticleCanvas& canvas) {
  ForEachDrawn([&](CParticleSystem& system) {
    // The same 0.01 tolerance as NextDrawnDepth, so every system that function groups under one
    // depth is drawn here.
    if (std::abs(system.depth - depth) <= 0.01) Draw(system, canvas);
  });
}

}  // namespace brixel::library

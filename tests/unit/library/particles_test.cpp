// The particle engine: life, looks, motion, regions, emitters, deflectors,
// changers, destroyers, the drawing order and the table slots, with a
// generator of its own so every run draws the same numbers.
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <cstdint>
#include <vector>

#include "library/Particle_Main.h"
#include "platform/Platform_Stop.h"

using namespace brixel::library;

namespace {

// The game's generator, seeded.
struct Generator {
  // The next seed is seed * 134775813 + 1, and the uint32_t wraps modulo 2^32. Dividing by 2^32
  // gives numbers in [0, 1).
  uint32_t seed = 1;
  int64_t calls = 0;
  int64_t stop_after = -1;  // asks the run to stop after so many numbers
  double operator()() {
    // Counts the numbers drawn, starting from 1. The == check fires once, at exactly stop_after,
    // and never when stop_after is -1.
    if (++calls == stop_after) brixel::platform::RequestStop(SIGTERM);
    seed = seed * 134775813u + 1u;
    return seed * (1.0 / 4294967296.0);
  }
};

class Particles : public ::testing::Test {
 protected:
  Generator generator;
  // The engine draws every random number through this lambda, so the seeded generator makes each
  // run repeatable.
  CParticles engine{[this] { return generator(); }};
  CParticleSystem& NewSystem() { return *engine.System(engine.CreateSystem()); }
  RParticleType& NewType(int32_t* index = nullptr) {
    const int32_t t = engine.CreateType();
    if (index) *index = t;
    return *engine.Type(t);
  }
};

// Records what the engine draws.
struct Recorder : IParticleCanvas {
  std::vector<RParticleLook> drawn;
  // Gives one frame to each shape below kParticleShapeCount and none to any other shape.
  int32_t FrameCount(int32_t, int32_t shape) override { return shape < kParticleShapeCount ? 1 : 0; }
  void Draw(const RParticleLook& look) override { drawn.push_back(look); }
};

TEST_F(Particles, LifeOfOneEndsInTheFirstStep) {
  int32_t t = 0;
  RParticleType& type = NewType(&t);
  type.life_min = type.life_max = 1;
  CParticleSystem& s = NewSystem();
  engine.CreateParticles(s, 0, 0, t, 3);
  ASSERT_EQ(s.particles.size(), 3u);
  engine.Update(s);
  EXPECT_TRUE(s.particles.empty());
}

TEST_F(Particles, AlphaFollowsItsThreeStagesOverLife) {
  int32_t t = 0;
  RParticleType& type = NewType(&t);
  type.life_min = type.life_max = 10;
  type.alpha[0] = 1;
  type.alpha[1] = 0.5;
  type.alpha[2] = 0;
  CParticleSystem& s = NewSystem();
  engine.CreateParticles(s, 0, 0, t, 1);
  // The alpha runs from alpha[0] to alpha[1] over the first half of the life and on to alpha[2]
  // over the second. With a life of 10: age 1 gives 1 - 0.5 * 1/5 = 0.9, age 5 gives 0.5, and age
  // 9 gives 0.5 - 0.5 * 4/5 = 0.1.
  const std::vector<std::pair<int, double>> expected = {{1, 0.9}, {5, 0.5}, {9, 0.1}};
  int age = 0;
  for (const auto& [at, alpha] : expected) {
    while (age < at) {
      engine.Update(s);
      ++age;
    }
    ASSERT_EQ(s.particles.size(), 1u);
    EXPECT_NEAR(s.particles[0].alpha, alpha, 1e-9) << "age " << at;
  }
  engine.Update(s);
  EXPECT_TRUE(s.particles.empty()) << "gone when its age reaches its life";
}

TEST_F(Particles, ThreeColoursMergeOverLife) {
  int32_t t = 0;
  RParticleType& type = NewType(&t);
  type.life_min = type.life_max = 4;
  type.colour_mode = 2;
  // Colours are stored blue-green-red from the high byte down, so red is the low byte. Halfway
  // between two colours each channel ends at 0x80, which is half of 0xFF rounded up.
  type.colours[0] = 0x0000FF;  // red
  type.colours[1] = 0x00FF00;  // green
  type.colours[2] = 0xFF0000;  // blue
  CParticleSystem& s = NewSystem();
  engine.CreateParticles(s, 0, 0, t, 1);
  EXPECT_EQ(s.particles[0].colour, 0x0000FF);
  engine.Update(s);  // age 1: half way from red to green
  EXPECT_EQ(s.particles[0].colour, 0x008080);
  engine.Update(s);  // age 2: green
  EXPECT_EQ(s.particles[0].colour, 0x00FF00);
  engine.Update(s);  // age 3: half way from green to blue
  EXPECT_EQ(s.particles[0].colour, 0x808000);
}

TEST_F(Particles, GravityTurnsARestingParticleDownward) {
  int32_t t = 0;
  RParticleType& type = NewType(&t);
  type.gravity_amount = 1;
  type.gravity_direction = 270;
  CParticleSystem& s = NewSystem();
  engine.CreateParticles(s, 10, 10, t, 1);
  // Gravity adds to the speed before the particle moves. The speed is 1 after the first step and 2
  // after the second, so y goes 10, 11, 13, and a direction of 270 points down the screen.
  engine.Update(s);
  engine.Update(s);
  const RParticle& p = s.particles[0];
  EXPECT_NEAR(p.speed, 2, 1e-9);
  EXPECT_NEAR(p.direction, 270, 1e-9);
  EXPECT_NEAR(p.x, 10, 1e-9);
  EXPECT_NEAR(p.y, 13, 1e-9);  // 1 then 2 further down
}

TEST_F(Particles, AttractorPullsWithinItsReach) {
  int32_t t = 0;
  NewType(&t);
  CParticleSystem& s = NewSystem();
  // The particle at x 0 is 10 from the attractor and within its reach of 20. The particle at x 50
  // is 40 away and does not move.
  RAttractor& a = *s.attractors.Get(s.attractors.Create());
  a.x = 10;
  a.force = 2;
  a.distance = 20;
  engine.CreateParticles(s, 0, 0, t, 1);
  engine.CreateParticles(s, 50, 0, t, 1);  // out of reach
  engine.Update(s);
  EXPECT_NEAR(s.particles[0].x, 2, 1e-9) << "constant force, not additive: moved this step only";
  EXPECT_NEAR(s.particles[0].speed, 0, 1e-9);
  EXPECT_NEAR(s.particles[1].x, 50, 1e-9);
}

TEST_F(Particles, HorizontalDeflectorMirrorsTheDirection) {
  int32_t t = 0;
  RParticleType& type = NewType(&t);
  type.speed = {2, 2, 0, 0};
  type.direction = {30, 30, 0, 0};
  CParticleSystem& s = NewSystem();
  RDeflector& d = *s.deflectors.Get(s.deflectors.Create());
  d.kind = kDeflectHorizontal;
  // Regions list x1, x2, y1, y2 in that order, and then the shape.
  d.region = {0, 100, -100, 100};
  d.friction = 0.5;
  engine.CreateParticles(s, 50, 0, t, 1);
  engine.Update(s);
  const RParticle& p = s.particles[0];
  // A horizontal deflector mirrors the direction about the vertical, so 30 becomes 180 - 30 = 150.
  // Friction 0.5 takes the speed from 2 to 1.5.
  EXPECT_NEAR(p.direction, 150, 1e-9);
  EXPECT_NEAR(p.x, 50 - 2 * std::cos(30 * M_PI / 180), 1e-9) << "x mirrored about the previous x";
  EXPECT_NEAR(p.speed, 1.5, 1e-9);
}

TEST_F(Particles, RegionsHoldTheirShapes) {
  struct Case {
    int32_t shape;
    double x, y;
    bool inside;
  } cases[] = {
      {kRegionRectangle, 0, 0, true},   {kRegionRectangle, 10, 10, true}, {kRegionRectangle, 10.1, 5, false},
      {kRegionEllipse, 5, 5, true},     {kRegionEllipse, 1, 1, false},    {kRegionEllipse, 5, 0, true},
      {kRegionDiamond, 5, 0, true},     {kRegionDiamond, 2, 2, false},    {kRegionDiamond, 7.5, 7.5, true},
  };
  // With centre (5, 5) and half sizes of 5, the edges count as inside. The ellipse holds (5, 0) on
  // its rim but not (1, 1), where 0.64 + 0.64 = 1.28 exceeds 1. The diamond holds points where
  // |dx|/5 + |dy|/5 <= 1: (7.5, 7.5) gives exactly 1, and (2, 2) gives 1.2.
  for (const Case& c : cases) {
    RParticleRegion r{0, 10, 0, 10, c.shape};
    EXPECT_EQ(r.Holds(c.x, c.y), c.inside) << "shape " << c.shape << " at " << c.x << "," << c.y;
  }
  EXPECT_FALSE((RParticleRegion{10, 10, 0, 10, kRegionRectangle}.Holds(10, 5))) << "an empty region holds nothing";
}

TEST_F(Particles, LineEmitterPlacesParticlesOnItsSegment) {
  int32_t t = 0;
  NewType(&t);
  CParticleSystem& s = NewSystem();
  REmitter e;
  // A line region runs from (x1, y1) to (x2, y2), here from (0, 50) to (100, 150), so each point
  // on it has y - 50 = x.
  e.region = {0, 100, 50, 150, kRegionLine};
  engine.Burst(s, e, t, 20);
  ASSERT_EQ(s.particles.size(), 20u);
  for (const RParticle& p : s.particles) EXPECT_NEAR(p.y - 50, p.x, 1e-9);
}

TEST_F(Particles, StreamsBurstEveryStepAndNegativeCountsAreChances) {
  int32_t t = 0;
  RParticleType& type = NewType(&t);
  type.life_min = type.life_max = 100000;
  CParticleSystem& s = NewSystem();
  REmitter& e = *s.emitters.Get(s.emitters.Create());
  e.region = {0, 10, 0, 10, kRegionRectangle};
  e.type = t;
  // A positive stream makes that many particles at every Update, so 3 per step over 4 steps gives
  // 12.
  e.stream = 3;
  for (int i = 0; i < 4; ++i) engine.Update(s);
  EXPECT_EQ(s.particles.size(), 12u);
  // A stream of -4 gives each step a one-in-four chance of a single particle, about 500 in 2000
  // steps. The bounds allow for chance, and the seeded generator makes the count the same on every
  // run.
  e.stream = -4;
  s.particles.clear();
  for (int i = 0; i < 2000; ++i) engine.Update(s);
  EXPECT_GT(s.particles.size(), 400u);  // about a quarter of 2000
  EXPECT_LT(s.particles.size(), 600u);
}

TEST_F(Particles, DeathParticlesAndChangersAndDestroyers) {
  int32_t first = 0, second = 0;
  RParticleType& a = NewType(&first);
  a.life_min = a.life_max = 2;
  NewType(&second);
  // When a first-type particle dies, at the end of its life of 2, it leaves 2 particles of the
  // second type in its place.
  engine.Type(first)->death_type = second;
  engine.Type(first)->death_number = 2;
  CParticleSystem& s = NewSystem();
  engine.CreateParticles(s, 5, 5, first, 1);
  engine.Update(s);
  engine.Update(s);
  ASSERT_EQ(s.particles.size(), 2u);
  EXPECT_EQ(s.particles[0].type, second);

  RChanger& c = *s.changers.Get(s.changers.Create());
  c.region = {0, 10, 0, 10, kRegionRectangle};
  c.from = second;
  c.to = first;
  engine.Update(s);
  EXPECT_EQ(s.particles[0].type, first);
  // A changed particle takes the new type's whole set of values, including a new life of 2.
  EXPECT_EQ(s.particles[0].life, 2) << "changed whole: a fresh life";

  RDestroyer& d = *s.destroyers.Get(s.destroyers.Create());
  d.region = {0, 10, 0, 10, kRegionEllipse};
  engine.Update(s);
  EXPECT_TRUE(s.particles.empty());
}

TEST_F(Particles, DrawOrderAndTheDestroyedType) {
  int32_t t = 0, gone = 0;
  NewType(&t);
  NewType(&gone);
  CParticleSystem& s = NewSystem();
  engine.CreateParticles(s, 1, 0, t, 1);
  engine.CreateParticles(s, 2, 0, gone, 1);
  engine.CreateParticles(s, 3, 0, t, 1);
  engine.DestroyType(gone);
  // With old_to_new false the newest particles are drawn first. s.x shifts every drawn x, so the
  // particle at 3 is drawn at 103.
  s.old_to_new = false;
  s.x = 100;
  Recorder recorder;
  engine.Draw(s, recorder);
  ASSERT_EQ(recorder.drawn.size(), 2u) << "a particle of a destroyed type is not drawn";
  EXPECT_EQ(recorder.drawn[0].x, 103) << "newest first, at the system's offset";
  EXPECT_EQ(recorder.drawn[1].x, 101);
  engine.Update(s);  // and stepping it does no harm
}

TEST_F(Particles, TablesReuseTheFirstFreeSlot) {
  // The engine hands out the lowest free slot, whatever order the slots were freed in. Slot b is
  // freed before a, yet a comes back first. Indices outside the table, such as -1 and 7, give
  // nullptr.
  const int32_t a = engine.CreateType(), b = engine.CreateType(), c = engine.CreateType();
  engine.DestroyType(b);
  engine.DestroyType(a);
  EXPECT_EQ(engine.CreateType(), a);
  EXPECT_EQ(engine.CreateType(), b);
  EXPECT_EQ(engine.CreateType(), c + 1);
  EXPECT_EQ(engine.Type(-1), nullptr);
  EXPECT_EQ(engine.System(7), nullptr);
}

TEST_F(Particles, DepthMergeSeesSystemsAndEffects) {
  CParticleSystem& s = NewSystem();
  s.depth = 5;
  engine.CreateEffect(0, 10, 10, 1, 0xFFFFFF, true, 640, 480);
  // NextDrawnDepth gives the next depth below its argument where something is drawn. The system at
  // 5 comes first and the above-effects come after it, so kEffectAboveDepth is below 5. A system
  // with automatic_draw off is passed over.
  EXPECT_EQ(engine.NextDrawnDepth(1e300), 5);
  EXPECT_EQ(engine.NextDrawnDepth(5), kEffectAboveDepth);
  s.automatic_draw = false;
  EXPECT_EQ(engine.NextDrawnDepth(1e300), kEffectAboveDepth);
  engine.ClearEffects();
  Recorder recorder;
  engine.DrawAtDepth(kEffectAboveDepth, recorder);
  EXPECT_TRUE(recorder.drawn.empty());
}

TEST_F(Particles, EveryEffectKindMakesParticles) {
  for (int32_t kind = 0; kind < kEffectKindCount; ++kind) {
    for (int32_t size = 0; size < 3; ++size) {
      engine.ClearEffects();
      // The last three arguments give whether the effect goes above, here false and so drawn at
      // kEffectBelowDepth, and the room's width and height.
      engine.CreateEffect(kind, 100, 100, size, 0x00FF00, false, 320, 240);
      Recorder recorder;
      engine.DrawAtDepth(kEffectBelowDepth, recorder);
      ASSERT_FALSE(recorder.drawn.empty()) << "kind " << kind << " size " << size;
      EXPECT_EQ(recorder.drawn[0].colour, 0x00FF00);
    }
  }
  engine.ClearEffects();
  engine.CreateEffect(kEffectKindCount, 0, 0, 0, 0, false, 10, 10);
  Recorder recorder;
  engine.DrawAtDepth(kEffectBelowDepth, recorder);
  EXPECT_TRUE(recorder.drawn.empty()) << "an unknown kind makes nothing";
}

}  // namespace

// A flood (a creation or a burst of millions, a type that makes one of itself
// every step) stops growing once the run is asked to stop: the game then ends
// instead of working on in one call.
TEST_F(Particles, AFloodStopsOnAStopRequest) {
  int32_t t = 0;
  RParticleType& type = NewType(&t);
  type.life_min = type.life_max = 100000;
  CParticleSystem& s = NewSystem();
  // The generator requests a stop on the 5000th number it draws, partway through the 20000000
  // particles.
  generator.stop_after = 5000;
  engine.CreateParticles(s, 0, 0, t, 20000000);
  EXPECT_LT(s.particles.size(), 10000u);
  // Clears the stop so the Burst below can run. The request must also be cleared at the end of the
  // test, or it would remain set for any later test.
  brixel::platform::ClearStopRequest();

  s.particles.clear();
  REmitter& e = *s.emitters.Get(s.emitters.Create());
  e.region = {0, 10, 0, 10, kRegionRectangle};
  // Resetting the count lets the == check in the generator fire again at 5000 during the Burst.
  // The count is already past 5000, so without the reset the check would never match.
  generator.calls = 0;
  engine.Burst(s, e, t, 20000000);
  EXPECT_LT(s.particles.size(), 10000u);

  type.step_type = t;
  type.step_number = 1;
  const size_t before = s.particles.size();
  // The stop request is still set. Even though each particle now makes one of its own type every
  // step, this Update adds none.
  engine.Update(s);
  EXPECT_EQ(s.particles.size(), before);
  brixel::platform::ClearStopRequest();
}

// Function_Particles: the part_ and effect_ functions over the particle
// engine of Particle_Main. The engine is made on first use and lives as
// long as the runtime. Index arguments are rounded; a system, type or
// component that does not exist makes a function do nothing, silently.
// The setters store their arguments in the order of the engine's fields.
#include <cmath>
#include <memory>

#include "code/Code_Runtime.h"
#include "code/Function_Main.h"
#include "graphics/Graphics_Drawing.h"
#include "graphics/Graphics_Particles.h"
#include "library/Function_Particles.h"
#include "library/Particle_Main.h"
#include "world/World_Main.h"

namespace brixel::library {

namespace {

using code::RFunctionCall;
using code::RFunctionHandler;

bool Flag(const RFunctionCall& call, int32_t i) { return call.Real(i) >= 0.5; }

// Goes through Particles, so whichever part_ or effect_ function runs first creates the engine.
CParticles& Engine(RFunctionCall& call) { return Particles(call.runtime); }

// --- Types ------------------------------------------------------------------------

template <void (*Body)(RFunctionCall&, RParticleType&)>
void WithType(RFunctionCall& call) {
  // Body runs only when argument 0 names a live type; otherwise the call ends with its result
  // untouched.
  if (RParticleType* type = Engine(call).Type(call.Int(0))) Body(call, *type);
}

void TypeCreate(RFunctionCall& call) { call.result = Engine(call).CreateType(); }
void TypeDestroy(RFunctionCall& call) { Engine(call).DestroyType(call.Int(0)); }
void TypeExists(RFunctionCall& call) { call.result = Engine(call).Type(call.Int(0)) ? 1.0 : 0.0; }
// Assigning a default-constructed value resets every field of the type at once, including sprite,
// colours and alpha.
void TypeClear(RFunctionCall&, RParticleType& t) { t = RParticleType(); }
// Choosing a shape sets sprite to -1, which drops any sprite chosen before; part_type_sprite in
// turn leaves shape as it was.
void TypeShape(RFunctionCall& call, RParticleType& t) {
  t.shape = call.Int(1);
  t.sprite = -1;
}
void TypeSprite(RFunctionCall& call, RParticleType& t) {
  t.sprite = call.Int(1);
  t.animated = Flag(call, 2);
  t.stretched = Flag(call, 3);
  t.random_start = Flag(call, 4);
}
// Packs arguments 1 to 4 into an RRange in that order, so size, speed, direction and orientation
// all take the same argument layout after the type.
RRange Range(const RFunctionCall& call) { return {call.Real(1), call.Real(2), call.Real(3), call.Real(4)}; }
void TypeSize(RFunctionCall& call, RParticleType& t) { t.size = Range(call); }
void TypeScale(RFunctionCall& call, RParticleType& t) {
  t.xscale = call.Real(1);
  t.yscale = call.Real(2);
}
void TypeLife(RFunctionCall& call, RParticleType& t) {
  // Both bounds are stored as given; nothing here checks that life_min is at most life_max.
  t.life_min = call.Int(1);
  t.life_max = call.Int(2);
}
// part_type_step and part_type_death take the number before the type.
void TypeStep(RFunctionCall& call, RParticleType& t) {
  t.step_number = call.Int(1);
  t.step_type = call.Int(2);
}
void TypeDeath(RFunctionCall& call, RParticleType& t) {
  t.death_number = call.Int(1);
  t.death_type = call.Int(2);
}
void TypeSpeed(RFunctionCall& call, RParticleType& t) { t.speed = Range(call); }
void TypeDirection(RFunctionCall& call, RParticleType& t) { t.direction = Range(call); }
void TypeOrientation(RFunctionCall& call, RParticleType& t) {
  t.orientation = Range(call);
  t.orientation_relative = Flag(call, 5);
}
void TypeGravity(RFunctionCall& call, RParticleType& t) {
  t.gravity_amount = call.Real(1);
  t.gravity_direction = call.Real(2);
}
// Copies up to six colours from argument 1 on, stopping at the last argument given; slots past it
// keep their old values. For example, part_type_color with three arguments sets colours[0] and
// colours[1] and leaves colours[2] to colours[5] untouched. The mode number records which setter
// was used.
void SetColours(RFunctionCall& call, RParticleType& t, int32_t mode) {
  t.colour_mode = mode;
  for (int32_t i = 1; i < call.count && i <= 6; ++i) t.colours[i - 1] = call.Real(i);
}
void TypeColourMix(RFunctionCall& call, RParticleType& t) { SetColours(call, t, 5); }
void TypeColourRgb(RFunctionCall& call, RParticleType& t) { SetColours(call, t, 3); }
void TypeColourHsv(RFunctionCall& call, RParticleType& t) { SetColours(call, t, 4); }
void TypeColour(RFunctionCall& call, RParticleType& t) { SetColours(call, t, 2); }
void TypeAlpha(RFunctionCall& call, RParticleType& t) {
  // Exactly three alpha values are read, from arguments 1, 2 and 3.
  for (int32_t i = 0; i < 3; ++i) t.alpha[i] = call.Real(i + 1);
}
void TypeBlend(RFunctionCall& call, RParticleType& t) { t.additive = Flag(call, 1); }

// --- Systems -------------------------------------------------------------------------

template <void (*Body)(RFunctionCall&, CParticleSystem&)>
void WithSystem(RFunctionCall& call) {
  // Same pattern as WithType: a missing system makes the call do nothing.
  if (CParticleSystem* system = Engine(call).System(call.Int(0))) Body(call, *system);
}

void SystemCreate(RFunctionCall& call) { call.result = Engine(call).CreateSystem(); }
void SystemDestroy(RFunctionCall& call) { Engine(call).DestroySystem(call.Int(0)); }
void SystemExists(RFunctionCall& call) { call.result = Engine(call).System(call.Int(0)) ? 1.0 : 0.0; }
void SystemClear(RFunctionCall&, CParticleSystem& s) { CParticles::ClearSystem(s); }
void SystemDrawOrder(RFunctionCall& call, CParticleSystem& s) { s.old_to_new = Flag(call, 1); }
void SystemDepth(RFunctionCall& call, CParticleSystem& s) { s.depth = call.Real(1); }
void SystemPosition(RFunctionCall& call, CParticleSystem& s) {
  s.x = call.Real(1);
  s.y = call.Real(2);
}
void SystemAutoUpdate(RFunctionCall& call, CParticleSystem& s) { s.automatic_update = Flag(call, 1); }
void SystemAutoDraw(RFunctionCall& call, CParticleSystem& s) { s.automatic_draw = Flag(call, 1); }
void SystemUpdate(RFunctionCall& call, CParticleSystem& s) { Engine(call).Update(s); }
// Draws only when there is a world with a drawing context; with none, the call does nothing.
void SystemDrawIt(RFunctionCall& call, CParticleSystem& s) {
  world::CWorld* world = call.runtime.world;
  if (!world || !world->drawing) return;
  Engine(call).Draw(s, world->drawing->ParticleCanvas());
}

// --- Particles -------------------------------------------------------------------------

void ParticlesCreate(RFunctionCall& call, CParticleSystem& s) {
  // Passes x and y as reals, then arguments 3 and 4 rounded.
  Engine(call).CreateParticles(s, call.Real(1), call.Real(2), call.Int(3), call.Int(4));
}
void ParticlesCreateColour(RFunctionCall& call, CParticleSystem& s) {
  // Passes argument 5 where ParticlesCreate passes argument 4, and argument 4 as an extra last
  // argument.
  Engine(call).CreateParticles(s, call.Real(1), call.Real(2), call.Int(3), call.Int(5), call.Int(4));
}
// Only the particle array is emptied; emitters and the other components stay.
void ParticlesClear(RFunctionCall&, CParticleSystem& s) { s.particles.clear(); }
void ParticlesCount(RFunctionCall& call, CParticleSystem& s) { call.result = static_cast<double>(s.particles.size()); }

// --- Components: emitters, attractors, destroyers, deflectors, changers ---------------

CSlotTable<REmitter>& TableOf(CParticleSystem& s, REmitter*) { return s.emitters; }
// These overloads pick a component table by the pointer type of their second parameter, so the
// choice is made at compile time.
CSlotTable<RAttractor>& TableOf(CParticleSystem& s, RAttractor*) { return s.attractors; }
CSlotTable<RDestroyer>& TableOf(CParticleSystem& s, RDestroyer*) { return s.destroyers; }
CSlotTable<RDeflector>& TableOf(CParticleSystem& s, RDeflector*) { return s.deflectors; }
CSlotTable<RChanger>& TableOf(CParticleSystem& s, RChanger*) { return s.changers; }

// The null pointer only tags which TableOf overload applies and is never dereferenced; a component
// type with no overload fails to compile.
template <class T>
CSlotTable<T>& Table(CParticleSystem& s) {
  return TableOf(s, static_cast<T*>(nullptr));
}

template <class T>
void ComponentCreate(RFunctionCall& call) {
  // Unlike the other component functions, creation reports a missing system by setting the result
  // to -1.
  CParticleSystem* s = Engine(call).System(call.Int(0));
  call.result = s ? Table<T>(*s).Create() : -1;
}
template <class T>
void ComponentDestroy(RFunctionCall& call, CParticleSystem& s) {
  Table<T>(s).Destroy(call.Int(1));
}
template <class T>
void ComponentDestroyAll(RFunctionCall&, CParticleSystem& s) {
  Table<T>(s).Clear();
}
template <class T>
void ComponentExists(RFunctionCall& call) {
  CParticleSystem* s = Engine(call).System(call.Int(0));
  // The && stops before Get when the system is missing, so a missing system and a missing
  // component both give 0.
  call.result = s && Table<T>(*s).Get(call.Int(1)) ? 1.0 : 0.0;
}
template <class T>
void ComponentClear(RFunctionCall& call, CParticleSystem& s) {
  // Resets the component to its defaults but leaves its slot in place, so its index stays valid;
  // only Destroy frees the slot.
  if (T* c = Table<T>(s).Get(call.Int(1))) *c = T();
}

template <class T, void (*Body)(RFunctionCall&, CParticleSystem&, T&)>
void WithComponent(RFunctionCall& call) {
  // Both the system (argument 0) and the component (argument 1) must exist before Body runs.
  CParticleSystem* s = Engine(call).System(call.Int(0));
  if (!s) return;
  if (T* c = Table<T>(*s).Get(call.Int(1))) Body(call, *s, *c);
}

// xmin, xmax, ymin, ymax from argument 2 on.
void Box(const RFunctionCall& call, RParticleRegion& r) {
  // The four bounds are stored as given, with no swap when a minimum exceeds its maximum.
  r.xmin = call.Real(2);
  r.xmax = call.Real(3);
  r.ymin = call.Real(4);
  r.ymax = call.Real(5);
}

// Emitters read the distribution at argument 6 and the shape at argument 7; destroyers and
// changers have no distribution, so their shape sits at argument 6.
void EmitterRegion(RFunctionCall& call, CParticleSystem&, REmitter& e) {
  Box(call, e.region);
  e.distribution = call.Int(6);
  e.region.shape = call.Int(7);
}
void EmitterBurst(RFunctionCall& call, CParticleSystem& s, REmitter& e) {
  const REmitter emitter = e;  // the burst may grow the particle array, not the emitters
  // Arguments 2 and 3 are passed to Burst rounded, together with the copied emitter.
  Engine(call).Burst(s, emitter, call.Int(2), call.Int(3));
}
void EmitterStream(RFunctionCall& call, CParticleSystem&, REmitter& e) {
  // Only stores the values in the emitter; this call itself creates no particles.
  e.type = call.Int(2);
  e.stream = call.Int(3);
}
void AttractorPosition(RFunctionCall& call, CParticleSystem&, RAttractor& a) {
  a.x = call.Real(2);
  a.y = call.Real(3);
}
// Force and distance are reals, argument 4 is rounded and argument 5 goes through Flag.
void AttractorForce(RFunctionCall& call, CParticleSystem&, RAttractor& a) {
  a.force = call.Real(2);
  a.distance = call.Real(3);
  a.kind = call.Int(4);
  a.additive = Flag(call, 5);
}
void DestroyerRegion(RFunctionCall& call, CParticleSystem&, RDestroyer& d) {
  Box(call, d.region);
  d.region.shape = call.Int(6);
}
void DeflectorRegion(RFunctionCall& call, CParticleSystem&, RDeflector& d) { Box(call, d.region); }
void DeflectorKind(RFunctionCall& call, CParticleSystem&, RDeflector& d) { d.kind = call.Int(2); }
void DeflectorFriction(RFunctionCall& call, CParticleSystem&, RDeflector& d) { d.friction = call.Real(2); }
void ChangerRegion(RFunctionCall& call, CParticleSystem&, RChanger& c) {
  Box(call, c.region);
  c.region.shape = call.Int(6);
}
void ChangerKind(RFunctionCall& call, CParticleSystem&, RChanger& c) { c.kind = call.Int(2); }
void ChangerTypes(RFunctionCall& call, CParticleSystem&, RChanger& c) {
  // Both type indices are stored rounded; this call does not check that those types exist.
  c.from = call.Int(2);
  c.to = call.Int(3);
}

// --- Effects -------------------------------------------------------------------------------

void Effect(RFunctionCall& call, bool above) {
  // Width and height stay 0 when there is no world or no room, and CreateEffect receives those
  // zeros.
  double width = 0, height = 0;
  if (world::CWorld* world = call.runtime.world; world && world->Room()) {
    width = world->Room()->settings.width;
    height = world->Room()->settings.height;
  }
  // Argument 0 and arguments 3 and 4 are rounded; arguments 1 and 2 pass as reals.
  Engine(call).CreateEffect(call.Int(0), call.Real(1), call.Real(2), call.Int(3), call.Int(4), above, width, height);
}
void EffectBelow(RFunctionCall& call) { Effect(call, false); }
void EffectAbove(RFunctionCall& call) { Effect(call, true); }
void EffectClear(RFunctionCall& call) { Engine(call).ClearEffects(); }

// Expands to five table entries per component kind. Create and exists bypass WithSystem because
// they must still set a result (-1 or 0) when the system is missing; the other three simply do
// nothing then.
#define COMPONENT_FUNCTIONS(prefix, T)                                              \
  {prefix "_create", ComponentCreate<T>},                                           \
      {prefix "_destroy", WithSystem<ComponentDestroy<T>>},                         \
      {prefix "_destroy_all", WithSystem<ComponentDestroyAll<T>>},                  \
      {prefix "_exists", ComponentExists<T>}, {prefix "_clear", WithSystem<ComponentClear<T>>}

// Binds each game-language name to its handler. The names spell "color" while the handlers spell
// "Colour", and the same handler templates serve every component kind.
constexpr RFunctionHandler kParticles[] = {
    {"part_type_create", TypeCreate},
    {"part_type_destroy", TypeDestroy},
    {"part_type_exists", TypeExists},
    {"part_type_clear", WithType<TypeClear>},
    {"part_type_shape", WithType<TypeShape>},
    {"part_type_sprite", WithType<TypeSprite>},
    {"part_type_size", WithType<TypeSize>},
    {"part_type_scale", WithType<TypeScale>},
    {"part_type_life", WithType<TypeLife>},
    {"part_type_step", WithType<TypeStep>},
    {"part_type_death", WithType<TypeDeath>},
    {"part_type_speed", WithType<TypeSpeed>},
    {"part_type_direction", WithType<TypeDirection>},
    {"part_type_orientation", WithType<TypeOrientation>},
    {"part_type_gravity", WithType<TypeGravity>},
    {"part_type_color_mix", WithType<TypeColourMix>},
    {"part_type_color_rgb", WithType<TypeColourRgb>},
    {"part_type_color_hsv", WithType<TypeColourHsv>},
    {"part_type_color", WithType<TypeColour>},
    {"part_type_alpha", WithType<TypeAlpha>},
    {"part_type_blend", WithType<TypeBlend>},
    {"part_system_create", SystemCreate},
    {"part_system_destroy", SystemDestroy},
    {"part_system_exists", SystemExists},
    {"part_system_clear", WithSystem<SystemClear>},
    {"part_system_draw_order", WithSystem<SystemDrawOrder>},
    {"part_system_depth", WithSystem<SystemDepth>},
    {"part_system_position", WithSystem<SystemPosition>},
    {"part_system_automatic_update", WithSystem<SystemAutoUpdate>},
    {"part_system_automatic_draw", WithSystem<SystemAutoDraw>},
    {"part_system_update", WithSystem<SystemUpdate>},
    {"part_system_drawit", WithSystem<SystemDrawIt>},
    {"part_particles_create", WithSystem<ParticlesCreate>},
    {"part_particles_create_color", WithSystem<ParticlesCreateColour>},
    {"part_particles_clear", WithSystem<ParticlesClear>},
    {"part_particles_count", WithSystem<ParticlesCount>},
    COMPONENT_FUNCTIONS("part_emitter", REmitter),
    {"part_emitter_region", WithComponent<REmitter, EmitterRegion>},
    {"part_emitter_burst", WithComponent<REmitter, EmitterBurst>},
    {"part_emitter_stream", WithComponent<REmitter, EmitterStream>},
    COMPONENT_FUNCTIONS("part_attractor", RAttractor),
    {"part_attractor_position", WithComponent<RAttractor, AttractorPosition>},
    {"part_attractor_force", WithComponent<RAttractor, AttractorForce>},
    COMPONENT_FUNCTIONS("part_destroyer", RDestroyer),
    {"part_destroyer_region", WithComponent<RDestroyer, DestroyerRegion>},
    COMPONENT_FUNCTIONS("part_deflector", RDeflector),
    {"part_deflector_region", WithComponent<RDeflector, DeflectorRegion>},
    {"part_deflector_kind", WithComponent<RDeflector, DeflectorKind>},
    {"part_deflector_friction", WithComponent<RDeflector, DeflectorFriction>},
    COMPONENT_FUNCTIONS("part_changer", RChanger),
    {"part_changer_region", WithComponent<RChanger, ChangerRegion>},
    {"part_changer_kind", WithComponent<RChanger, ChangerKind>},
    {"part_changer_types", WithComponent<RChanger, ChangerTypes>},
    {"effect_create_below", EffectBelow},
    {"effect_create_above", EffectAbove},
    {"effect_clear", EffectClear},
};

#undef COMPONENT_FUNCTIONS

}  // namespace

// Creates the engine on first request and keeps it on the runtime, so every later call reuses the
// same one. The random source captures runtime by reference, so the engine's random numbers come
// from the runtime's own generator; that reference stays valid only while the engine is owned by
// that runtime.
CParticles& Particles(code::CRuntime& runtime) {
  if (!runtime.particles) {
    runtime.particles = std::make_shared<CParticles>([&runtime] { return code::RandomReal(runtime); });
  }
  return *runtime.particles;
}

}  // namespace brixel::library

namespace brixel::code {

// Returns a span over the whole kParticles table.
std::span<const RFunctionHandler> ParticleHandlers() { return library::kParticles; }

}  // namespace brixel::code

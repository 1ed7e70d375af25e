// The particle engine: particle types, particle systems and the particles,
// emitters, attractors, destroyers, deflectors and changers of a system.
//
// Types and systems live in two growable tables; a new one takes the first
// free slot, else a slot is appended (so destroyed indices are reused, as
// games expect). A system's components live in tables of their own handled
// the same way. Particles live in the system's array in creation order.
//
// The engine knows no graphics: drawing a system hands every particle's
// image, frame, place, scale, angle, colour, alpha and blend to an
// IParticleCanvas, and random draws come from the game's shared generator
// through the function given at construction. Functions given a system,
// type or component that does not exist do nothing and report nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brixel::library {

enum ParticleDistribution : int32_t { kDistrLinear = 0, kDistrGaussian = 1, kDistrInvGaussian = 2 };
enum ParticleRegion : int32_t { kRegionRectangle = 0, kRegionEllipse = 1, kRegionDiamond = 2, kRegionLine = 3 };
enum AttractorKind : int32_t { kForceConstant = 0, kForceLinear = 1, kForceQuadratic = 2 };
enum DeflectorKind : int32_t { kDeflectVertical = 0, kDeflectHorizontal = 1 };
enum ChangerKind : int32_t { kChangeAll = 0, kChangeShape = 1, kChangeMotion = 2 };

// The built-in shapes pt_shape_pixel (0) … pt_shape_snow (13).
constexpr int32_t kParticleShapeCount = 14;

struct RRange {
  double min = 0, max = 0, increment = 0, wiggle = 0;
};

struct RParticleType {
  int32_t sprite = -1;  // -1: the shape
  bool animated = true;
  bool stretched = false;
  bool random_start = false;
  int32_t shape = 0;
  RRange size{1, 1, 0, 0};
  double xscale = 1, yscale = 1;
  int32_t life_min = 100, life_max = 100;
  int32_t death_type = 0, death_number = 0;
  int32_t step_type = 0, step_number = 0;
  RRange speed;
  RRange direction;
  double gravity_amount = 0, gravity_direction = 270;
  RRange orientation;
  bool orientation_relative = false;
  int32_t colour_mode = 0;
  double colours[6] = {16777215, 16777215, 16777215, 0, 0, 0};
  double alpha[3] = {1, 1, 1};
  bool additive = false;
};

struct RParticle {
  bool alive = true;
  int32_t type = 0;
  int32_t age = 0;
  int32_t life = 0;
  double x = 0, y = 0, xprevious = 0, yprevious = 0;
  double speed = 0, direction = 0, orientation = 0;
  int32_t colour = 16777215;
  double alpha = 1;
  double size = 1;
  int32_t start_frame = 0;
  int32_t phase = 0;
};

// A rectangle of the room with the shape of the region inside it.
struct RParticleRegion {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t shape = kRegionRectangle;
  // Whether the point lies in the region (edges included); a region with
  // xmin >= xmax or ymin >= ymax holds nothing.
  bool Holds(double x, double y) const;
};

struct REmitter {
  int32_t stream = 0;  // particles burst every step; 0: no stream
  RParticleRegion region;
  int32_t distribution = kDistrLinear;
  int32_t type = 0;
};

struct RAttractor {
  double x = 0, y = 0;
  double force = 0, distance = 0;
  int32_t kind = kForceConstant;
  bool additive = false;
};

struct RDestroyer {
  RParticleRegion region;
};

struct RDeflector {
  RParticleRegion region;  // always a rectangle
  int32_t kind = kDeflectVertical;
  double friction = 0;
};

struct RChanger {
  RParticleRegion region;
  int32_t from = 0, to = 0;
  int32_t kind = kChangeAll;
};

// A table whose destroyed entries leave a free slot for the next one made.
template <class T>
class CSlotTable {
 public:
  int32_t Create(T value = T()) {
    for (size_t i = first_free_; i < slots_.size(); ++i) {
      if (!slots_[i]) {
        slots_[i] = std::move(value);
        first_free_ = i + 1;
        return static_cast<int32_t>(i);
      }
    }
    slots_.emplace_back(std::move(value));
    first_free_ = slots_.size();
    return static_cast<int32_t>(slots_.size() - 1);
  }
  T* Get(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= slots_.size() || !slots_[static_cast<size_t>(index)]) return nullptr;
    return &*slots_[static_cast<size_t>(index)];
  }
  const T* Get(int32_t index) const { return const_cast<CSlotTable*>(this)->Get(index); }
  void Destroy(int32_t index) {
    if (!Get(index)) return;
    slots_[static_cast<size_t>(index)].reset();
    first_free_ = std::min(first_free_, static_cast<size_t>(index));
  }
  void Clear() {
    slots_.clear();
    first_free_ = 0;
  }
  bool Empty() const {
    for (const std::optional<T>& slot : slots_)
      if (slot) return false;
    return true;
  }
  template <class F>
  void ForEach(F&& f) {
    for (std::optional<T>& slot : slots_)
      if (slot) f(*slot);
  }
  int32_t Size() const { return static_cast<int32_t>(slots_.size()); }

 private:
  std::vector<std::optional<T>> slots_;
  size_t first_free_ = 0;  // no free slot lies before it
};

struct CParticleSystem {
  std::vector<RParticle> particles;
  CSlotTable<REmitter> emitters;
  CSlotTable<RAttractor> attractors;
  CSlotTable<RDestroyer> destroyers;
  CSlotTable<RDeflector> deflectors;
  CSlotTable<RChanger> changers;
  bool old_to_new = true;
  double depth = 0;
  double x = 0, y = 0;
  bool automatic_update = true;
  bool automatic_draw = true;
};

// How one particle is to be drawn.
struct RParticleLook {
  int32_t sprite = -1;  // a game sprite, or -1 for the built-in shape
  int32_t shape = 0;
  int32_t frame = 0;    // not yet wrapped to the image's frame count
  double x = 0, y = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;     // degrees
  int32_t colour = 16777215;
  double alpha = 1;
  bool additive = false;
};

class IParticleCanvas {
 public:
  virtual ~IParticleCanvas() = default;
  // Frames of the particle's image: the game sprite's, or the built-in
  // shape's when `sprite` is -1; 0 when there is nothing to draw.
  virtual int32_t FrameCount(int32_t sprite, int32_t shape) = 0;
  virtual void Draw(const RParticleLook& look) = 0;
  // Around the drawing of one system (texture interpolation on for it).
  virtual void BeginSystem() {}
  virtual void EndSystem() {}
};

// The built-in effects (effect_create_below/above): kinds ef_explosion 0 …
// ef_snow 11, sizes 0 small, 1 medium, 2 large.
constexpr int32_t kEffectKindCount = 12;
constexpr double kEffectBelowDepth = 100000;
constexpr double kEffectAboveDepth = -100000;

class CParticles {
 public:
  // `random` draws a real in [0, 1) from the game's shared generator.
  explicit CParticles(std::function<double()> random) : random_(std::move(random)) {}

  // --- Types.
  int32_t CreateType() { return types_.Create(); }
  RParticleType* Type(int32_t index) { return types_.Get(index); }
  void DestroyType(int32_t index) { types_.Destroy(index); }

  // --- Systems.
  int32_t CreateSystem() { return systems_.Create(std::make_unique<CParticleSystem>()); }
  CParticleSystem* System(int32_t index) {
    std::unique_ptr<CParticleSystem>* slot = systems_.Get(index);
    return slot ? slot->get() : nullptr;
  }
  void DestroySystem(int32_t index) { systems_.Destroy(index); }
  // Every component emptied and the settings back to their initial values.
  static void ClearSystem(CParticleSystem& system) { system = CParticleSystem(); }

  // --- Particles.
  // `number` particles of the type at (x, y) (-n: one with chance 1/n),
  // with one colour when `colour` is given. Nothing for a missing type.
  void CreateParticles(CParticleSystem& system, double x, double y, int32_t type, int32_t number,
                       std::optional<int32_t> colour = std::nullopt);
  // Bursts `number` particles of the type over the emitter's region.
  void Burst(CParticleSystem& system, const REmitter& emitter, int32_t type, int32_t number);

  // One step of the system: life, motion, deflectors, changers,
  // destroyers, looks, streams.
  void Update(CParticleSystem& system);
  // Every system with automatic update, then the effects' systems.
  void UpdateAutomatic();
  // The particles through the canvas, at the system's offset.
  void Draw(CParticleSystem& system, IParticleCanvas& canvas);

  // Systems with automatic draw, for the room's depth merge: the greatest
  // depth among them below `below` by more than 0.01 (those within 0.01 are
  // drawn together with it), or nullopt.
  std::optional<double> NextDrawnDepth(double below) const;
  // Draws every automatically drawn system whose depth is within 0.01 of `depth`.
  void DrawAtDepth(double depth, IParticleCanvas& canvas);

  // --- The built-in effects.
  // An effect of the kind (0 … 11) and size (0 small, 1 medium, 2 large) at
  // (x, y) in the colour, in the effects' system below or above the
  // instances. Rain and snow ignore the point and fall over the whole room,
  // whose size they need; an unknown kind makes nothing.
  void CreateEffect(int32_t kind, double x, double y, int32_t size, int32_t colour, bool above, double room_width,
                    double room_height);
  // The effects' particles gone (room start, effect_clear).
  void ClearEffects();

  // A draw from the generator with a distribution; `max` <= `min` gives `min`.
  double Random(double min, double max, int32_t distribution = kDistrLinear);
  // How many particles a count asks for: n >= 0 is n; -n is one with chance 1/n.
  int32_t CountWithChance(int32_t number);

 private:
  RParticle MakeParticle(const RParticleType& type, int32_t type_index, double x, double y);
  void InitialColour(const RParticleType& type, RParticle& particle);
  void StepLife(CParticleSystem& system);
  void StepMotion(CParticleSystem& system);
  void StepDeflectors(CParticleSystem& system);
  void StepChangers(CParticleSystem& system);
  void StepDestroyers(CParticleSystem& system);
  void StepLooks(CParticleSystem& system);
  void StepStreams(CParticleSystem& system);
  void DrawParticle(const CParticleSystem& system, const RParticle& particle, IParticleCanvas& canvas);
  // A type of the game's table or of the effects' own.
  const RParticleType* LookupType(int32_t index) const;
  // Every automatically drawn system, the effects' two included.
  template <class F>
  void ForEachDrawn(F&& f);
  CParticleSystem& EffectSystem(bool above);

  std::function<double()> random_;
  CSlotTable<RParticleType> types_;
  CSlotTable<std::unique_ptr<CParticleSystem>> systems_;
  // The effects: two systems of their own, outside the game's tables, and
  // their types (also outside, so the game can neither see nor destroy them).
  std::unique_ptr<CParticleSystem> effects_below_, effects_above_;
  std::vector<RParticleType> effect_types_;  // kind × 3 + size
};

}  // namespace brixel::library

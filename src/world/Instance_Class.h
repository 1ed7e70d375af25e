// CInstance: one live copy of an object in the current room.
//
// It holds the built-in state (position, motion, sprite and image, alarms,
// path and time-line progress, flags), the instance's own variables and its
// bounding box. Coupled fields are kept consistent by their setters: speed and
// direction against horizontal and vertical speed; position, sprite, mask,
// scale and angle against the bounding box. The per-step motion, path and
// animation updates are called by the game loop.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "code/Code_Function.h"
#include "code/Code_Instance.h"
#include "code/Variable_Class.h"
#include "library/Path_Segment.h"

namespace brixel::data {
class CObject;
class CSprite;
class CStream;
}  // namespace brixel::data

namespace brixel::library {
class CPath;
}

namespace brixel::world {

// What an instance needs of the game's resources. The game world fills it;
// tests give small tables of their own.
class IInstanceResources {
 public:
  virtual ~IInstanceResources() = default;
  virtual const data::CObject* Object(int32_t index) const = 0;
  virtual const data::CSprite* Sprite(int32_t index) const = 0;
  // The path with this index, or null; and a number that changes whenever
  // any path may have changed (library::CPathTable::Revision).
  virtual const library::CPath* Path(int32_t index) const = 0;
  virtual uint64_t PathRevision() const = 0;
};

struct RBoundingBox {
  int32_t left = -100000;
  int32_t top = -100000;
  int32_t right = -100000;
  int32_t bottom = -100000;
  bool operator==(const RBoundingBox&) const = default;
};

constexpr int32_t kAlarmCount = 12;
constexpr int32_t kNoBoundingBox = -100000;

// What the instances of one room list share about the steps the room has
// run, so that work a step would do for every instance waits until an
// instance is read or changed (see CRoomInstances). An instance outside a
// room list (deactivated, carried to the next room, a temporary one) has
// none: its fields are then plain.
class CInstance;

struct RStepClock {
  // Counts the steps begun. Previous positions (xprevious, yprevious,
  // path_positionprevious) stored before the current step began are the
  // position now: nothing has moved the instance since.
  uint64_t step = 1;
  // Counts the animation moments. An instance animated lazily (one without
  // a sprite, while no object has an "Animation End" event) owes
  // image_index += image_speed for each moment since it was last settled.
  uint64_t animation = 0;
  // No instance needs the motion of a step: every one stands still.
  // Cleared by anything that may set an instance moving.
  bool motion_idle = false;
  // Some instance's sprite changed: which instances are animated lazily
  // must be worked out again.
  bool animation_stale = true;
  // Some instance's depth, visibility, sprite or object changed, or one was
  // destroyed: the drawing order and what may draw must be checked again.
  bool drawing_stale = true;
  // While a collision pass watches the boxes: the instances whose bounding
  // box changed (or that entered the list), each noted once until the pass
  // reads them (CInstance::ClearBoxNote).
  std::vector<CInstance*>* moved_boxes = nullptr;
};

// The fields a step goes through for every instance come first, packed into
// two cache lines: a step over many instances is bound by memory, not by
// code. The first line holds the language's fields (the destroyed mark and
// the variables) and the position; the second what the first move in a
// step reads and writes: the step clock, the previous position, the sprite
// and mask, and the bounding box. Then come what paths, drawing, animation
// and motion read. Instances are aligned to a cache line and come one after
// another from blocks of their own, so the lines are the ones named here
// and a pass reads memory in order.
class alignas(64) CInstance : public code::CInstanceBase {
 public:
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t);
  static void operator delete(void* instance, std::size_t size) noexcept;
  static void operator delete(void* instance, std::size_t size, std::align_val_t) noexcept;

  // Creation: the object, the position, the defaults, the bounding box.
  CInstance(int32_t id, int32_t object_index, double x, double y, const IInstanceResources* resources);
  // An instance without a world, for code that only needs variables.
  CInstance(int32_t id, int32_t object_index) : CInstance(id, object_index, 0, 0, nullptr) {}
  // A copy of every field as it reads (the id included), outside any room
  // list (instance_copy, instance_change, persistent instances carried on).
  std::unique_ptr<CInstance> Clone() const;

  // --- Identity, variables and the destroyed mark are the language's
  // (code::CInstanceBase: id, object_index, variables, marked).
 private:
  double x_ = 0, y_ = 0;
  // The second line.
  RStepClock* clock_ = nullptr;
  mutable uint64_t previous_step_ = 0;  // the clock's step the previous position was stored in
  mutable double xprevious_ = 0, yprevious_ = 0;
  int32_t sprite_index_ = -1;
  int32_t mask_index_ = -1;
  RBoundingBox bbox_;
  const IInstanceResources* resources_;
  // The rest. The previous path position is stored apart from the previous
  // position, and as lazily: moving an instance leaves the path fields be.
  double path_position_ = 0;
  mutable double path_positionprevious_ = 0;
  mutable uint64_t path_previous_step_ = 0;  // as previous_step_, for path_positionprevious
  double depth_ = 0;
  mutable double image_index_ = 0;
  double image_speed_ = 1;
  bool visible_ = true;
  mutable bool lazy_animation_ = false;
  bool box_noted_ = false;  // in the clock's moved_boxes
  // Mutable so that reading them can settle a pending path motion.
  mutable double hspeed_ = 0, vspeed_ = 0;
  double friction_ = 0;
  double gravity_ = 0;
  // The direction a path step gives the instance, worked out only when
  // something asks for the motion (atan2 is the dearest part of a step, and
  // most games never read it between steps). While `pending`, the motion
  // fields stand for: hspeed and vspeed set to (hspeed, vspeed) with speed
  // and direction following, then speed set to 0 (so hspeed and vspeed
  // are 0 again, signed by the direction).
  struct RPathMotion {
    bool pending = false;
    double hspeed = 0, vspeed = 0;
  };
  mutable RPathMotion path_motion_;
  double path_speed_ = 0;
  int32_t path_index_ = -1;
  mutable uint64_t animation_step_ = 0;  // the clock's animation image_index is settled to

 public:
  bool deactivated = false;  // in the deactivated list

  // --- Plain fields, stored as they are.
  double image_alpha = 1;
  int32_t image_blend = 0xFFFFFF;
  double xstart = 0, ystart = 0;
  double gravity_direction = 270;
  bool solid = false;
  bool persistent = false;
  double path_scale = 1;
  double path_orientation = 0;
  int32_t path_endaction = 0;
  int32_t timeline_index = -1;
  double timeline_position = 0;
  double timeline_speed = 1;
  bool timeline_running = false;
  bool timeline_loop = false;
  std::string creation_code;

  // --- Depth and visibility (changes take effect at the next drawing).
  double Depth() const { return depth_; }
  void SetDepth(double depth) {
    if (depth != depth_) Redraw();
    depth_ = depth;
  }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) {
    if (visible != visible_) Redraw();
    visible_ = visible;
  }
  // Destroyed: marked, until the room list removes it at the end of the step.
  void MarkDestroyed() {
    marked = true;
    Redraw();
  }

  // --- The room list's step clock (CRoomInstances): Attach when the
  // instance enters the main list, Detach when it leaves it; both settle
  // whatever was waiting first.
  void Attach(RStepClock* clock);
  void Detach();

  // --- Object: sets object_index and, when the object exists, the sprite,
  // mask, depth and flags it gives its instances.
  void SetObject(int32_t object_index);
  const data::CObject* Object() const;

  // --- Position.
  double X() const { return x_; }
  double Y() const { return y_; }
  void SetPosition(double x, double y);

  // --- Sprite, mask and image transform (each recomputes the box).
  int32_t SpriteIndex() const { return sprite_index_; }
  void SetSpriteIndex(int32_t sprite);
  int32_t MaskIndex() const { return mask_index_; }
  void SetMaskIndex(int32_t mask);
  double ImageXScale() const { return image_xscale_; }
  double ImageYScale() const { return image_yscale_; }
  double ImageAngle() const { return image_angle_; }
  void SetImageXScale(double scale);
  void SetImageYScale(double scale);
  void SetImageAngle(double angle);

  // --- Image index and speed; image_index is brought up to date when read.
  double ImageIndex() const {
    if (lazy_animation_) SettleAnimation();
    return image_index_;
  }
  void SetImageIndex(double index) {
    if (lazy_animation_) SettleAnimation();
    image_index_ = index;
  }
  double ImageSpeed() const { return image_speed_; }
  void SetImageSpeed(double speed) {
    if (lazy_animation_) SettleAnimation();
    image_speed_ = speed;
  }

  // Derived: images of the sprite (0 without one), image_single, sprite size
  // and offset under the scale.
  int32_t ImageNumber() const;
  double ImageSingle() const { return image_speed_ == 0 ? ImageIndex() : -1; }
  void SetImageSingle(double value);
  double SpriteWidth() const;
  double SpriteHeight() const;
  double SpriteXOffset() const;
  double SpriteYOffset() const;

  const RBoundingBox& BoundingBox() const { return bbox_; }
  void ComputeBoundingBox();
  // The instance left the clock's moved_boxes: a change may note it again.
  void ClearBoxNote() { box_noted_ = false; }

  // --- Motion. Speed and direction and the two component speeds follow
  // each other; angles are kept in [0, 360).
  double Direction() const {
    SettleMotion();
    return direction_;
  }
  double Speed() const {
    SettleMotion();
    return speed_;
  }
  double HSpeed() const {
    SettleMotion();
    return hspeed_;
  }
  double VSpeed() const {
    SettleMotion();
    return vspeed_;
  }
  double Friction() const { return friction_; }
  double Gravity() const { return gravity_; }
  void SetFriction(double friction) {
    friction_ = friction;
    Stir();
  }
  void SetGravity(double gravity) {
    gravity_ = gravity;
    Stir();
  }
  void SetDirection(double direction);
  void SetSpeed(double speed);
  void SetHSpeed(double hspeed);
  void SetVSpeed(double vspeed);
  // Adds `amount` in `direction` to the component speeds (gravity, motion_add).
  void AddMotion(double direction, double amount);

  // --- Alarms: -1 is not set. Outside 0..11 the get answers -1 and the set
  // does nothing.
  int32_t Alarm(int32_t index) const;
  void SetAlarm(int32_t index, int32_t steps);

  // --- The position when the step began (and when set since).
  double XPrevious() const {
    SettlePrevious();
    return xprevious_;
  }
  double YPrevious() const {
    SettlePrevious();
    return yprevious_;
  }
  void SetXPrevious(double x) {
    SettlePrevious();
    xprevious_ = x;
  }
  void SetYPrevious(double y) {
    SettlePrevious();
    yprevious_ = y;
  }

  // --- Paths. Positions are kept in [0, 1].
  int32_t PathIndex() const { return path_index_; }
  double PathSpeed() const { return path_speed_; }
  void SetPathSpeed(double speed) {
    path_speed_ = speed;
    Stir();
  }
  double PathPosition() const { return path_position_; }
  double PathPositionPrevious() const {
    SettlePathPrevious();
    return path_positionprevious_;
  }
  void SetPathPosition(double position);
  void SetPathPositionPrevious(double position);
  void StartPath(int32_t path, double speed, int32_t end_action, double orientation, double scale, bool relative);
  void EndPath() { path_index_ = -1; }

  // --- Per-step updates, in the order the game loop calls them.
  // Standing still: the motion of a step (UpdateMotion, StepPath,
  // ApplySpeed) would change nothing.
  bool Resting() const {
    return friction_ == 0 && gravity_ == 0 && path_index_ < 0 && !path_motion_.pending && hspeed_ == 0 &&
           vspeed_ == 0 && x_ == x_ && y_ == y_;  // a position that is not a number is set again
  }
  void UpdateMotion();
  // True when the end of the path was reached this step.
  bool StepPath();
  // Position += (hspeed, vspeed). After a path step both are zeros whose
  // signs wait on the direction; adding +0 instead moves just as far.
  void ApplySpeed() {
    if (path_motion_.pending)
      SetPosition(x_ + 0.0, y_ + 0.0);
    else
      SetPosition(x_ + hspeed_, y_ + vspeed_);
  }
  // True when the animation passed its last image ("Animation End").
  bool UpdateAnimation();
  // From now on animated by the clock's animation moments, not by
  // UpdateAnimation (only for an instance without a sprite, and only while
  // no object has an "Animation End" event: nothing can tell the two apart).
  void AnimateLazily();
  // Settled, and animated by UpdateAnimation again.
  void AnimateEagerly() {
    SettleAnimation();
    lazy_animation_ = false;
  }
  bool AnimatedLazily() const { return lazy_animation_; }

  // --- The instance record of a saved game (Instance_Save.cpp): every
  // field as it stands, the local variables last. Load throws
  // data::StreamError when the record is cut short.
  void Save(data::CStream& stream) const;
  static std::unique_ptr<CInstance> Load(data::CStream& stream, const IInstanceResources* resources);

 private:
  // What the path step keeps of the path it follows, so that a step
  // normally reads the instance alone and not the path's points: the
  // path's length and start, the piece of it the instance is on, the place
  // the last step found, and the cosine and sine of the orientation. Good
  // while `path_index` and the path table's revision are those it was
  // filled for; the place while `path_position` stays `place_position`, the
  // orientation's part while `path_orientation` stays `orientation`.
  struct RPathCache {
    const library::CPath* path = nullptr;
    int32_t index = -1;
    uint64_t revision = 0;
    double length = 0;
    double start_x = 0, start_y = 0;
    std::span<const library::RDerivedPoint> points;
    library::RPathSegment segment;  // empty until a step fills it
    double place_position = std::numeric_limits<double>::quiet_NaN();  // no place yet
    library::RPathSample place;
    double orientation = 0;
    double cosine = 1, sine = 0;
  };
  // Private copies are made by Clone, which settles the source first.
  CInstance(const CInstance&) = default;
  CInstance& operator=(const CInstance&) = delete;

  // What the room draws, or in what order, may have changed.
  void Redraw() {
    if (clock_) clock_->drawing_stale = true;
  }
  // The box changed: a collision pass that watches hears of it.
  void NoteMovedBox() {
    if (clock_ && clock_->moved_boxes && !box_noted_) NoteMovedBoxInLog();
  }
  void NoteMovedBoxInLog();
  // The box of the instance's mask sprite where it stands now.
  RBoundingBox BoxHere() const;
  // Motion may start: the room's motion pass must look again.
  void Stir() {
    if (clock_) clock_->motion_idle = false;
  }
  // Stores the position as the previous one when the step began after it
  // was last stored; before anything moves the instance or reads it. The
  // same for the path position.
  void SettlePrevious() const {
    if (clock_ && previous_step_ != clock_->step) StorePrevious();
  }
  void StorePrevious() const;
  void SettlePathPrevious() const {
    if (clock_ && path_previous_step_ != clock_->step) StorePathPrevious();
  }
  void StorePathPrevious() const;
  // Adds the image_speed steps owed since the instance was last settled.
  void SettleAnimation() const;
  void Settle() const;
  void ComponentsFromSpeed() const;
  void SpeedFromComponents() const;
  // Works out the pending path motion into the motion fields.
  void SettleMotion() const {
    if (path_motion_.pending) SettlePathMotion();
  }
  void SettlePathMotion() const;
  // The path being followed as the cache has it, refilled when stale;
  // null when the path does not exist.
  RPathCache* FollowedPath(int32_t path);
  // The path's place at `position`, from the cached piece when it holds.
  library::RPathSample PlaceOnPath(double position);
  // The movement (hspeed, vspeed) of a path step onto the path.
  void MoveAlongPath(double hspeed, double vspeed);
  void EndOfPath(double orientation);
  const data::CSprite* MaskSprite() const;
  const data::CSprite* Sprite() const;

  double image_xscale_ = 1, image_yscale_ = 1, image_angle_ = 0;
  mutable double direction_ = 0, speed_ = 0;
  double path_origin_x_ = 0, path_origin_y_ = 0;
  RPathCache path_cache_;
  std::array<int32_t, kAlarmCount> alarms_;
};

// The world's instance behind what the language hands over: every instance
// the language runs code for is one of the world's.
inline CInstance* AsInstance(code::CInstanceBase* instance) { return static_cast<CInstance*>(instance); }
inline CInstance& AsInstance(code::CInstanceBase& instance) { return static_cast<CInstance&>(instance); }
// The calling instances of a built-in function (null when there is none).
inline CInstance* Self(const code::RFunctionCall& call) { return AsInstance(call.self); }
inline CInstance* Other(const code::RFunctionCall& call) { return AsInstance(call.other); }

}  // namespace brixel::world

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
#include <span>
#include <string>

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

class CInstance : public code::CInstanceBase {
 public:
  // Creation: the object, the position, the defaults, the bounding box.
  CInstance(int32_t id, int32_t object_index, double x, double y, const IInstanceResources* resources);
  // An instance without a world, for code that only needs variables.
  CInstance(int32_t id, int32_t object_index) : CInstance(id, object_index, 0, 0, nullptr) {}

  // --- Identity, variables and the destroyed mark are the language's
  // (code::CInstanceBase: id, object_index, variables, marked).
  bool deactivated = false;  // in the deactivated list

  // --- Plain fields, stored as they are.
  double image_index = 0;
  double image_speed = 1;
  double image_alpha = 1;
  int32_t image_blend = 0xFFFFFF;
  double depth = 0;
  double xstart = 0, ystart = 0;
  double xprevious = 0, yprevious = 0;
  double friction = 0;
  double gravity_direction = 270;
  double gravity = 0;
  bool visible = true;
  bool solid = false;
  bool persistent = false;
  int32_t path_index = -1;
  double path_speed = 0;
  double path_scale = 1;
  double path_orientation = 0;
  int32_t path_endaction = 0;
  int32_t timeline_index = -1;
  double timeline_position = 0;
  double timeline_speed = 1;
  bool timeline_running = false;
  bool timeline_loop = false;
  std::string creation_code;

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

  // Derived: images of the sprite (0 without one), image_single, sprite size
  // and offset under the scale.
  int32_t ImageNumber() const;
  double ImageSingle() const { return image_speed == 0 ? image_index : -1; }
  void SetImageSingle(double value);
  double SpriteWidth() const;
  double SpriteHeight() const;
  double SpriteXOffset() const;
  double SpriteYOffset() const;

  const RBoundingBox& BoundingBox() const { return bbox_; }
  void ComputeBoundingBox();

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

  // --- Paths. Positions are kept in [0, 1].
  double PathPosition() const { return path_position_; }
  double PathPositionPrevious() const { return path_positionprevious_; }
  void SetPathPosition(double position);
  void SetPathPositionPrevious(double position);
  void StartPath(int32_t path, double speed, int32_t end_action, double orientation, double scale, bool relative);
  void EndPath() { path_index = -1; }

  // --- Per-step updates, in the order the game loop calls them.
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

  const IInstanceResources* resources_;
  double x_ = 0, y_ = 0;
  int32_t sprite_index_ = -1;
  int32_t mask_index_ = -1;
  double image_xscale_ = 1, image_yscale_ = 1, image_angle_ = 0;
  // Mutable so that reading them can settle a pending path motion.
  mutable double direction_ = 0, speed_ = 0, hspeed_ = 0, vspeed_ = 0;
  mutable RPathMotion path_motion_;
  double path_position_ = 0, path_positionprevious_ = 0;
  double path_origin_x_ = 0, path_origin_y_ = 0;
  RPathCache path_cache_;
  std::array<int32_t, kAlarmCount> alarms_;
  RBoundingBox bbox_;
};

// The world's instance behind what the language hands over: every instance
// the language runs code for is one of the world's.
inline CInstance* AsInstance(code::CInstanceBase* instance) { return static_cast<CInstance*>(instance); }
inline CInstance& AsInstance(code::CInstanceBase& instance) { return static_cast<CInstance&>(instance); }
// The calling instances of a built-in function (null when there is none).
inline CInstance* Self(const code::RFunctionCall& call) { return AsInstance(call.self); }
inline CInstance* Other(const code::RFunctionCall& call) { return AsInstance(call.other); }

}  // namespace brixel::world

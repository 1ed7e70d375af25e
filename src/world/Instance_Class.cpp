// Instance fields, coupled setters and per-step updates; see Instance_Class.h.
#include "world/Instance_Class.h"

#include <algorithm>
#include <cmath>

#include "data/Object_Class.h"
#include "data/Sprite_Class.h"
#include "library/Path_Class.h"

namespace brixel::world {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSnap = 0.0001;
// A path step that moves the instance at least this far along x or y
// surely gives it a speed other than 0 (kSnap and a margin for rounding).
constexpr double kSurelyMoving = 0.001;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Rounding to the nearest integer, ties to even, as everywhere in the runner.
double RoundEven(double v) { return std::nearbyint(v); }

double Snapped(double v) {
  const double r = RoundEven(v);
  return std::fabs(v - r) < kSnap ? r : v;
}

double Wrap360(double degrees) { return degrees - std::floor(degrees / 360.0) * 360.0; }

int32_t RoundToInt(double v) { return code::RoundToInt32(v); }

// Where instances live: slots of one instance's size, aligned to a cache
// line, taken from blocks in order and given back to a free list. Builds
// with the address sanitizer use the ordinary allocator, which it watches.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

class CInstancePool {
 public:
  void* Take() {
    if (free_) {
      Slot* slot = free_;
      free_ = slot->next;
      return slot;
    }
    if (used_ == kSlotsPerBlock) {
      blocks_.push_back(std::make_unique<Block>());
      used_ = 0;
    }
    return &blocks_.back()->slots[used_++];
  }
  void Give(void* instance) {
    Slot* slot = static_cast<Slot*>(instance);
    slot->next = free_;
    free_ = slot;
  }

 private:
  union alignas(CInstance) Slot {
    Slot* next;
    unsigned char bytes[sizeof(CInstance)];
  };
  static constexpr size_t kSlotsPerBlock = 256;
  struct Block {
    Slot slots[kSlotsPerBlock];
  };
  std::vector<std::unique_ptr<Block>> blocks_;
  size_t used_ = kSlotsPerBlock;
  Slot* free_ = nullptr;
};

CInstancePool& Pool() {
  static CInstancePool* pool = new CInstancePool;  // never freed: instances may outlive statics
  return *pool;
}

}  // namespace

void* CInstance::operator new(std::size_t size) {
  if (!kPooled || size != sizeof(CInstance)) return ::operator new(size, std::align_val_t{alignof(CInstance)});
  return Pool().Take();
}

void* CInstance::operator new(std::size_t size, std::align_val_t) { return operator new(size); }

void CInstance::operator delete(void* instance, std::size_t size) noexcept {
  if (!instance) return;
  if (!kPooled || size != sizeof(CInstance)) {
    ::operator delete(instance, std::align_val_t{alignof(CInstance)});
    return;
  }
  Pool().Give(instance);
}

void CInstance::operator delete(void* instance, std::size_t size, std::align_val_t) noexcept {
  operator delete(instance, size);
}

CInstance::CInstance(int32_t id, int32_t object_index, double x, double y, const IInstanceResources* resources)
    : code::CInstanceBase(id, object_index), resources_(resources) {
  alarms_.fill(-1);
  SetObject(object_index);
  x_ = xstart = xprevious_ = x;
  y_ = ystart = yprevious_ = y;
  ComputeBoundingBox();
}

std::unique_ptr<CInstance> CInstance::Clone() const {
  Settle();
  std::unique_ptr<CInstance> copy(new CInstance(*this));
  copy->clock_ = nullptr;
  copy->lazy_animation_ = false;
  copy->box_noted_ = false;
  return copy;
}

void CInstance::Attach(RStepClock* clock) {
  Settle();
  clock_ = clock;
  lazy_animation_ = false;
  if (!clock) return;
  previous_step_ = path_previous_step_ = clock->step;  // what is stored holds until the next step begins
  animation_step_ = clock->animation;
  clock->motion_idle = false;
  clock->animation_stale = true;
  clock->drawing_stale = true;
  NoteMovedBox();  // a collision pass may know it with another box
}

void CInstance::Detach() { Attach(nullptr); }

void CInstance::Settle() const {
  SettlePrevious();
  SettlePathPrevious();
  SettleAnimation();
}

void CInstance::StorePrevious() const {
  xprevious_ = x_;
  yprevious_ = y_;
  previous_step_ = clock_->step;
}

void CInstance::StorePathPrevious() const {
  path_positionprevious_ = std::clamp(path_position_, 0.0, 1.0);
  path_previous_step_ = clock_->step;
}

void CInstance::AnimateLazily() {
  if (!clock_ || sprite_index_ >= 0 || lazy_animation_) return;
  lazy_animation_ = true;
  animation_step_ = clock_->animation;
}

void CInstance::SettleAnimation() const {
  if (!lazy_animation_ || !clock_) return;
  uint64_t owed = clock_->animation - animation_step_;
  animation_step_ = clock_->animation;
  if (owed == 0) return;
  // The additions the steps would have made, with the same result: without
  // a sprite there are no images to wrap past. After one addition of a zero
  // speed (which may turn -0 into 0) more change nothing; whole numbers
  // whose sum stays exact add up at once.
  image_index_ += image_speed_;
  --owed;
  if (owed == 0 || image_speed_ == 0) return;
  constexpr double kExact = 9007199254740992.0;  // 2^53
  const double total = static_cast<double>(owed);
  if (std::trunc(image_index_) == image_index_ && std::trunc(image_speed_) == image_speed_ && total < kExact &&
      std::fabs(image_index_) + total * std::fabs(image_speed_) < kExact) {
    image_index_ += total * image_speed_;
    return;
  }
  for (; owed > 0; --owed) image_index_ += image_speed_;
}

const data::CObject* CInstance::Object() const { return resources_ ? resources_->Object(object_index) : nullptr; }
const data::CSprite* CInstance::Sprite() const { return resources_ ? resources_->Sprite(sprite_index_) : nullptr; }

const data::CSprite* CInstance::MaskSprite() const {
  if (!resources_) return nullptr;
  return resources_->Sprite(mask_index_ >= 0 ? mask_index_ : sprite_index_);
}

void CInstance::SetObject(int32_t index) {
  object_index = index;
  const data::CObject* object = Object();
  if (!object) return;
  Redraw();
  SetSpriteIndex(object->sprite);
  mask_index_ = object->mask;
  depth_ = object->depth;
  solid = object->solid;
  visible_ = object->visible;
  persistent = object->persistent;
  ComputeBoundingBox();
}

void CInstance::SetPosition(double x, double y) {
  if (x == x_ && y == y_) return;
  SettlePrevious();
  x_ = x;
  y_ = y;
  if (x != x || y != y) Stir();  // the motion of a step sets such a position again
  ComputeBoundingBox();
}

void CInstance::SetSpriteIndex(int32_t sprite) {
  if (lazy_animation_) {
    SettleAnimation();
    if (sprite >= 0) lazy_animation_ = false;
  }
  if (clock_ && sprite != sprite_index_) clock_->animation_stale = clock_->drawing_stale = true;
  sprite_index_ = sprite;
  if (ImageNumber() <= std::floor(image_index_)) image_index_ = 0;
  ComputeBoundingBox();
}

void CInstance::SetMaskIndex(int32_t mask) {
  mask_index_ = mask;
  ComputeBoundingBox();
}

void CInstance::SetImageXScale(double scale) {
  if (scale == image_xscale_) return;
  image_xscale_ = scale;
  ComputeBoundingBox();
}

void CInstance::SetImageYScale(double scale) {
  if (scale == image_yscale_) return;
  image_yscale_ = scale;
  ComputeBoundingBox();
}

void CInstance::SetImageAngle(double angle) {
  if (angle == image_angle_) return;
  image_angle_ = angle;
  ComputeBoundingBox();
}

int32_t CInstance::ImageNumber() const {
  if (sprite_index_ < 0) return 0;
  const data::CSprite* sprite = Sprite();
  return sprite ? static_cast<int32_t>(sprite->frames.size()) : 0;
}

void CInstance::SetImageSingle(double value) {
  if (value < 0) {
    SetImageSpeed(1);
  } else {
    SetImageIndex(value);
    SetImageSpeed(0);
  }
}

double CInstance::SpriteWidth() const {
  const data::CSprite* sprite = Sprite();
  return sprite ? sprite->Width() * image_xscale_ : 0;
}

double CInstance::SpriteHeight() const {
  const data::CSprite* sprite = Sprite();
  return sprite ? sprite->Height() * image_yscale_ : 0;
}

double CInstance::SpriteXOffset() const {
  const data::CSprite* sprite = Sprite();
  return sprite ? sprite->x_origin * image_xscale_ : 0;
}

double CInstance::SpriteYOffset() const {
  const data::CSprite* sprite = Sprite();
  return sprite ? sprite->y_origin * image_yscale_ : 0;
}

void CInstance::ComputeBoundingBox() {
  // Most instances without a sprite have no mask either: their box is none.
  const RBoundingBox box = mask_index_ < 0 && sprite_index_ < 0 ? RBoundingBox() : BoxHere();
  if (box == bbox_) return;
  bbox_ = box;
  NoteMovedBox();
}

void CInstance::NoteMovedBoxInLog() {
  box_noted_ = true;
  clock_->moved_boxes->push_back(this);
}

RBoundingBox CInstance::BoxHere() const {
  const data::CSprite* sprite = MaskSprite();
  if (!sprite) return RBoundingBox();
  const double l = sprite->bounding_box.left, t = sprite->bounding_box.top;
  const double r = sprite->bounding_box.right, b = sprite->bounding_box.bottom;
  const double ox = sprite->x_origin, oy = sprite->y_origin;
  const double sx = image_xscale_, sy = image_yscale_;
  RBoundingBox box;
  if (image_angle_ == 0) {
    box.left = RoundToInt((l - ox) * sx + x_);
    box.right = RoundToInt((r - ox + 1) * sx + x_ - 1);
    if (box.right < box.left) std::swap(box.left, box.right);
    box.top = RoundToInt((t - oy) * sy + y_);
    box.bottom = RoundToInt((b - oy + 1) * sy + y_ - 1);
    if (box.bottom < box.top) std::swap(box.top, box.bottom);
    return box;
  }
  const double c = std::cos(Radians(image_angle_)), s = std::sin(Radians(image_angle_));
  const double x1 = (std::min(l, r) - ox) * sx, x2 = (std::max(l, r) - ox + 1) * sx - 1;
  const double y1 = (std::min(t, b) - oy) * sy, y2 = (std::max(t, b) - oy + 1) * sy - 1;
  box.left = RoundToInt(x_ + std::min(c * x1, c * x2) + std::min(s * y1, s * y2));
  box.right = RoundToInt(x_ + std::max(c * x1, c * x2) + std::max(s * y1, s * y2));
  box.top = RoundToInt(y_ + std::min(c * y1, c * y2) - std::max(s * x1, s * x2));
  box.bottom = RoundToInt(y_ + std::max(c * y1, c * y2) - std::min(s * x1, s * x2));
  return box;
}

void CInstance::ComponentsFromSpeed() const {
  hspeed_ = Snapped(std::cos(Radians(direction_)) * speed_);
  vspeed_ = Snapped(-std::sin(Radians(direction_)) * speed_);
}

void CInstance::SpeedFromComponents() const {
  if (hspeed_ == 0) {
    direction_ = vspeed_ > 0 ? 270 : vspeed_ < 0 ? 90 : 0;
  } else {
    const double d = std::atan2(vspeed_, hspeed_) * 180.0 / kPi;
    direction_ = d > 0 ? 360 - d : -d;
  }
  direction_ = Wrap360(Snapped(direction_));
  speed_ = Snapped(std::sqrt(hspeed_ * hspeed_ + vspeed_ * vspeed_));
}

void CInstance::SetDirection(double direction) {
  SettleMotion();
  Stir();
  if (direction == direction_) return;
  direction_ = Wrap360(direction);
  ComponentsFromSpeed();
}

void CInstance::SetSpeed(double speed) {
  SettleMotion();
  Stir();
  if (speed == speed_) return;
  speed_ = speed;
  ComponentsFromSpeed();
}

void CInstance::SetHSpeed(double hspeed) {
  SettleMotion();
  Stir();
  if (hspeed == hspeed_) return;
  hspeed_ = hspeed;
  SpeedFromComponents();
}

void CInstance::SetVSpeed(double vspeed) {
  SettleMotion();
  Stir();
  if (vspeed == vspeed_) return;
  vspeed_ = vspeed;
  SpeedFromComponents();
}

void CInstance::AddMotion(double direction, double amount) {
  SettleMotion();
  Stir();
  hspeed_ += std::cos(Radians(direction)) * amount;
  vspeed_ -= std::sin(Radians(direction)) * amount;
  SpeedFromComponents();
}

int32_t CInstance::Alarm(int32_t index) const {
  return index >= 0 && index < kAlarmCount ? alarms_[static_cast<size_t>(index)] : -1;
}

void CInstance::SetAlarm(int32_t index, int32_t steps) {
  if (index >= 0 && index < kAlarmCount) alarms_[static_cast<size_t>(index)] = steps;
}

void CInstance::SetPathPosition(double position) {
  SettlePathPrevious();
  path_position_ = std::clamp(position, 0.0, 1.0);
}

void CInstance::SetPathPositionPrevious(double position) {
  SettlePathPrevious();
  path_positionprevious_ = std::clamp(position, 0.0, 1.0);
}

void CInstance::StartPath(int32_t path, double speed, int32_t end_action, double orientation, double scale,
                          bool relative) {
  SettlePathPrevious();
  Stir();
  path_index_ = path;
  if (path < 0) return;
  const library::CPath* followed = resources_ ? resources_->Path(path) : nullptr;
  if (!followed || followed->Length() <= 0) {
    path_index_ = -1;
    return;
  }
  path_speed_ = speed;
  path_position_ = speed >= 0 ? 0 : 1;
  path_positionprevious_ = path_position_;
  path_scale = scale;
  if (scale < 0) {
    path_index_ = -1;
    return;
  }
  path_orientation = orientation;
  path_endaction = end_action;
  if (!relative) {
    const library::RPathSample start = followed->PointAt(path_position_);
    SetPosition(start.x, start.y);
  }
  path_origin_x_ = x_;
  path_origin_y_ = y_;
}

void CInstance::UpdateMotion() {
  if (friction_ != 0) {
    SettleMotion();
    const double next = speed_ > 0 ? speed_ - friction_ : speed_ + friction_;
    if ((speed_ > 0 && next < 0) || (speed_ < 0 && next > 0))
      SetSpeed(0);
    else if (speed_ != 0)
      SetSpeed(next);
  }
  if (gravity_ != 0) AddMotion(gravity_direction, gravity_);
}

bool CInstance::StepPath() {
  // The path is kept aside: stopping at the end clears path_index, yet the
  // instance still moves onto the path's last point in this step.
  const int32_t path = path_index_;
  if (path < 0 || !resources_ || path_speed_ == 0) return false;
  RPathCache* followed = FollowedPath(path);
  if (!followed || followed->length <= 0) return false;
  SettlePathPrevious();
  // The speed factor where the instance is: normally the place the last
  // step found, unless game code (or a collision) moved it along the path.
  const double factor =
      path_position_ == followed->place_position ? followed->place.speed : PlaceOnPath(path_position_).speed;
  path_position_ += path_speed_ * (factor / (100.0 * path_scale)) / followed->length;

  const bool ended = path_position_ >= 1 || path_position_ <= 0;
  if (ended) EndOfPath(Radians(path_orientation));

  const library::RPathSample point = PlaceOnPath(path_position_);
  followed->place_position = path_position_;
  followed->place = point;
  library::FetchAround(followed->points, followed->segment.index);
  const double px = point.x - followed->start_x, py = point.y - followed->start_y;
  if (!(path_orientation == followed->orientation)) {
    const double o = Radians(path_orientation);
    followed->orientation = path_orientation;
    followed->cosine = o == 0 ? 1 : std::cos(o);
    followed->sine = o == 0 ? 0 : std::sin(o);
  }
  const double c = followed->cosine, s = followed->sine;
  const double nx = path_origin_x_ + (c * px + s * py) * path_scale;
  const double ny = path_origin_y_ + (c * py - s * px) * path_scale;
  MoveAlongPath(nx - x_, ny - y_);
  SetPosition(nx, ny);
  return ended;
}

CInstance::RPathCache* CInstance::FollowedPath(int32_t path) {
  const uint64_t revision = resources_->PathRevision();
  if (path != path_cache_.index || revision != path_cache_.revision) {
    const library::CPath* followed = resources_->Path(path);
    path_cache_ = RPathCache();
    path_cache_.path = followed;
    path_cache_.index = path;
    path_cache_.revision = revision;
    if (followed) {
      const library::RPathSample start = followed->PointAt(0);
      path_cache_.length = followed->Length();
      path_cache_.start_x = start.x;
      path_cache_.start_y = start.y;
      path_cache_.points = followed->Derived();
    }
  }
  return path_cache_.path ? &path_cache_ : nullptr;
}

library::RPathSample CInstance::PlaceOnPath(double position) {
  // Inside the path the place comes from the piece the instance is on, as
  // CPath::PointAt would work it out; the ends and anything odd from the
  // path itself.
  RPathCache& c = path_cache_;
  if (!(position > 0 && position < 1)) return c.path->PointAt(position);
  const double d = position * c.length;
  if (!c.segment.Holds(d)) c.segment = library::FollowSegment(c.points, c.segment, d);
  return c.segment.At(d);
}

void CInstance::MoveAlongPath(double hspeed, double vspeed) {
  // The direction follows the step taken; the instance keeps no speed of
  // its own: hspeed and vspeed are set (and with them speed and direction),
  // then speed is set to 0. When the step surely changes the components
  // and gives a speed other than 0, the outcome depends on (hspeed, vspeed)
  // alone and waits until something reads it.
  const bool moving = std::isfinite(hspeed) && std::isfinite(vspeed) &&
                      (std::fabs(hspeed) >= kSurelyMoving || std::fabs(vspeed) >= kSurelyMoving);
  if (moving && (path_motion_.pending || hspeed != hspeed_ || vspeed != vspeed_)) {
    path_motion_ = {true, hspeed, vspeed};
    return;
  }
  SettleMotion();
  if (hspeed != hspeed_ || vspeed != vspeed_) {
    hspeed_ = hspeed;
    vspeed_ = vspeed;
    SpeedFromComponents();
  }
  SetSpeed(0);
}

void CInstance::SettlePathMotion() const {
  path_motion_.pending = false;
  hspeed_ = path_motion_.hspeed;
  vspeed_ = path_motion_.vspeed;
  SpeedFromComponents();
  // Setting speed to 0; the speed worked out was not 0 (MoveAlongPath).
  speed_ = 0;
  ComponentsFromSpeed();
}

void CInstance::EndOfPath(double orientation) {
  // Which end was passed. A backward run that lands exactly on 0 passed the
  // start too: taking it for the far end would send the position to -1 or 2,
  // off the path for good.
  const bool passed_start = path_position_ < 0 || (path_position_ == 0 && path_speed_ < 0);
  switch (path_endaction) {
    case 1:  // restart
      path_position_ += passed_start ? 1 : -1;
      break;
    case 2: {  // continue from the end, shifting the origin by the path's span
      const library::RPathSample end = path_cache_.path->PointAt(1);
      const double dx = end.x - path_cache_.start_x, dy = end.y - path_cache_.start_y;
      const double c = std::cos(orientation), s = std::sin(orientation);
      const double rx = (c * dx + s * dy) * path_scale;
      const double ry = (c * dy - s * dx) * path_scale;
      const double sign = passed_start ? -1 : 1;
      path_origin_x_ += sign * rx;
      path_origin_y_ += sign * ry;
      path_position_ -= sign;
      break;
    }
    case 3:  // reverse
      if (passed_start) {
        path_position_ = -path_position_;
        path_speed_ = std::fabs(path_speed_);
      } else {
        path_position_ = 2 - path_position_;
        path_speed_ = -std::fabs(path_speed_);
      }
      break;
    default:  // stop
      path_position_ = 1;
      path_index_ = -1;
      break;
  }
}

bool CInstance::UpdateAnimation() {
  if (lazy_animation_) SettleAnimation();
  image_index_ += image_speed_;
  const int32_t count = ImageNumber();
  if (std::floor(image_index_) >= count) {
    image_index_ -= count;
    return true;
  }
  return false;
}

}  // namespace brixel::world

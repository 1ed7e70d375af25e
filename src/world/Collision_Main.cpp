// Collision tests: bounding boxes, then mask pixels mapped into the room.
#include "world/Collision_Main.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "code/Variable_Class.h"
#include "data/Sprite_Class.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

constexpr double kPi = 3.14159265358979323846;

// cos and sin of a right angle come out a hair off zero, which would shift a
// rotated mask by a pixel against its box under floor(); such values are 0.
double Exact(double v) { return std::abs(v) < 1e-12 ? 0 : v; }

// An instance's mask placed in the room: maps a room pixel to a mask pixel.
// Unscaled, unrotated shapes map without floating point.
class CShape {
 public:
  CShape(const data::TMask& mask, const CInstance& instance, const data::CSprite& sprite)
      : mask_(mask),
        x_(code::RoundToInt32(instance.X())),
        y_(code::RoundToInt32(instance.Y())),
        ox_(sprite.x_origin),
        oy_(sprite.y_origin),
        sx_(instance.ImageXScale()),
        sy_(instance.ImageYScale()) {
    const double angle = instance.ImageAngle();
    if (angle != 0) {
      map_ = Map::kRotated;
      cs_ = Exact(std::cos(-angle * kPi / 180));
      sn_ = Exact(std::sin(-angle * kPi / 180));
    } else if (sx_ != 1 || sy_ != 1) {
      map_ = Map::kScaled;
    }
  }

  bool Set(int32_t px, int32_t py) const {
    const int64_t dx = static_cast<int64_t>(px) - x_, dy = static_cast<int64_t>(py) - y_;
    if (map_ == Map::kDirect) return SetAt(dx + ox_, dy + oy_);
    double mx = 0, my = 0;
    if (map_ == Map::kScaled) {
      mx = std::floor(static_cast<double>(dx) / sx_ + ox_);
      my = std::floor(static_cast<double>(dy) / sy_ + oy_);
    } else {
      mx = std::floor((static_cast<double>(dx) * cs_ + static_cast<double>(dy) * sn_) / sx_ + ox_);
      my = std::floor((static_cast<double>(dy) * cs_ - static_cast<double>(dx) * sn_) / sy_ + oy_);
    }
    // Written so that NaN (a scale of 0) falls outside.
    if (!(mx >= 0 && mx < mask_.width && my >= 0 && my < mask_.height)) return false;
    return mask_.At(static_cast<int32_t>(mx), static_cast<int32_t>(my));
  }

 private:
  enum class Map { kDirect, kScaled, kRotated };
  bool SetAt(int64_t mx, int64_t my) const {
    if (mx < 0 || my < 0 || mx >= mask_.width || my >= mask_.height) return false;
    return mask_.At(static_cast<int32_t>(mx), static_cast<int32_t>(my));
  }

  const data::TMask& mask_;
  int32_t x_, y_;
  int32_t ox_, oy_;
  double sx_, sy_;
  double cs_ = 1, sn_ = 0;
  Map map_ = Map::kDirect;
};

// The mask of the instance's current image: image 0's unless the sprite has
// separate masks. None without a mask sprite, images or usable mask data.
const data::TMask* CurrentMask(const data::CSprite& sprite, const CInstance& instance) {
  if (sprite.frames.empty() || sprite.masks.empty()) return nullptr;
  size_t image = 0;
  if (sprite.separate_masks) {
    const double count = static_cast<double>(sprite.frames.size());
    double m = std::fmod(std::floor(instance.image_index), count);
    if (m < 0) m += count;
    image = m >= 0 && m < count ? static_cast<size_t>(m) : 0;  // NaN gives image 0
  }
  if (image >= sprite.masks.size()) return nullptr;
  const data::TMask& mask = sprite.masks[image];
  return mask.HasAllBits() ? &mask : nullptr;
}

std::optional<CShape> ShapeOf(const IInstanceResources& resources, const CInstance& instance) {
  const int32_t index = instance.MaskIndex() >= 0 ? instance.MaskIndex() : instance.SpriteIndex();
  const data::CSprite* sprite = resources.Sprite(index);
  if (!sprite) return std::nullopt;
  const data::TMask* mask = CurrentMask(*sprite, instance);
  if (!mask) return std::nullopt;
  return CShape(*mask, instance, *sprite);
}

bool BoxesMeet(const RBoundingBox& a, const RBoundingBox& b) {
  return int64_t{a.right} + 1 > b.left && int64_t{b.right} + 1 > a.left && int64_t{a.bottom} + 1 > b.top &&
         int64_t{b.bottom} + 1 > a.top;
}

// Pixels of the instance's box within [x1, x2] × [y1, y2], visited column by
// column until `hit` answers true.
template <class Hit>
bool AnyPixel(const RBoundingBox& box, int64_t x1, int64_t y1, int64_t x2, int64_t y2, Hit hit) {
  const int64_t left = std::max<int64_t>(box.left, x1), right = std::min<int64_t>(box.right, x2);
  const int64_t top = std::max<int64_t>(box.top, y1), bottom = std::min<int64_t>(box.bottom, y2);
  for (int64_t x = left; x <= right; ++x)
    for (int64_t y = top; y <= bottom; ++y)
      if (hit(static_cast<int32_t>(x), static_cast<int32_t>(y))) return true;
  return false;
}

// A real rounded to a pixel coordinate, kept far inside the 64-bit range.
int64_t Pixel(double v) {
  if (!(v > -1e15)) return static_cast<int64_t>(-1e15);
  if (v > 1e15) return static_cast<int64_t>(1e15);
  return static_cast<int64_t>(std::nearbyint(v));
}

// Is the pixel inside the ellipse of centre (cx, cy) and radii (rx, ry)?
bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double nx = (x - cx) / rx, ny = (y - cy) / ry;
  return nx * nx + ny * ny <= 1;
}

}  // namespace

bool InstancesCollide(const IInstanceResources& resources, const CInstance& a, const CInstance& b,
                      Precision precision) {
  if (!BoxesMeet(a.BoundingBox(), b.BoundingBox())) return false;
  if (&a == &b || a.marked || b.marked) return false;
  if (precision == Precision::kBox) return true;
  const std::optional<CShape> sa = ShapeOf(resources, a), sb = ShapeOf(resources, b);
  if (!sa || !sb) return false;
  const RBoundingBox& box = b.BoundingBox();
  return AnyPixel(a.BoundingBox(), box.left, box.top, box.right, box.bottom,
                  [&](int32_t x, int32_t y) { return sa->Set(x, y) && sb->Set(x, y); });
}

bool InstanceContainsPoint(const IInstanceResources& resources, const CInstance& instance, double x, double y,
                           Precision precision) {
  const RBoundingBox& box = instance.BoundingBox();
  if (!(box.left <= x && x < static_cast<double>(box.right) + 1 && box.top <= y && y < static_cast<double>(box.bottom) + 1)) return false;
  if (instance.marked) return false;
  if (precision == Precision::kBox) return true;
  const std::optional<CShape> shape = ShapeOf(resources, instance);
  return shape && shape->Set(code::RoundToInt32(x), code::RoundToInt32(y));
}

bool InstanceContainsPoint(const CWorld& world, const CInstance& instance, double x, double y) {
  return InstanceContainsPoint(world.resources, instance, x, y, Precision::kPrecise);
}

bool InstanceMeetsRectangle(const IInstanceResources& resources, const CInstance& instance, double x1, double y1,
                            double x2, double y2, Precision precision) {
  const RBoundingBox& box = instance.BoundingBox();
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  const double top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (!(static_cast<double>(box.right) + 1 > left && box.left <= right && static_cast<double>(box.bottom) + 1 > top && box.top <= bottom))
    return false;
  if (instance.marked) return false;
  if (precision == Precision::kBox) return true;
  const std::optional<CShape> shape = ShapeOf(resources, instance);
  return shape && AnyPixel(box, Pixel(left), Pixel(top), Pixel(right), Pixel(bottom),
                           [&](int32_t x, int32_t y) { return shape->Set(x, y); });
}

// A pixel belongs to the ellipse when its coordinates lie inside it. A flat
// ellipse keeps half a pixel of thickness so that it still covers its pixels.
bool InstanceMeetsEllipse(const IInstanceResources& resources, const CInstance& instance, double x1, double y1,
                          double x2, double y2, Precision precision) {
  const RBoundingBox& box = instance.BoundingBox();
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::max(std::abs(x2 - x1) / 2, 0.5), ry = std::max(std::abs(y2 - y1) / 2, 0.5);
  // The ellipse is convex and axis-aligned: the box pixel nearest its centre
  // decides whether they meet.
  const double nx = std::clamp<double>(std::nearbyint(cx), box.left, box.right);
  const double ny = std::clamp<double>(std::nearbyint(cy), box.top, box.bottom);
  if (!InEllipse(nx, ny, cx, cy, rx, ry) || instance.marked) return false;
  if (precision == Precision::kBox) return true;
  const std::optional<CShape> shape = ShapeOf(resources, instance);
  return shape && AnyPixel(box, Pixel(cx - rx), Pixel(cy - ry), Pixel(cx + rx), Pixel(cy + ry),
                           [&](int32_t x, int32_t y) { return InEllipse(x, y, cx, cy, rx, ry) && shape->Set(x, y); });
}

// The segment is clipped to the box (Liang-Barsky); the precise test then
// samples the clipped part every half pixel with the point test.
bool InstanceMeetsLine(const IInstanceResources& resources, const CInstance& instance, double x1, double y1,
                       double x2, double y2, Precision precision) {
  const RBoundingBox& box = instance.BoundingBox();
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  const auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!(clip(-dx, x1 - box.left) && clip(dx, static_cast<double>(box.right) + 1 - x1) && clip(-dy, y1 - box.top) &&
        clip(dy, static_cast<double>(box.bottom) + 1 - y1)))
    return false;
  if (instance.marked) return false;
  if (precision == Precision::kBox) return true;
  const double length = std::hypot(dx, dy) * (t1 - t0);
  const int64_t samples = static_cast<int64_t>(std::ceil(std::min(length, 1e7) * 2)) + 1;
  for (int64_t k = 0; k <= samples; ++k) {
    const double t = t0 + (t1 - t0) * static_cast<double>(k) / static_cast<double>(samples);
    if (InstanceContainsPoint(resources, instance, x1 + dx * t, y1 + dy * t, Precision::kPrecise)) return true;
  }
  return false;
}

}  // namespace brixel::world

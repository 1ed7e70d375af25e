// Collision tests: bounding boxes, then mask pixels mapped into the room.
#include "world/Collision_Main.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "code/Variable_Class.h"
#include "data/Sprite_Class.h"
#include "world/World_Main.h"

namespace brixel::world {

namespace {

constexpr double kPi = 3.14159265358979323846;

// cos and sin of a right angle come out a hair off zero, which would shift a
// rotated mask by a pixel against its box under floor(); such values are 0.
double Exact(double v) { return std::abs(v) < 1e-12 ? 0 : v; }

// A rectangle of room pixels, edges included; empty when left > right or
// top > bottom.
struct RSpan {
  int64_t left, top, right, bottom;
};

RSpan Meet(const RSpan& a, const RSpan& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// A real rounded to a pixel coordinate, kept far inside the 64-bit range.
int64_t Pixel(double v) {
  if (!(v > -1e15)) return static_cast<int64_t>(-1e15);
  if (v > 1e15) return static_cast<int64_t>(1e15);
  return static_cast<int64_t>(std::nearbyint(v));
}

// The first t in (t0, limit) at which `cell(t)` differs from `cell(t0)`, or
// `limit`. Each part of `cell` must be monotone in t, so that equal ends mean
// an equal run between them; a run is found by doubling steps and then
// halving, so a long one costs a few evaluations.
template <class Cell>
int64_t NextChange(int64_t t0, int64_t limit, Cell cell) {
  const auto first = cell(t0);
  int64_t same = t0, differs = limit;
  for (int64_t step = 1;; step *= 2) {
    const int64_t probe = same + step;
    if (probe >= limit) break;
    if (cell(probe) != first) {
      differs = probe;
      break;
    }
    same = probe;
  }
  while (differs - same > 1) {
    const int64_t middle = same + (differs - same) / 2;
    (cell(middle) == first ? same : differs) = middle;
  }
  return differs;
}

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
    // Enlarged, one mask pixel covers many room pixels: worth finding the
    // runs of room pixels that map to the same mask pixel.
    enlarged_ = map_ != Map::kDirect && (std::abs(sx_) > 1 || std::abs(sy_) > 1);
  }

  bool Set(int64_t px, int64_t py) const {
    const auto [mx, my] = Cell(px, py);
    // Written so that NaN (a scale of 0) falls outside.
    if (!(mx >= 0 && mx < mask_.width && my >= 0 && my < mask_.height)) return false;
    return mask_.At(static_cast<int32_t>(mx), static_cast<int32_t>(my));
  }

  // The room pixels where mask pixels can be: the mask's rectangle mapped
  // into the room, a pixel wider all round for rounding.
  RSpan Region() const {
    if (map_ == Map::kDirect) {
      const int64_t left = int64_t{x_} - ox_, top = int64_t{y_} - oy_;
      return {left, top, left + mask_.width - 1, top + mask_.height - 1};
    }
    if (!(std::isfinite(sx_) && std::isfinite(sy_) && sx_ != 0 && sy_ != 0)) return {0, 0, -1, -1};
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const double mx : {0.0, static_cast<double>(mask_.width)}) {
      for (const double my : {0.0, static_cast<double>(mask_.height)}) {
        // Cell undone: from mask space back to room offsets.
        const double u = (mx - ox_) * sx_, v = (my - oy_) * sy_;
        const double dx = u * cs_ - v * sn_, dy = u * sn_ + v * cs_;
        left = std::min(left, dx), right = std::max(right, dx);
        top = std::min(top, dy), bottom = std::max(bottom, dy);
      }
    }
    return {Pixel(left + x_) - 1, Pixel(top + y_) - 1, Pixel(right + x_) + 1, Pixel(bottom + y_) + 1};
  }

  // The next column after x that may map to other mask pixels: unrotated, a
  // room column maps to one mask column whatever the row.
  int64_t NextColumn(int64_t x, int64_t limit) const {
    if (!enlarged_ || map_ == Map::kRotated) return x + 1;
    return NextChange(x, limit, [this](int64_t t) { return Cell(t, 0).first; });
  }
  // The next row after y in column x that may map to another mask pixel.
  int64_t NextRow(int64_t x, int64_t y, int64_t limit) const {
    if (!enlarged_) return y + 1;
    return NextChange(y, limit, [this, x](int64_t t) { return Cell(x, t); });
  }

 private:
  enum class Map { kDirect, kScaled, kRotated };

  // The mask pixel of a room pixel, which may lie outside the mask.
  std::pair<double, double> Cell(int64_t px, int64_t py) const {
    const int64_t dx = px - x_, dy = py - y_;
    if (map_ == Map::kDirect) return {static_cast<double>(dx + ox_), static_cast<double>(dy + oy_)};
    if (map_ == Map::kScaled)
      return {std::floor(static_cast<double>(dx) / sx_ + ox_), std::floor(static_cast<double>(dy) / sy_ + oy_)};
    return {std::floor((static_cast<double>(dx) * cs_ + static_cast<double>(dy) * sn_) / sx_ + ox_),
            std::floor((static_cast<double>(dy) * cs_ - static_cast<double>(dx) * sn_) / sy_ + oy_)};
  }

  const data::TMask& mask_;
  int32_t x_, y_;
  int32_t ox_, oy_;
  double sx_, sy_;
  double cs_ = 1, sn_ = 0;
  Map map_ = Map::kDirect;
  bool enlarged_ = false;
};

// The mask of the instance's current image: image 0's unless the sprite has
// separate masks. None without a mask sprite, images or usable mask data.
const data::TMask* CurrentMask(const data::CSprite& sprite, const CInstance& instance) {
  if (sprite.frames.empty() || sprite.masks.empty()) return nullptr;
  size_t image = 0;
  if (sprite.separate_masks) {
    const double count = static_cast<double>(sprite.frames.size());
    double m = std::fmod(std::floor(instance.ImageIndex()), count);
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

RSpan SpanOf(const RBoundingBox& box) { return {box.left, box.top, box.right, box.bottom}; }

// Whether a scan's test depends on the shapes' mask pixels alone, or also on
// the room pixel itself (an ellipse's edge).
enum class HitDepends { kOnMasksOnly, kOnEveryPixel };

// Visits the pixels of `span` where every shape can have mask pixels, column
// by column, until `hit` answers true. When `hit` depends on the masks only,
// one pixel of each run of pixels that map alike is tested, so the cost
// follows the masks' size rather than the scaled box's.
template <class Hit>
bool AnyPixel(RSpan span, std::initializer_list<const CShape*> shapes, HitDepends depends, Hit hit) {
  for (const CShape* shape : shapes) span = Meet(span, shape->Region());
  const bool runs = depends == HitDepends::kOnMasksOnly;
  for (int64_t x = span.left; x <= span.right;) {
    for (int64_t y = span.top; y <= span.bottom;) {
      if (hit(x, y)) return true;
      int64_t next = y + 1;
      if (runs) {
        next = span.bottom + 1;
        for (const CShape* shape : shapes) next = std::min(next, shape->NextRow(x, y, span.bottom + 1));
      }
      y = next;
    }
    int64_t next = x + 1;
    if (runs) {
      next = span.right + 1;
      for (const CShape* shape : shapes) next = std::min(next, shape->NextColumn(x, span.right + 1));
    }
    x = next;
  }
  return false;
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
  return AnyPixel(Meet(SpanOf(a.BoundingBox()), SpanOf(b.BoundingBox())), {&*sa, &*sb}, HitDepends::kOnMasksOnly,
                  [&](int64_t x, int64_t y) { return sa->Set(x, y) && sb->Set(x, y); });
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
  return shape && AnyPixel(Meet(SpanOf(box), {Pixel(left), Pixel(top), Pixel(right), Pixel(bottom)}), {&*shape},
                           HitDepends::kOnMasksOnly, [&](int64_t x, int64_t y) { return shape->Set(x, y); });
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
  const RSpan around{Pixel(cx - rx), Pixel(cy - ry), Pixel(cx + rx), Pixel(cy + ry)};
  return shape && AnyPixel(Meet(SpanOf(box), around), {&*shape}, HitDepends::kOnEveryPixel, [&](int64_t x, int64_t y) {
           return InEllipse(static_cast<double>(x), static_cast<double>(y), cx, cy, rx, ry) && shape->Set(x, y);
         });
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

// The stored path: a list of points that instances can follow. The geometry
// derived from it (the smoothed point list and the length) is computed by the
// paths-and-motion module after loading.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Record_Transfer.h"

namespace brixel::data {

constexpr int32_t kPathVersion = 530;

struct RPathPoint {
  double x = 0;
  double y = 0;
  double speed = 100;
  bool operator==(const RPathPoint&) const = default;
};

enum class PathKind : int32_t { kStraight = 0, kSmooth = 1 };

class CPath {
 public:
  std::vector<RPathPoint> points;
  int32_t kind = 0;  // PathKind
  bool closed = true;
  int32_t precision = 4;

  int32_t PointCount() const { return static_cast<int32_t>(points.size()); }

  template <class IO>
  bool Transfer(IO& io) {
    if (!io.Version(kPathVersion)) return false;
    io.Int(kind);
    io.Bool(closed);
    io.Int(precision);
    io.List(points, 24, [](auto& f, RPathPoint& p) {
      f.Double(p.x);
      f.Double(p.y);
      f.Double(p.speed);
    });
    return true;
  }
  bool operator==(const CPath&) const = default;
};

}  // namespace brixel::data

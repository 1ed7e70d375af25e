// Pieces of a path's followed points; see Path_Segment.h.
#include "library/Path_Segment.h"

#include <algorithm>

namespace brixel::library {

namespace {

// Pieces walked from the hint before a binary search.
constexpr int kWalk = 8;

RPathSegment Segment(const RDerivedPoint& a, const RDerivedPoint& b, size_t index, size_t last) {
  const double limit = index == last ? std::numeric_limits<double>::infinity() : b.length;
  return {index, limit, a, b, b.x - a.x, b.y - a.y, b.speed - a.speed};
}

}  // namespace

void FetchAround(std::span<const RDerivedPoint> points, size_t i) {
  if (i >= points.size()) return;
  // The next two points after the piece (a step may pass a short piece
  // whole), a point may straddle two cache lines; and the point before.
  const size_t end = points.size() - 1;
  __builtin_prefetch(&points[std::min(i + 2, end)].x);
  __builtin_prefetch(&points[std::min(i + 3, end)].x);
  __builtin_prefetch(&points[std::min(i + 3, end)].length);
  __builtin_prefetch(&points[i > 0 ? i - 1 : 0].x);
}

RPathSegment FindSegment(std::span<const RDerivedPoint> points, double d, size_t hint) {
  const size_t last = points.size() - 2;
  const auto holds = [&](size_t i) {
    return i <= last && points[i].length <= d && (i == last || d < points[i + 1].length);
  };
  size_t i = std::min(hint, last);
  for (int walked = 0; walked < kWalk && i < last && d >= points[i + 1].length; ++walked) ++i;
  for (int walked = 0; walked < kWalk && i > 0 && d < points[i].length; ++walked) --i;
  if (!holds(i)) {
    const auto after = std::upper_bound(points.begin() + 1, points.end(), d,
                                        [](double value, const RDerivedPoint& p) { return value < p.length; });
    i = std::min(static_cast<size_t>(after - points.begin()) - 1, last);
  }
  FetchAround(points, i);
  return Segment(points[i], points[i + 1], i, last);
}

RPathSegment FollowSegment(std::span<const RDerivedPoint> points, const RPathSegment& current, double d) {
  const size_t last = points.size() - 2;
  const size_t i = current.index;
  RPathSegment next;
  if (i < last && d >= current.limit) {
    next = Segment(current.b, points[i + 2], i + 1, last);
  } else if (i > 0 && i <= last && d < current.a.length) {
    next = Segment(points[i - 1], current.a, i - 1, last);
  }
  if (!next.Holds(d)) return FindSegment(points, d, i);
  FetchAround(points, next.index);
  return next;
}

}  // namespace brixel::library

// The followed points of a path and the pieces between them.
//
// RDerivedPoint is a point of the followed path with its length along the
// path; RPathSegment the piece from one such point to the next, from which
// places on the path are worked out. A follower that keeps its piece works
// out its next place from the piece alone, with the same arithmetic as the
// path itself (CPath::PointAt), and moves to the neighbouring piece when a
// distance leaves it (FollowSegment).
#pragma once

#include <cstddef>
#include <limits>
#include <span>

namespace brixel::library {

// A point of the followed path; `length` is the distance along the path up
// to it.
struct RDerivedPoint {
  double x = 0;
  double y = 0;
  double speed = 100;
  double length = 0;
};

// A place on a path, with the speed factor there (percent).
struct RPathSample {
  double x = 0;
  double y = 0;
  double speed = 100;
  bool operator==(const RPathSample&) const = default;
};

constexpr size_t kNoSegment = std::numeric_limits<size_t>::max();

// The piece from derived point `index` (a) to the next (b). A distance d
// along the path lies on it when a.length <= d < limit, where limit is
// b.length, or infinity for the last piece (which also takes the distances
// beyond the end). A default piece holds no distance.
struct RPathSegment {
  size_t index = kNoSegment;
  double limit = 0;
  RDerivedPoint a, b;
  double dx = 0, dy = 0, dspeed = 0;  // b minus a

  bool Holds(double d) const { return a.length <= d && d < limit; }
  // The place at distance d along the path; a piece without length gives
  // its first point.
  RPathSample At(double d) const {
    if (b.length == a.length) return {a.x, a.y, a.speed};
    const double f = (d - a.length) / (b.length - a.length);
    return {a.x + dx * f, a.y + dy * f, a.speed + dspeed * f};
  }
};

// The piece of `points` (at least two) that holds distance d (0 < d), the
// last point whose length is at most d but never the last point; looked for
// next to piece `hint` first, as followers move a little at a time.
RPathSegment FindSegment(std::span<const RDerivedPoint> points, double d, size_t hint);
// The same for a follower on piece `current` of `points`: its neighbours
// are made from what `current` holds and one more point, which FindSegment
// asked the processor to fetch ahead.
RPathSegment FollowSegment(std::span<const RDerivedPoint> points, const RPathSegment& current, double d);
// Asks the processor to fetch the points on either side of piece i, the
// ones a follower on it needs next: each instance's path lies elsewhere in
// memory, and fetching them ahead hides the wait behind other work.
void FetchAround(std::span<const RDerivedPoint> points, size_t i);

}  // namespace brixel::library

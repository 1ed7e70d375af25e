// CPath: the geometry of a path, and the table of the game's paths.
//
// A path is a list of control points (x, y and a speed in percent of the
// speed it is followed with), straight or smooth, closed or open. The points
// actually followed (the derived points) are computed from the control
// points when they are next read after a change, so building a path point by
// point costs one computation, not one per point: a straight path takes
// them as they are, a smooth
// path subdivides the quadratic curve through the midpoints of its edges to
// the depth `precision`. Each derived point carries its length along the
// path, so a position from 0 to 1 turns into a point by one search.
//
// The table holds every path by resource index, the ones loaded with the
// game and the ones game code adds; a deleted path leaves its slot empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "data/Path_Record.h"
#include "library/Path_Segment.h"

namespace brixel::library {

using data::RPathPoint;

constexpr int32_t kStraightPath = 0;
constexpr int32_t kSmoothPath = 1;
// Curves are subdivided at most this deep whatever the precision asks, so a
// large precision cannot make millions of points.
constexpr int32_t kMaxSubdivisionDepth = 8;

class CPath {
 public:
  CPath() = default;
  explicit CPath(const data::CPath& stored);

  const std::vector<RPathPoint>& Points() const { return points_; }
  int32_t PointCount() const { return static_cast<int32_t>(points_.size()); }
  int32_t Kind() const { return kind_; }
  bool Closed() const { return closed_; }
  int32_t Precision() const { return precision_; }
  void SetKind(int32_t kind);
  void SetClosed(bool closed);
  void SetPrecision(int32_t precision);

  // Point edits; an index out of range does nothing (insertion takes 0 to count).
  void AddPoint(const RPathPoint& point);
  void InsertPoint(int32_t n, const RPathPoint& point);
  void ChangePoint(int32_t n, const RPathPoint& point);
  void DeletePoint(int32_t n);
  void ClearPoints();
  void Append(const CPath& other);
  // All points at once, with the kind and whether it is closed.
  void Reset(std::vector<RPathPoint> points, int32_t kind, bool closed);

  // Transformations about the centre of the points' bounding box.
  void Reverse();
  void Mirror();
  void Flip();
  void Rotate(double degrees);
  void Scale(double xscale, double yscale);
  void Shift(double dx, double dy);

  // The derived points and the length, computed first when a change made
  // them stale.
  const std::vector<RDerivedPoint>& Derived() const;
  double Length() const;
  // The place at `position` (clamped to 0 … 1): no derived points give
  // (0, 0) at speed 100; one point or a length of 0 give the first point;
  // else the place at position × length on its piece (FindSegment).
  RPathSample PointAt(double position) const;
  // How often the derived points were computed, for tests that check they
  // are not computed again without need.
  uint64_t Derivations() const { return derivations_; }

 private:
  void Changed();
  void EnsureDerived() const;
  void Derive() const;
  void DeriveSmooth() const;
  void Subdivide(const RDerivedPoint& a, const RDerivedPoint& b, const RDerivedPoint& c, int32_t depth) const;
  struct Centre {
    double x, y;
  };
  Centre BoxCentre() const;

  std::vector<RPathPoint> points_;
  int32_t kind_ = kStraightPath;
  bool closed_ = true;
  int32_t precision_ = 4;
  // Computed from the points and settings above when read while stale.
  mutable std::vector<RDerivedPoint> derived_;
  mutable double length_ = 0;
  mutable bool derived_valid_ = false;
  mutable uint64_t derivations_ = 0;
  // Where PointAt found its segment last; only a hint for the next search.
  mutable size_t last_segment_ = 0;
};

// The game's paths by resource index.
class CPathTable {
 public:
  CPathTable() = default;
  // The paths loaded with the game.
  explicit CPathTable(const data::ResourceTable<data::CPath>& stored);

  int32_t Count() const { return static_cast<int32_t>(paths_.size()); }
  bool Exists(int32_t index) const { return Get(index) != nullptr; }
  // The path to read, or null.
  const CPath* Get(int32_t index) const {
    return index >= 0 && index < Count() ? paths_[static_cast<size_t>(index)].get() : nullptr;
  }
  // The path to change, or null. Every change of the table goes through
  // here, Add or Delete, and moves the revision on.
  CPath* Edit(int32_t index);
  // A number that changes whenever a path may have changed: whatever
  // instances keep of the path they follow is good while it stays.
  uint64_t Revision() const { return revision_; }
  // The name, "<undefined>" where there is no path.
  const std::string& Name(int32_t index) const;
  // A new path at the end, named "__newpath" and its index.
  int32_t Add(const CPath& path);
  void Delete(int32_t index);

 private:
  std::vector<std::unique_ptr<CPath>> paths_;
  std::vector<std::string> names_;
  uint64_t revision_ = 0;
};

}  // namespace brixel::library

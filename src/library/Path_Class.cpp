// Path geometry and the path table; see Path_Class.h.
#include "library/Path_Class.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brixel::library {

namespace {

// Smooth curves are split only where a control point lies more than 4 pixels
// from its neighbour.
constexpr double kSplitDistanceSquared = 16;
// The bounding box of the points starts from these, so an empty path has its
// centre at 0.
constexpr double kBoxStart = 100000000;

// The length is 0 here; Derive fills in the running lengths after all points are placed.
RDerivedPoint Mid(const RDerivedPoint& a, const RDerivedPoint& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2, 0};
}

RDerivedPoint AsDerived(const RPathPoint& p) { return {p.x, p.y, p.speed, 0}; }

bool FarApart(const RDerivedPoint& a, const RDerivedPoint& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  // Comparing squares avoids a square root: dx = 3, dy = 3 gives 18 > 16, so the pair is split.
  return dx * dx + dy * dy > kSplitDistanceSquared;
}

// cos and sin of right angles are a hair off 0; a quarter turn stays exact.
double Exact(double v) { return std::abs(v) < 1e-12 ? 0 : v; }

// The running length is dropped; a sample carries only position and speed.
RPathSample Sample(const RDerivedPoint& p) { return {p.x, p.y, p.speed}; }

}  // namespace

CPath::CPath(const data::CPath& stored)
    : points_(stored.points), kind_(stored.kind), closed_(stored.closed), precision_(stored.precision) {}

void CPath::SetKind(int32_t kind) {
  kind_ = kind;
  Changed();
}

void CPath::SetClosed(bool closed) {
  closed_ = closed;
  Changed();
}

void CPath::SetPrecision(int32_t precision) {
  precision_ = precision;
  Changed();
}

void CPath::AddPoint(const RPathPoint& point) {
  points_.push_back(point);
  Changed();
}

void CPath::InsertPoint(int32_t n, const RPathPoint& point) {
  // n equal to the count is allowed and appends the point.
  if (n < 0 || n > PointCount()) return;
  points_.insert(points_.begin() + n, point);
  Changed();
}

void CPath::ChangePoint(int32_t n, const RPathPoint& point) {
  if (n < 0 || n >= PointCount()) return;
  points_[static_cast<size_t>(n)] = point;
  Changed();
}

void CPath::DeletePoint(int32_t n) {
  if (n < 0 || n >= PointCount()) return;
  points_.erase(points_.begin() + n);
  Changed();
}

void CPath::ClearPoints() {
  points_.clear();
  Changed();
}

void CPath::Append(const CPath& other) {
  // Copied first: a path may be appended to itself.
  const std::vector<RPathPoint> added = other.points_;
  points_.insert(points_.end(), added.begin(), added.end());
  Changed();
}

void CPath::Reset(std::vector<RPathPoint> points, int32_t kind, bool closed) {
  points_ = std::move(points);
  kind_ = kind;
  closed_ = closed;
  Changed();
}

// --- Transformations -------------------------------------------------------------

CPath::Centre CPath::BoxCentre() const {
  // An empty path keeps left = 1e8 and right = -1e8, so its centre is (0, 0).
  double left = kBoxStart, top = kBoxStart, right = -kBoxStart, bottom = -kBoxStart;
  for (const RPathPoint& p : points_) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return {(left + right) / 2, (top + bottom) / 2};
}

void CPath::Reverse() {
  std::reverse(points_.begin(), points_.end());
  Changed();
}

void CPath::Mirror() {
  const Centre c = BoxCentre();
  // Mirrors across the vertical line through the box centre; Flip does the same for y.
  for (RPathPoint& p : points_) p.x = 2 * c.x - p.x;
  Changed();
}

void CPath::Flip() {
  const Centre c = BoxCentre();
  for (RPathPoint& p : points_) p.y = 2 * c.y - p.y;
  Changed();
}

void CPath::Rotate(double degrees) {
  const Centre c = BoxCentre();
  const double radians = degrees * std::numbers::pi / 180;
  // A 90-degree turn gives cos ≈ 6e-17, which Exact rounds to 0.
  const double cosine = Exact(std::cos(radians)), sine = Exact(std::sin(radians));
  for (RPathPoint& p : points_) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    // With y downward, a positive angle turns counter-clockwise on screen: an offset of (1, 0)
    // becomes (0, -1), which points up.
    p.x = c.x + cosine * dx + sine * dy;
    p.y = c.y + cosine * dy - sine * dx;
  }
  Changed();
}

void CPath::Scale(double xscale, double yscale) {
  const Centre c = BoxCentre();
  for (RPathPoint& p : points_) {
    p.x = c.x + (p.x - c.x) * xscale;
    p.y = c.y + (p.y - c.y) * yscale;
  }
  Changed();
}

void CPath::Shift(double dx, double dy) {
  for (RPathPoint& p : points_) {
    p.x += dx;
    p.y += dy;
  }
  Changed();
}

// --- Derived points ------------------------------------------------------------------

void CPath::Changed() { derived_valid_ = false; }

void CPath::EnsureDerived() const {
  if (derived_valid_) return;
  // The flag is set before Derive. last_segment_ is reset because the old index refers to the
  // previous points; derivations_ counts the rebuilds.
  derived_valid_ = true;
  ++derivations_;
  last_segment_ = 0;
  Derive();
}

void CPath::Derive() const {
  derived_.clear();
  length_ = 0;
  if (points_.empty()) return;
  if (kind_ == kSmoothPath) {
    DeriveSmooth();
  } else {
    for (const RPathPoint& p : points_) derived_.push_back(AsDerived(p));
    // A closed path repeats its first point so that the closing edge is counted in the length.
    if (closed_) derived_.push_back(derived_.front());
  }
  for (size_t i = 1; i < derived_.size(); ++i) {
    length_ += std::hypot(derived_[i].x - derived_[i - 1].x, derived_[i].y - derived_[i - 1].y);
    // Each point stores the running length up to itself; the first stays at 0.
    derived_[i].length = length_;
  }
}

// The quadratic curve from the middle of each edge through the next control
// point to the middle of the following edge; an open path starts and ends
// at its end points and has two curves fewer.
void CPath::DeriveSmooth() const {
  const int32_t n = PointCount();
  // Precision is clamped, so a negative value adds no curve points and a large one cannot exceed
  // kMaxSubdivisionDepth.
  const int32_t depth = std::clamp(precision_, 0, kMaxSubdivisionDepth);
  if (!closed_) derived_.push_back(AsDerived(points_.front()));
  // A closed path has n curves. An open path has n - 2: with 4 points it has curves at c = 0 and
  // 1, and with 2 points it has none and keeps only its end points.
  const int32_t last = closed_ ? n - 1 : n - 3;
  for (int32_t c = 0; c <= last; ++c) {
    const RDerivedPoint p0 = AsDerived(points_[static_cast<size_t>(c % n)]);
    const RDerivedPoint p1 = AsDerived(points_[static_cast<size_t>((c + 1) % n)]);
    const RDerivedPoint p2 = AsDerived(points_[static_cast<size_t>((c + 2) % n)]);
    Subdivide(Mid(p0, p1), p1, Mid(p1, p2), depth);
  }
  if (!closed_) {
    derived_.push_back(AsDerived(points_.back()));
  } else if (!derived_.empty()) {
    derived_.push_back(derived_.front());
  }
}

void CPath::Subdivide(const RDerivedPoint& a, const RDerivedPoint& b, const RDerivedPoint& c, int32_t depth) const {
  if (depth <= 0) return;
  // (a + 2b + c) / 4 is the point of the quadratic curve at t = 0.5.
  const RDerivedPoint middle{(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4,
                             (a.speed + 2 * b.speed + c.speed) / 4, 0};
  // Each half recurses with its own midpoint control and one level less depth, and only while the
  // control points are more than 4 pixels apart. Points are emitted left half, middle, right half,
  // so they stay in order along the curve.
  if (FarApart(a, b)) Subdivide(a, Mid(a, b), middle, depth - 1);
  derived_.push_back(middle);
  if (FarApart(b, c)) Subdivide(middle, Mid(b, c), c, depth - 1);
}

const std::vector<RDerivedPoint>& CPath::Derived() const {
  EnsureDerived();
  return derived_;
}

double CPath::Length() const {
  EnsureDerived();
  return length_;
}

RPathSample CPath::PointAt(double position) const {
  EnsureDerived();
  if (derived_.empty()) return {};
  // A position of 0 or less, or NaN, gives the start; a path with a single point or zero length
  // always gives the start.
  if (derived_.size() == 1 || length_ == 0 || !(position > 0)) return Sample(derived_.front());
  if (position >= 1) return Sample(derived_.back());
  const double d = position * length_;
  // The segment found is kept and passed in again on the next call.
  const RPathSegment segment = FindSegment(derived_, d, last_segment_);
  last_segment_ = segment.index;
  return segment.At(d);
}

// --- The table -------------------------------------------------------------------

CPathTable::CPathTable(const data::ResourceTable<data::CPath>& stored) {
  for (int32_t i = 0; i < stored.Count(); ++i) {
    const data::CPath* path = stored.Get(i);
    // Missing stored entries keep a null slot so that indices match the stored table.
    paths_.push_back(path ? std::make_unique<CPath>(*path) : nullptr);
    names_.push_back(path ? stored.names[static_cast<size_t>(i)] : std::string());
  }
}

const std::string& CPathTable::Name(int32_t index) const {
  static const std::string kUndefined = "<undefined>";
  return Exists(index) ? names_[static_cast<size_t>(index)] : kUndefined;
}

CPath* CPathTable::Edit(int32_t index) {
  // revision_ is bumped even for an index out of range, since the caller may change the path
  // through the returned pointer.
  ++revision_;
  return index >= 0 && index < Count() ? paths_[static_cast<size_t>(index)].get() : nullptr;
}

int32_t CPathTable::Add(const CPath& path) {
  ++revision_;
  const int32_t index = Count();
  paths_.push_back(std::make_unique<CPath>(path));
  // New paths always go at the end and take their name from their index; Delete only empties a
  // slot, so indices are never reused.
  names_.push_back("__newpath" + std::to_string(index));
  return index;
}

void CPathTable::Delete(int32_t index) {
  if (!Exists(index)) return;
  ++revision_;
  paths_[static_cast<size_t>(index)].reset();
  // The slot stays in place, empty, so the indices of later paths do not shift.
  names_[static_cast<size_t>(index)].clear();
}

}  // namespace brixel::library

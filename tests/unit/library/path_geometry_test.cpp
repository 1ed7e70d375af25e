// Path geometry: derived points, lengths, positions along a path, point
// edits and transformations, as tables of expected points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/Path_Class.h"

using brixel::data::RPathPoint;
using brixel::library::CPath;
using brixel::library::kSmoothPath;
using brixel::library::kStraightPath;
using brixel::library::RPathSample;

namespace {

// Builds a path from points, kind and closedness, then sets the precision after the points. Every
// test below starts from a path made this way, or from a default CPath.
CPath MakePath(std::vector<RPathPoint> points, int32_t kind, bool closed, int32_t precision = 4) {
  CPath path;
  path.Reset(std::move(points), kind, closed);
  path.SetPrecision(precision);
  return path;
}

// One row of the derived-point table: the control points, kind, closedness and precision of a
// path, with the derived points and length it must give.
struct DerivedCase {
  const char* name;
  std::vector<RPathPoint> points;
  int32_t kind;
  bool closed;
  int32_t precision;
  std::vector<RPathPoint> derived;
  double length;
};

// Lets gtest print a failing or listed case by its name instead of its raw bytes.
void PrintTo(const DerivedCase& c, std::ostream* out) { *out << c.name; }

class DerivedPoints : public ::testing::TestWithParam<DerivedCase> {};

// Each derived point must match exactly in x, y and speed. The length is a sum of square roots, so
// it is compared only to within 1e-9.
TEST_P(DerivedPoints, FollowTheControlPoints) {
  const DerivedCase& c = GetParam();
  const CPath path = MakePath(c.points, c.kind, c.closed, c.precision);
  ASSERT_EQ(path.Derived().size(), c.derived.size());
  for (size_t i = 0; i < c.derived.size(); ++i) {
    EXPECT_DOUBLE_EQ(path.Derived()[i].x, c.derived[i].x) << "point " << i;
    EXPECT_DOUBLE_EQ(path.Derived()[i].y, c.derived[i].y) << "point " << i;
    EXPECT_DOUBLE_EQ(path.Derived()[i].speed, c.derived[i].speed) << "point " << i;
  }
  EXPECT_NEAR(path.Length(), c.length, 1e-9);
}

// Worked rows: "straight open" from (0, 0) to (30, 40) has length 50. "straight closed" goes 100
// out and 100 back, so 200. In "smooth without splitting" the middle point takes 1/8, 3/4 and 1/8
// of the three control points, so its speed is 0.125*100 + 0.75*200 + 0.125*100 = 175. With
// precision 0 only the ends remain, so the length is hypot(6, 6). "smooth closed" gives a square
// of side 3 traced back to its start, so 4 * 3 = 12.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DerivedPoints,
    ::testing::Values(
        DerivedCase{"empty", {}, kStraightPath, true, 4, {}, 0},
        DerivedCase{"empty smooth", {}, kSmoothPath, false, 4, {}, 0},
        DerivedCase{"straight open", {{0, 0, 100}, {30, 40, 50}}, kStraightPath, false, 4,
                    {{0, 0, 100}, {30, 40, 50}}, 50},
        DerivedCase{"straight closed repeats the first point", {{0, 0, 100}, {100, 0, 100}}, kStraightPath, true, 4,
                    {{0, 0, 100}, {100, 0, 100}, {0, 0, 100}}, 200},
        DerivedCase{"one point", {{7, 9, 100}}, kStraightPath, false, 4, {{7, 9, 100}}, 0},
        DerivedCase{"smooth open of one point", {{7, 9, 100}}, kSmoothPath, false, 4, {{7, 9, 100}, {7, 9, 100}}, 0},
        DerivedCase{"smooth open of two points is straight", {{0, 0, 100}, {0, 10, 100}}, kSmoothPath, false, 4,
                    {{0, 0, 100}, {0, 10, 100}}, 10},
        // Control points 3 apart: one middle point whatever the precision.
        DerivedCase{"smooth without splitting", {{0, 0, 100}, {6, 0, 200}, {6, 6, 100}}, kSmoothPath, false, 4,
                    {{0, 0, 100}, {5.25, 0.75, 175}, {6, 6, 100}}, 2 * std::hypot(5.25, 0.75)},
        DerivedCase{"smooth precision 0 keeps the ends", {{0, 0, 100}, {6, 0, 100}, {6, 6, 100}}, kSmoothPath, false,
                    0, {{0, 0, 100}, {6, 6, 100}}, 6 * std::sqrt(2.0)},
        // 10 apart: the halves split once more, within the depth of 2.
        DerivedCase{"smooth split to the depth",
                    {{0, 0, 100}, {20, 0, 100}, {20, 20, 100}},
                    kSmoothPath,
                    false,
                    2,
                    {{0, 0, 100}, {14.375, 0.625, 100}, {17.5, 2.5, 100}, {19.375, 5.625, 100}, {20, 20, 100}},
                    std::hypot(14.375, 0.625) + std::hypot(3.125, 1.875) + std::hypot(1.875, 3.125) +
                        std::hypot(0.625, 14.375)},
        // Closed: one curve per control point, then the first derived point again.
        DerivedCase{"smooth closed",
                    {{0, 0, 100}, {4, 0, 100}, {4, 4, 100}, {0, 4, 100}},
                    kSmoothPath,
                    true,
                    4,
                    {{3.5, 0.5, 100}, {3.5, 3.5, 100}, {0.5, 3.5, 100}, {0.5, 0.5, 100}, {3.5, 0.5, 100}},
                    12}));

// A position given as a fraction of the path's length, with the sample expected there.
struct PositionCase {
  double position;
  RPathSample expected;
};

// The closed straight path (0, 0), (100, 0) and back, with speeds 100 and 50.
TEST(PathPosition, InterpolatesAlongTheLength) {
  // The closed path is 200 long, 100 out and 100 back. Position 0.25 is 50 along the first leg,
  // with speed halfway from 100 to 50, so 75. Position 0.125 is 25 along, with speed 87.5.
  // Positions -3, 7 and NaN all expect the first point.
  const CPath path = MakePath({{0, 0, 100}, {100, 0, 50}}, kStraightPath, true);
  const PositionCase cases[] = {
      {0, {0, 0, 100}},     {0.25, {50, 0, 75}}, {0.5, {100, 0, 50}}, {0.75, {50, 0, 75}},
      {1, {0, 0, 100}},     {-3, {0, 0, 100}},   {7, {0, 0, 100}},    {0.125, {25, 0, 87.5}},
      {NAN, {0, 0, 100}},
  };
  // Whole samples are compared with ==, so the expected values are picked to come out exact.
  for (const PositionCase& c : cases) EXPECT_EQ(path.PointAt(c.position), c.expected) << "at " << c.position;
}

TEST(PathPosition, DegeneratePaths) {
  // A path with no points still answers, with (0, 0) and speed 100.
  EXPECT_EQ(CPath().PointAt(0.5), (RPathSample{0, 0, 100}));
  const CPath single = MakePath({{7, 9, 30}}, kSmoothPath, true);
  for (double position : {0.0, 0.5, 1.0}) EXPECT_EQ(single.PointAt(position), (RPathSample{7, 9, 30}));
  // Both points sit at one place, so the length is 0 and any position gives the first point's
  // sample.
  const CPath still = MakePath({{5, 5, 40}, {5, 5, 80}}, kStraightPath, false);
  EXPECT_EQ(still.Length(), 0);
  EXPECT_EQ(still.PointAt(0.7), (RPathSample{5, 5, 40}));
  // Two points at the same place inside a path: the first of them.
  const CPath pause = MakePath({{0, 0, 100}, {10, 0, 20}, {10, 0, 60}, {20, 0, 100}}, kStraightPath, false);
  // Half of the length 20 is x = 10, where two control points sit with speeds 20 and 60. The
  // expected sample has speed 60.
  EXPECT_EQ(pause.PointAt(0.5), (RPathSample{10, 0, 60}));
}

TEST(PathPosition, ClosedSmoothPathMeetsItselfAtTheSeam) {
  // The start and end samples must be equal exactly. Positions just either side of the seam must
  // lie within 0.1 of it.
  const CPath path = MakePath({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}}, kSmoothPath, true);
  const RPathSample start = path.PointAt(0), end = path.PointAt(1);
  EXPECT_EQ(start, end);
  const RPathSample before = path.PointAt(0.9999), after = path.PointAt(0.0001);
  EXPECT_NEAR(before.x, start.x, 0.1);
  EXPECT_NEAR(before.y, start.y, 0.1);
  EXPECT_NEAR(after.x, start.x, 0.1);
  EXPECT_NEAR(after.y, start.y, 0.1);
}

TEST(PathGeometry, LargePrecisionStaysBounded) {
  // The precision reads back as 1000, but even with coordinates of 1e9 the derived points stay
  // within 2 + 2^9.
  CPath path = MakePath({{0, 0, 100}, {1e9, 0, 100}, {1e9, 1e9, 100}}, kSmoothPath, false, 1000);
  EXPECT_EQ(path.Precision(), 1000);
  EXPECT_LE(path.Derived().size(), 2u + (1u << 9));
}

// An edit is a captureless lambda, turned into a function pointer. It is applied to the base path,
// and the control points it should leave follow.
struct EditCase {
  const char* name;
  void (*edit)(CPath&);
  std::vector<RPathPoint> points;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class PathEdits : public ::testing::TestWithParam<EditCase> {};

// Every edit starts from (0, 0), (10, 0), (10, 20): box centre (5, 10).
TEST_P(PathEdits, GiveThePoints) {
  // Mirror, flip, rotate and scale work about the box centre (5, 10). The path is open and
  // straight, so its derived points equal its control points in count.
  CPath path = MakePath({{0, 0, 100}, {10, 0, 50}, {10, 20, 100}}, kStraightPath, false);
  GetParam().edit(path);
  const std::vector<RPathPoint>& points = path.Points();
  ASSERT_EQ(points.size(), GetParam().points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].x, GetParam().points[i].x, 1e-9) << "point " << i;
    EXPECT_NEAR(points[i].y, GetParam().points[i].y, 1e-9) << "point " << i;
    EXPECT_EQ(points[i].speed, GetParam().points[i].speed) << "point " << i;
  }
  // The derived points follow every edit.
  EXPECT_EQ(path.Derived().size(), points.size());
}

// Inserting at index 3, the size, appends. Indexes 4 and -1, and deleting at 3, change nothing.
// Rotating 90 takes (0, 0), which is (-5, -10) from the centre, to (-10, 5) from it, so (-5, 15).
// Scaling (2, 0.5) takes (-5, -10) to (-10, -5), so (-5, 5). Mirror gives x = 10 - x, flip gives y
// = 20 - y.
INSTANTIATE_TEST_SUITE_P(
    Edits, PathEdits,
    ::testing::Values(
        EditCase{"add", [](CPath& p) { p.AddPoint({1, 2, 3}); }, {{0, 0, 100}, {10, 0, 50}, {10, 20, 100}, {1, 2, 3}}},
        EditCase{"insert first", [](CPath& p) { p.InsertPoint(0, {1, 2, 3}); },
                 {{1, 2, 3}, {0, 0, 100}, {10, 0, 50}, {10, 20, 100}}},
        EditCase{"insert at the end", [](CPath& p) { p.InsertPoint(3, {1, 2, 3}); },
                 {{0, 0, 100}, {10, 0, 50}, {10, 20, 100}, {1, 2, 3}}},
        EditCase{"insert out of range", [](CPath& p) { p.InsertPoint(4, {1, 2, 3}); },
                 {{0, 0, 100}, {10, 0, 50}, {10, 20, 100}}},
        EditCase{"change", [](CPath& p) { p.ChangePoint(1, {1, 2, 3}); }, {{0, 0, 100}, {1, 2, 3}, {10, 20, 100}}},
        EditCase{"change out of range", [](CPath& p) { p.ChangePoint(-1, {1, 2, 3}); },
                 {{0, 0, 100}, {10, 0, 50}, {10, 20, 100}}},
        EditCase{"delete", [](CPath& p) { p.DeletePoint(0); }, {{10, 0, 50}, {10, 20, 100}}},
        EditCase{"delete out of range", [](CPath& p) { p.DeletePoint(3); },
                 {{0, 0, 100}, {10, 0, 50}, {10, 20, 100}}},
        EditCase{"append itself", [](CPath& p) { p.Append(p); },
                 {{0, 0, 100}, {10, 0, 50}, {10, 20, 100}, {0, 0, 100}, {10, 0, 50}, {10, 20, 100}}},
        EditCase{"reverse", [](CPath& p) { p.Reverse(); }, {{10, 20, 100}, {10, 0, 50}, {0, 0, 100}}},
        EditCase{"mirror", [](CPath& p) { p.Mirror(); }, {{10, 0, 100}, {0, 0, 50}, {0, 20, 100}}},
        EditCase{"flip", [](CPath& p) { p.Flip(); }, {{0, 20, 100}, {10, 20, 50}, {10, 0, 100}}},
        EditCase{"rotate a quarter", [](CPath& p) { p.Rotate(90); }, {{-5, 15, 100}, {-5, 5, 50}, {15, 5, 100}}},
        EditCase{"rotate half", [](CPath& p) { p.Rotate(180); }, {{10, 20, 100}, {0, 20, 50}, {0, 0, 100}}},
        EditCase{"scale", [](CPath& p) { p.Scale(2, 0.5); }, {{-5, 5, 100}, {15, 5, 50}, {15, 15, 100}}},
        EditCase{"shift", [](CPath& p) { p.Shift(-3, 4); }, {{-3, 4, 100}, {7, 4, 50}, {7, 24, 100}}},
        EditCase{"clear", [](CPath& p) { p.ClearPoints(); }, {}}));

// With no points there is no box to transform about, so each call must leave both lists empty.
TEST(PathGeometry, TransformingAnEmptyPathDoesNothing) {
  CPath path;
  path.Rotate(45);
  path.Scale(2, 2);
  path.Mirror();
  EXPECT_TRUE(path.Points().empty());
  EXPECT_TRUE(path.Derived().empty());
}

}  // namespace

// Building a path point by point works it out once, when it is next read,
// not once per point (which made long paths quadratic to build).
TEST(PathGeometry, PointsAddedOneByOneAreWorkedOutOnceWhenRead) {
  // A zigzag of 2000 points, built once for each path kind.
  for (const int32_t kind : {kStraightPath, kSmoothPath}) {
    CPath path;
    path.SetKind(kind);
    for (int i = 0; i < 2000; ++i) path.AddPoint({i * 10.0, (i % 2) * 10.0, 100});
    // Adding points alone must not trigger any derivation.
    EXPECT_EQ(path.Derivations(), 0u) << kind;
    EXPECT_GT(path.Length(), 0) << kind;
    path.PointAt(0.5);
    path.Derived();
    // Length, PointAt and Derived together cost exactly one derivation.
    EXPECT_EQ(path.Derivations(), 1u) << kind;
    // These edits make the derived points stale again without deriving them.
    path.AddPoint({0, 0, 100});
    path.Shift(5, 5);
    // Read after the edits, it is the path made from its points at once.
    const CPath copy = path;
    // A path built at once from the same points, kind and closedness serves as the reference.
    const CPath fresh = MakePath(path.Points(), kind, path.Closed());
    EXPECT_DOUBLE_EQ(copy.PointAt(0.3).x, fresh.PointAt(0.3).x) << kind;
    // The copy derived on its own, so the original's count stays at 1.
    EXPECT_EQ(path.Derivations(), 1u) << kind;  // the copy worked itself out
    EXPECT_DOUBLE_EQ(path.Length(), fresh.Length()) << kind;
    // Reading the edited original derives once more, which brings the count to 2.
    EXPECT_EQ(path.Derivations(), 2u) << kind;
  }
}

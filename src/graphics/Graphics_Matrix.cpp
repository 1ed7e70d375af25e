// Matrix helpers for the 2D projection.
#include "graphics/Graphics_Matrix.h"

#include <cmath>
#include <numbers>

namespace brixel::graphics {
namespace {

// Returns the vector unchanged when its length is 0, so a zero vector stays zero and nothing is
// divided by zero.
Vector3 Subtract(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vector3 Normalise(Vector3 v) {
  const double length = std::sqrt(Dot(v, v));
  return length > 0 ? Vector3{v.x / length, v.y / length, v.z / length} : v;
}

// Takes the 16 values in row order, so rows[r * 4 + c] lands in m[r * 4 + c], and narrows each one
// to float.
Matrix4 FromRows(const double (&rows)[16]) {
  Matrix4 result;
  for (int i = 0; i < 16; ++i) result.m[i] = static_cast<float>(rows[i]);
  return result;
}

}  // namespace

// Computes a × b in row-major order, so with row vectors a point is taken through a first and then
// b. Each element is summed in double and rounded to float only once.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a.m[row * 4 + k]) * b.m[k * 4 + column];
      result.m[row * 4 + column] = static_cast<float>(sum);
    }
  }
  return result;
}

// z points from the eye toward `at`, x = up × z, and y = z × x completes the frame. The axes sit
// in the columns, so v × M reads off v's part along each axis, and the bottom row moves the eye to
// the origin. For example, eye (0, 0, -16000), at the origin, up (0, 1, 0) gives the unit axes and
// a view z of 16000 for any point on z = 0.
Matrix4 LookAtLH(Vector3 eye, Vector3 at, Vector3 up) {
  const Vector3 z = Normalise(Subtract(at, eye));
  const Vector3 x = Normalise(Cross(up, z));
  const Vector3 y = Cross(z, x);
  return FromRows({x.x, y.x, z.x, 0,  //
                   x.y, y.y, z.y, 0,  //
                   x.z, y.z, z.z, 0,  //
                   -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1});
}

// Maps x from -w/2 … w/2 and y from -h/2 … h/2 to -1 … 1, and z from near … far to 0 … 1. With
// near 1 and far 32000, z = 1 gives 0 and z = 32000 gives 1. A negative height turns y over.
Matrix4 OrthoLH(double width, double height, double near_plane, double far_plane) {
  return FromRows({2 / width, 0, 0, 0,  //
                   0, 2 / height, 0, 0,  //
                   0, 0, 1 / (far_plane - near_plane), 0,  //
                   0, 0, near_plane / (near_plane - far_plane), 1});
}

Matrix4 Projection2D(double x, double y, double w, double h, double angle) {
  const RCamera camera = AreaCamera(x, y, w, h, angle, AreaView::kOrthographic);
  return Multiply(camera.view, camera.projection);
}

// The up vector is turned by the negated angle. At 90 degrees, turn is -π/2 and up becomes (-1, 0,
// 0). In the orthographic case the eye sits 16000 in front of the plane z = 0, inside the near and
// far range of 1 … 32000.
RCamera AreaCamera(double x, double y, double w, double h, double angle, AreaView kind) {
  const double cx = x + w / 2, cy = y + h / 2;
  const double turn = -angle * std::numbers::pi / 180;
  const Vector3 up{std::sin(turn), std::cos(turn), 0};
  // A negative height makes y grow downward.
  if (kind == AreaView::kOrthographic) return {LookAtLH({cx, cy, -16000}, {cx, cy, 0}, up), OrthoLH(w, -h, 1, 32000)};
  // Seen from w in front, a plane 1 wide at distance 1 spans w at z = 0.
  return {LookAtLH({cx, cy, -w}, {cx, cy, 0}, up), PerspectiveLH(1, -h / w, 1, 32000)};
}

// width and height are the view plane's size at the near distance, and the view z goes into w.
// Depth maps z = near to (near·depth − near·depth) / near = 0 and z = far to depth·(far − near) /
// far = 1.
Matrix4 PerspectiveLH(double width, double height, double near_plane, double far_plane) {
  const double depth = far_plane / (far_plane - near_plane);
  return FromRows({2 * near_plane / width, 0, 0, 0,  //
                   0, 2 * near_plane / height, 0, 0,  //
                   0, 0, depth, 1,  //
                   0, 0, -near_plane * depth, 0});
}

// Halving the field of view in radians is degrees × π / 360. For 45 degrees, tan 22.5° ≈ 0.414 and
// y_scale ≈ 2.414. x is that scale divided by the aspect.
Matrix4 PerspectiveFovLH(double fov_degrees, double aspect, double near_plane, double far_plane) {
  const double y_scale = 1 / std::tan(fov_degrees * std::numbers::pi / 360);
  const double depth = far_plane / (far_plane - near_plane);
  return FromRows({y_scale / aspect, 0, 0, 0,  //
                   0, y_scale, 0, 0,  //
                   0, 0, depth, 1,  //
                   0, 0, -near_plane * depth, 0});
}

// With row vectors the offset sits in the bottom row.
Matrix4 Translation(double x, double y, double z) {
  return FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

Matrix4 Scaling(double x, double y, double z) { return FromRows({x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}); }

// Checking the normalised axis: about z, t = -π/2 gives c = 0 and s = -1, so the first row is (0,
// -1, 0) and +x goes to −y. A zero axis gives the default Matrix4, which IsIdentity compares
// against.
Matrix4 RotationAxis(Vector3 axis, double degrees) {
  const Vector3 a = Normalise(axis);
  // The room's x, y and z make a left-handed frame, in which this is the
  // turn the other way from Direct3D's.
  const double t = -degrees * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t), k = 1 - c;
  if (Dot(a, a) == 0) return Matrix4{};
  return FromRows({k * a.x * a.x + c, k * a.x * a.y + s * a.z, k * a.x * a.z - s * a.y, 0,  //
                   k * a.x * a.y - s * a.z, k * a.y * a.y + c, k * a.y * a.z + s * a.x, 0,  //
                   k * a.x * a.z + s * a.y, k * a.y * a.z - s * a.x, k * a.z * a.z + c, 0,  //
                   0, 0, 0, 1});
}

// Compares exactly, element by element, against a default-built Matrix4. A product that rounds
// slightly off the identity counts as not identity.
bool IsIdentity(const Matrix4& m) {
  static const Matrix4 identity;
  for (int i = 0; i < 16; ++i)
    if (m.m[i] != identity.m[i]) return false;
  return true;
}

// Reads only the upper 3 × 3, so translation plays no part. When the determinant is below 1e-12 in
// size, the default matrix comes back. Example: Scaling(2, 2, 2) has det 8, each diagonal cofactor
// is 4, and normals are scaled by 0.5.
Matrix4 NormalTransform(const Matrix4& m) {
  const double a = m.m[0], b = m.m[1], c = m.m[2], d = m.m[4], e = m.m[5], f = m.m[6], g = m.m[8], h = m.m[9],
               i = m.m[10];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (std::fabs(det) < 1e-12) return Matrix4{};
  // The cofactors over the determinant are the inverse transposed.
  return FromRows({(e * i - f * h) / det, -(d * i - f * g) / det, (d * h - e * g) / det, 0,  //
                   -(b * i - c * h) / det, (a * i - c * g) / det, -(a * h - b * g) / det, 0,  //
                   (b * f - c * e) / det, -(a * f - c * d) / det, (a * e - b * d) / det, 0,  //
                   0, 0, 0, 1});
}

// Takes w as 1 and never divides by the fourth column, so it places points only through the first
// three columns.
Vector3 TransformPoint(const Matrix4& m, Vector3 p) {
  return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12], p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
          p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

}  // namespace brixel::graphics

// Matrix helpers for the 2D projection.
#include "graphics/Graphics_Matrix.h"

#include <cmath>
#include <numbers>

namespace brixel::graphics {
namespace {

Vector3 Subtract(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vector3 Normalise(Vector3 v) {
  const double length = std::sqrt(Dot(v, v));
  return length > 0 ? Vector3{v.x / length, v.y / length, v.z / length} : v;
}

Matrix4 FromRows(const double (&rows)[16]) {
  Matrix4 result;
  for (int i = 0; i < 16; ++i) result.m[i] = static_cast<float>(rows[i]);
  return result;
}

}  // namespace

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

Matrix4 LookAtLH(Vector3 eye, Vector3 at, Vector3 up) {
  const Vector3 z = Normalise(Subtract(at, eye));
  const Vector3 x = Normalise(Cross(up, z));
  const Vector3 y = Cross(z, x);
  return FromRows({x.x, y.x, z.x, 0,  //
                   x.y, y.y, z.y, 0,  //
                   x.z, y.z, z.z, 0,  //
                   -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1});
}

Matrix4 OrthoLH(double width, double height, double near_plane, double far_plane) {
  return FromRows({2 / width, 0, 0, 0,  //
                   0, 2 / height, 0, 0,  //
                   0, 0, 1 / (far_plane - near_plane), 0,  //
                   0, 0, near_plane / (near_plane - far_plane), 1});
}

Matrix4 Projection2D(double x, double y, double w, double h, double angle) {
  const double cx = x + w / 2, cy = y + h / 2;
  const double turn = -angle * std::numbers::pi / 180;
  const Matrix4 view = LookAtLH({cx, cy, -16000}, {cx, cy, 0}, {std::sin(turn), std::cos(turn), 0});
  // A negative height makes y grow downward.
  return Multiply(view, OrthoLH(w, -h, 1, 32000));
}

}  // namespace brixel::graphics

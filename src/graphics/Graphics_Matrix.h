// The view and projection matrices of the 2D drawing: a camera looking at an
// area of the room, turned by an angle. Matrices are row-vector (v' = v × M),
// left-handed, with clip-space z from 0 to 1.
#pragma once

#include "platform/Platform_Render.h"

namespace brixel::graphics {

using platform::Matrix4;

struct Vector3 {
  double x = 0, y = 0, z = 0;
};

Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
Matrix4 LookAtLH(Vector3 eye, Vector3 at, Vector3 up);
Matrix4 OrthoLH(double width, double height, double near_plane, double far_plane);

// View × projection showing the area (x, y, w, h) of the room, y growing
// downward, turned by `angle` degrees about the area's centre.
Matrix4 Projection2D(double x, double y, double w, double h, double angle);

// --- 3D ---
Matrix4 PerspectiveLH(double width, double height, double near_plane, double far_plane);
// Vertical field of view in degrees; aspect is width over height.
Matrix4 PerspectiveFovLH(double fov_degrees, double aspect, double near_plane, double far_plane);
Matrix4 Translation(double x, double y, double z);
Matrix4 Scaling(double x, double y, double z);
// Turns by `degrees` about an axis through the origin, counter-clockwise
// as seen from the axis's tip looking at the origin, the way directions
// turn in the room: about z, 90 degrees take +x to −y.
Matrix4 RotationAxis(Vector3 axis, double degrees);
bool IsIdentity(const Matrix4& m);
// What turns normals as `m` turns surfaces: the inverse transpose of its
// upper 3 × 3 (identity when that has no inverse).
Matrix4 NormalTransform(const Matrix4& m);
// Where v' = v × M takes a point.
Vector3 TransformPoint(const Matrix4& m, Vector3 p);

// A camera: what the view matrix and the projection are, kept apart so
// that the depth in front of the eye can be read from the view.
struct RCamera {
  Matrix4 view;
  Matrix4 projection;
};
// The area (x, y, w, h) of the room as the 2D drawing shows it, turned by
// `angle` degrees: seen straight on, or in perspective from the distance
// at which the plane z = 0 shows exactly as it does straight on.
enum class AreaView { kOrthographic, kPerspective };
RCamera AreaCamera(double x, double y, double w, double h, double angle, AreaView kind);

}  // namespace brixel::graphics

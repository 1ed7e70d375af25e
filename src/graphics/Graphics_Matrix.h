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

}  // namespace brixel::graphics

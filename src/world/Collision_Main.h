// Collision tests between instances, and between an instance and a point or
// a shape of the room (rectangle, ellipse, line).
//
// Each test is two-level: the bounding boxes first (which reject almost every
// pair), then, when precise, the mask pixels of the instances' current images
// under their scale and rotation, visited only where the boxes meet. The tests
// are pure: they read the instances' fields and the sprites' masks and change
// nothing. Destroyed instances never collide.
#pragma once

#include <cstdint>

#include "world/Instance_Class.h"

namespace brixel::world {

class CWorld;

enum class Precision { kBox, kPrecise };

// Does a collide with b? Never true for an instance with itself.
bool InstancesCollide(const IInstanceResources& resources, const CInstance& a, const CInstance& b,
                      Precision precision);

// Is the room point (x, y) inside the instance's shape?
bool InstanceContainsPoint(const IInstanceResources& resources, const CInstance& instance, double x, double y,
                           Precision precision);
// The precise point test against the running game's sprites (instances under
// the mouse, say).
bool InstanceContainsPoint(const CWorld& world, const CInstance& instance, double x, double y);

// Does the instance meet the rectangle spanned by two corners (in either order)?
bool InstanceMeetsRectangle(const IInstanceResources& resources, const CInstance& instance, double x1, double y1,
                            double x2, double y2, Precision precision);
// Does it meet the ellipse inside the rectangle spanned by two corners?
bool InstanceMeetsEllipse(const IInstanceResources& resources, const CInstance& instance, double x1, double y1,
                          double x2, double y2, Precision precision);
// Does it meet the line segment from (x1, y1) to (x2, y2)?
bool InstanceMeetsLine(const IInstanceResources& resources, const CInstance& instance, double x1, double y1,
                       double x2, double y2, Precision precision);

}  // namespace brixel::world

// The collision pass of the step: for every object pair of the collision
// pair list, the instances of the two objects that collide get their
// collision events, and solid ones are moved back to where the step began.
//
// A grid over the second object's instances finds the few that can touch
// each instance of the first, so the cost follows the pairs that are close,
// not all pairs. Events may move, create or destroy instances: the grid is
// brought up to date after every event, and instances created during the
// pass wait for the next step.
#pragma once

namespace brixel::world {

class CWorld;

// Runs the pass over the current room; stops early once a room request is made.
void StepCollisions(CWorld& world);

}  // namespace brixel::world

// Exact ray tests against the shapes OwnedShape builds (boxes, cylinders, compounds of
// them). Bullet's convex ray casters are iterative: against a thin, wide box one ray
// in three lands centimetres off or passes straight through, which wheels feel as
// bumps. Internal to the physics module.
#pragma once

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btCollisionShape;

namespace platform::physics {

struct ShapeRayHit {
    btScalar fraction = 1;  // along from → to
    btVector3 normal{0, 0, 0};
};

// The first point where the segment from → to enters the shape placed at `transform`,
// if it does so before `hit.fraction`; `hit` is updated then. A segment starting
// inside the shape hits at fraction 0, facing back along the ray.
bool raycastShape(const btCollisionShape& shape, const btTransform& transform,
                  const btVector3& from, const btVector3& to, ShapeRayHit& hit);

}  // namespace platform::physics

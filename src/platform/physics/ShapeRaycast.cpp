/*
 * Finds where a segment first enters a box, a cylinder or a compound of them by solving for the
 * entry directly in the shape's own frame. raycastShape takes compounds apart recursively, moves
 * the segment into each part's frame and hands it to boxHit or cylinderHit, which clip an interval
 * of t against slabs and, for the cylinder, its round side. The hit is shared by the parts: its
 * fraction is the limit for the next test, so the nearest entry wins.
 */
#include "platform/physics/ShapeRaycast.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>

#include <cmath>
#include <utility>

namespace platform::physics {
namespace {

constexpr btScalar kParallel = btScalar(1e-9);

// The entering interval of a ray a + t d (t in [enter, leave]) clipped to a slab.
// `axis` is set when the slab's plane is the one the ray enters through.
bool clipSlab(btScalar a, btScalar d, btScalar half, btScalar& enter, btScalar& leave, int index,
              int& axis, btScalar& side) {
    // Nearly parallel to the slab: dividing by d would blow up, so the start point alone decides,
    // and the interval stays as it was.
    if (std::fabs(d) < kParallel) return a >= -half && a <= half;
    btScalar t1 = (-half - a) / d;
    btScalar t2 = (half - a) / d;
    if (t1 > t2) std::swap(t1, t2);
    // With a = -3, d = 4 and half = 1, t1 is 0.5 and t2 is 1. Moving in the positive direction
    // enters through the negative face, so side is -1.
    if (t1 > enter) {
        enter = t1;
        axis = index;
        side = d > 0 ? btScalar(-1) : btScalar(1);
    }
    leave = std::min(leave, t2);
    return enter <= leave;
}

// Local-space tests; d is the whole segment, so t runs 0..1.
bool boxHit(const btVector3& half, const btVector3& a, const btVector3& d, btScalar limit,
            btScalar& t, btVector3& normal) {
    btScalar enter = 0;
    btScalar leave = limit;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (!clipSlab(a[i], d[i], half[i], enter, leave, i, axis, side)) return false;
    }
    t = enter;
    normal.setZero();
    // axis is still -1 when no slab was entered after t = 0.
    if (axis >= 0) {
        normal[axis] = side;
    } else {
        normal = -d.normalized();  // started inside
    }
    return true;
}

bool cylinderHit(const btCylinderShape& cylinder, const btVector3& a, const btVector3& d,
                 btScalar limit, btScalar& t, btVector3& normal) {
    const int up = cylinder.getUpAxis();
    // The two axes across the cylinder, taken cyclically: up = 1 gives u = 2 and v = 0.
    const int u = (up + 1) % 3;
    const int v = (up + 2) % 3;
    const btVector3 half = cylinder.getHalfExtentsWithMargin();
    // Scaled non-uniformly the section is an ellipse: work in units of its radii.
    const btScalar ru = half[u];
    const btScalar rv = half[v];
    const btScalar au = a[u] / ru;
    const btScalar av = a[v] / rv;
    const btScalar du = d[u] / ru;
    const btScalar dv = d[v] / rv;

    btScalar enter = 0;
    btScalar leave = limit;
    int axis = -1;
    btScalar side = 0;
    if (!clipSlab(a[up], d[up], half[up], enter, leave, up, axis, side)) return false;

    // Solves for the unit circle in scaled units. With au = -2, du = 4 and no v part, qa = 16, qb
    // = -16 and qc = 3, so the roots are 0.25 and 0.75.
    const btScalar qa = du * du + dv * dv;
    const btScalar qb = 2 * (au * du + av * dv);
    const btScalar qc = au * au + av * av - 1;
    bool throughSide = false;
    if (qa < kParallel) {
        if (qc > 0) return false;  // parallel to the axis, outside
    } else {
        const btScalar discriminant = qb * qb - 4 * qa * qc;
        if (discriminant < 0) return false;
        const btScalar root = std::sqrt(discriminant);
        const btScalar t1 = (-qb - root) / (2 * qa);
        const btScalar t2 = (-qb + root) / (2 * qa);
        // Only an entry later than the cap planes' makes the round side the surface hit; otherwise
        // the cap's axis and side stand.
        if (t1 > enter) {
            enter = t1;
            throughSide = true;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    t = enter;
    normal.setZero();
    if (throughSide) {
        // The normal of an ellipse is its gradient, p / r² on each axis, not the direction from
        // the centre.
        const btVector3 p = a + d * t;
        normal[u] = p[u] / (ru * ru);
        normal[v] = p[v] / (rv * rv);
        normal.normalize();
    } else if (axis >= 0) {
        normal[axis] = side;
    } else {
        normal = -d.normalized();
    }
    return true;
}

}  // namespace

bool raycastShape(const btCollisionShape& shape, const btTransform& transform,
                  const btVector3& from, const btVector3& to, ShapeRayHit& hit) {
    const int type = shape.getShapeType();
    if (type == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(&shape);
        bool any = false;
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            // The recursive call stands left of ||, so each child is tested even after a hit, and
            // a nearer one can still replace it.
            any = raycastShape(*compound->getChildShape(i),
                               transform * compound->getChildTransform(i), from, to, hit) ||
                  any;
        }
        return any;
    }
    const btTransform toLocal = transform.inverse();
    const btVector3 a = toLocal(from);
    // A rigid transform keeps proportions along the segment, so t found here is the same fraction
    // in world space.
    const btVector3 d = toLocal(to) - a;
    btScalar t = 0;
    btVector3 normal;
    bool found = false;
    if (type == CYLINDER_SHAPE_PROXYTYPE) {
        found =
            cylinderHit(static_cast<const btCylinderShape&>(shape), a, d, hit.fraction, t, normal);
    } else if (type == BOX_SHAPE_PROXYTYPE) {
        found = boxHit(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), a, d,
                       hit.fraction, t, normal);
    }
    // Shapes of other types leave found false. At equal fractions the earlier hit is kept.
    if (!found || t >= hit.fraction) return false;
    hit.fraction = t;
    hit.normal = transform.getBasis() * normal;
    return true;
}

}  // namespace platform::physics

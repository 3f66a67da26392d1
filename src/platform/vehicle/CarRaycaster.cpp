/*
 * Casts wheel rays through the physics world, ignoring the chassis, and logs one entry per cast so
 * a ray's ground can be looked up by index.
 */
#include "platform/vehicle/CarRaycaster.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/World.h"

namespace platform::vehicle {

void CarRaycaster::beginUpdate() {
    hits_.clear();
}

void* CarRaycaster::castRay(const btVector3& from, const btVector3& to,
                            btVehicleRaycasterResult& result) {
    const auto hit = world_.raycast(physics::toGlm(from), physics::toGlm(to),
                                    physics::RayFilter{.ignore = chassis_});
    btRigidBody* body = hit ? world_.bulletBody(hit->body) : nullptr;
    // Misses are logged too: skipping one would shift later wheels onto the wrong ground.
    hits_.push_back(Hit{body, body ? hit->body : physics::BodyId{}});
    if (!body) return nullptr;
    result.m_hitPointInWorld = physics::toBullet(hit->point);
    result.m_hitNormalInWorld = physics::toBullet(hit->normal);
    result.m_distFraction = hit->fraction;
    return body;
}

}  // namespace platform::vehicle

#include "platform/vehicle/GroundedVehicle.h"

namespace platform::vehicle {

void GroundedVehicle::updateVehicle(btScalar step) {
    raycaster_.beginUpdate();
    btRaycastVehicle::updateVehicle(step);
}

void GroundedVehicle::updateFriction(btScalar step) {
    // The base update has cast exactly one ray per wheel, in order; anything else and
    // we keep Bullet's fixed ground rather than guess.
    if (raycaster_.castCount() == std::size_t(getNumWheels())) {
        for (int i = 0; i < getNumWheels(); ++i) {
            btWheelInfo& wheel = m_wheelInfo[i];
            btRigidBody* ground = raycaster_.groundBody(std::size_t(i));
            if (wheel.m_raycastInfo.m_isInContact && ground) {
                wheel.m_raycastInfo.m_groundObject = ground;
            }
        }
    }
    btRaycastVehicle::updateFriction(step);
}

}  // namespace platform::vehicle

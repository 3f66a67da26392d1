// btRaycastVehicle that takes its tyre friction against the body each wheel stands on.
// Stock Bullet always uses a fixed ground, so a car on a moving turntable would be
// held still in the world instead of being carried along.
#pragma once

#include "platform/vehicle/CarRaycaster.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace platform::vehicle {

class GroundedVehicle : public btRaycastVehicle {
public:
    GroundedVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, CarRaycaster& raycaster)
        : btRaycastVehicle(tuning, chassis, &raycaster), raycaster_(raycaster) {}

    void updateVehicle(btScalar step) override;
    void updateFriction(btScalar step) override;

private:
    CarRaycaster& raycaster_;
};

}  // namespace platform::vehicle

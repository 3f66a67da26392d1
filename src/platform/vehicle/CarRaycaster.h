// Casts the wheel rays for a btRaycastVehicle through the World: the chassis itself and
// triggers are transparent (Bullet's default caster loses the ground under a wheel
// that sits inside a trigger). Remembers what each wheel hit, in cast order.
#pragma once

#include "platform/physics/BodyId.h"

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <vector>

class btRigidBody;

namespace platform::physics {
class World;
}

namespace platform::vehicle {

class CarRaycaster : public btVehicleRaycaster {
public:
    explicit CarRaycaster(physics::World& world) : world_(world) {}

    void setChassis(physics::BodyId chassis) { chassis_ = chassis; }
    // Called before each vehicle update, which casts one ray per wheel in wheel order.
    void beginUpdate();
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

    std::size_t castCount() const { return hits_.size(); }
    // What the i-th ray of this update hit; null when it missed.
    btRigidBody* groundBody(std::size_t i) const { return hits_[i].body; }
    physics::BodyId groundId(std::size_t i) const { return hits_[i].id; }

private:
    struct Hit {
        btRigidBody* body = nullptr;
        physics::BodyId id;
    };

    physics::World& world_;
    physics::BodyId chassis_;
    std::vector<Hit> hits_;
};

}  // namespace platform::vehicle

// What the world keeps per body. Internal to the physics module.
#pragma once

#include "platform/physics/BodyDef.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/OwnedShape.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <utility>

namespace platform::physics {

struct BodyRecord {
    explicit BodyRecord(OwnedShape builtShape) : shape(std::move(builtShape)) {}

    BodyId id;
    BodyType type = BodyType::Static;  // current type: kinematic after setKinematic(true)
    bool trigger = false;
    bool enabled = true;
    float mass = 1.0f;
    std::uint64_t userData = 0;
    OwnedShape shape;
    std::unique_ptr<btRigidBody> body;  // its user pointer is this record

    bool hasTarget = false;
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation = glm::identity<glm::quat>();

    static BodyRecord* of(const btCollisionObject* object) {
        return object ? static_cast<BodyRecord*>(object->getUserPointer()) : nullptr;
    }
};

}  // namespace platform::physics

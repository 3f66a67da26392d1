// What happened between two bodies during one World::step.
#pragma once

#include "platform/physics/BodyId.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace platform::physics {

enum class ContactKind : std::uint8_t { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };

struct ContactEvent {
    ContactKind kind = ContactKind::CollisionEnter;
    // Trigger events: `a` is the trigger, `b` the body inside it. Collisions: the two
    // solid bodies in a fixed but meaningless order. After a destroy, the handle of the
    // destroyed body is already stale: use its userData.
    BodyId a;
    BodyId b;
    std::uint64_t userDataA = 0;
    std::uint64_t userDataB = 0;
    // Collision enter only: the deepest contact point, the contact normal pointing from b
    // towards a, and the normal impulse the solver applied in that step (N·s).
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float impulse = 0.0f;
};

}  // namespace platform::physics

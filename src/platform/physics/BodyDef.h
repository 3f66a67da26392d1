// Everything needed to create a body: World::create(BodyDef{...}).
#pragma once

#include "platform/physics/ShapeDef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace platform::physics {

// Static bodies never move unless teleported. Kinematic bodies are moved from outside
// (World::setKinematicTarget) and push dynamic bodies without being pushed back.
// Dynamic bodies are simulated. Static and kinematic bodies never touch each other.
enum class BodyType : std::uint8_t { Static, Dynamic, Kinematic };

struct BodyDef {
    BodyType type = BodyType::Static;
    float mass = 1.0f;  // kg; used by dynamic bodies (and kept for setKinematic(false))
    glm::vec3 position{0.0f};
    glm::quat rotation = glm::identity<glm::quat>();
    ShapeDef shape = BoxShapeDef{};
    // A trigger collides with nothing; it only reports overlaps (ContactEvent).
    bool isTrigger = false;
    float friction = 0.5f;
    float restitution = 0.0f;
    std::uint64_t userData = 0;  // handed back in every contact event of this body
    bool enabled = true;         // see World::setEnabled
};

}  // namespace platform::physics

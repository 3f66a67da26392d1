// A box turned any way in the world: what the physics module measures against, and what
// the autopilot plans with.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace platform::physics {

// Its centre, its axes (orthonormal columns) and half its size along each.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 half{0.0f};
};

}  // namespace platform::physics

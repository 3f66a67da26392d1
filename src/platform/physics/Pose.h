// Position and orientation in world space.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform::physics {

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation = glm::identity<glm::quat>();
};

}  // namespace platform::physics

// Collision shape definitions. Every shape carries a scale; a body's scale can also be
// changed after creation (World::setScale), which is how levels built large get shrunk.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <variant>
#include <vector>

namespace platform::physics {

enum class Axis : std::uint8_t { X, Y, Z };

struct BoxShapeDef {
    glm::vec3 halfExtents{0.5f};
    glm::vec3 scale{1.0f};
};

// A cylinder standing along `axis` (its height runs along it).
struct CylinderShapeDef {
    float radius = 0.5f;
    float halfHeight = 0.5f;
    Axis axis = Axis::Y;
    glm::vec3 scale{1.0f};
};

using PrimitiveShapeDef = std::variant<BoxShapeDef, CylinderShapeDef>;

struct CompoundChildDef {
    PrimitiveShapeDef shape = BoxShapeDef{};
    glm::vec3 position{0.0f};  // in the compound's (unscaled) frame
    glm::quat rotation = glm::identity<glm::quat>();
};

// Scaling a compound scales its children and their offsets. A non-uniform scale acts
// along each child's own axes, so keep it uniform on compounds with rotated children.
struct CompoundShapeDef {
    std::vector<CompoundChildDef> children;
    glm::vec3 scale{1.0f};
};

using ShapeDef = std::variant<BoxShapeDef, CylinderShapeDef, CompoundShapeDef>;

}  // namespace platform::physics

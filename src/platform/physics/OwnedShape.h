// A Bullet collision shape built from a ShapeDef, owning its compound children
// (btCompoundShape does not). One per body, so scaling one body never touches another.
#pragma once

#include "platform/physics/ShapeDef.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class btCollisionShape;

namespace platform::physics {

class OwnedShape {
public:
    // Fails (with the reason in `error`) on a non-positive or non-finite size or scale
    // and on an empty compound.
    static std::optional<OwnedShape> build(const ShapeDef& def, std::string& error);

    OwnedShape(OwnedShape&&) noexcept;
    OwnedShape& operator=(OwnedShape&&) noexcept;
    ~OwnedShape();

    btCollisionShape* root() const { return root_.get(); }
    glm::vec3 scale() const;
    void setScale(const glm::vec3& scale);

    static bool validScale(const glm::vec3& scale);

private:
    OwnedShape() = default;

    std::unique_ptr<btCollisionShape> root_;
    std::vector<std::unique_ptr<btCollisionShape>> children_;
};

}  // namespace platform::physics

// Axis-aligned bounding box. A default-constructed box is empty (min above max), so
// merging into it starts from nothing and an empty box never culls or bounds anything.
#pragma once

#include <glm/glm.hpp>

#include <limits>

namespace platform::render {

struct Aabb {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    static Aabb fromCenterHalfExtents(const glm::vec3& center, const glm::vec3& halfExtents) {
        return {center - halfExtents, center + halfExtents};
    }

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    // Zero for an empty box.
    glm::vec3 halfExtents() const;

    void expand(const glm::vec3& point);
    void merge(const Aabb& other);
    bool contains(const glm::vec3& point) const;

    // World bounds of this box carried through an affine matrix: the smallest axis-aligned
    // box around the transformed corners. Empty stays empty.
    Aabb transformed(const glm::mat4& matrix) const;
};

Aabb unite(const Aabb& a, const Aabb& b);

}  // namespace platform::render

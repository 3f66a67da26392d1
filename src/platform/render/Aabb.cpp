#include "platform/render/Aabb.h"

#include <cmath>

namespace platform::render {

glm::vec3 Aabb::halfExtents() const {
    if (empty()) return glm::vec3(0.0f);
    return (max - min) * 0.5f;
}

void Aabb::expand(const glm::vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Aabb::merge(const Aabb& other) {
    if (other.empty()) return;
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
}

bool Aabb::contains(const glm::vec3& point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

Aabb Aabb::transformed(const glm::mat4& matrix) const {
    if (empty()) return {};
    // Centre and extents through the matrix (the extents through its absolute value)
    // give the same box as transforming all eight corners, for a fraction of the work.
    const glm::vec3 c = glm::vec3(matrix * glm::vec4(center(), 1.0f));
    const glm::vec3 e = halfExtents();
    glm::vec3 r(0.0f);
    for (int column = 0; column < 3; ++column) {
        r += glm::abs(glm::vec3(matrix[column])) * e[column];
    }
    return {c - r, c + r};
}

Aabb unite(const Aabb& a, const Aabb& b) {
    Aabb result = a;
    result.merge(b);
    return result;
}

}  // namespace platform::render

// Exact closest points between a flat rectangle and a box, for the distance queries of
// flat probes (a bumper's face). Both are given as their cores, without the collision
// margin: the caller rounds them by it. Internal to the physics module.
#pragma once

#include "platform/physics/OrientedBox.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform::physics {

// A rectangle in space: its centre, its axes (orthonormal columns: across, up, the
// normal) and half its size along the first two.
struct Rectangle {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec2 half{0.0f};
};

struct ClosestPair {
    float distance = 0.0f;  // 0 when they meet
    glm::vec3 onRectangle{0.0f};
    glm::vec3 onBox{0.0f};
};

// Where the closest points are not unique (a face parallel to the rectangle), one pair
// of them.
ClosestPair closestPoints(const Rectangle& rectangle, const OrientedBox& box);

// The same with every part of the search tried, none skipped as unable to win: the
// reference closestPoints is held to, to the bit, in the tests.
ClosestPair closestPointsFullSearch(const Rectangle& rectangle, const OrientedBox& box);

}  // namespace platform::physics

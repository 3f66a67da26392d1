#include "platform/physics/ClosestPoints.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform::physics {
namespace {

// The closest point of a box centred at the origin, axis-aligned, to a point.
glm::vec3 clampToBox(const glm::vec3& p, const glm::vec3& half) {
    return glm::clamp(p, -half, half);
}

// The parameter in [0, 1] of the point of the segment a + t d closest to a box centred
// at the origin, axis-aligned. The squared distance is convex in t and quadratic
// between the points where the segment crosses one of the box's six planes, so it is
// minimised exactly piece by piece.
float closestOnSegment(const glm::vec3& a, const glm::vec3& d, const glm::vec3& half) {
    // The ends and the crossings, kept in order as they are found.
    std::array<float, 8> cuts{0.0f, 1.0f};
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        for (float plane : {-half[i], half[i]}) {
            const float t = (plane - a[i]) / d[i];
            if (!(t > 0.0f && t < 1.0f)) continue;
            int k = n++;
            for (; cuts[k - 1] > t; --k)
                cuts[k] = cuts[k - 1];
            cuts[k] = t;
        }
    }
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k];
        const float t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        // Which side of the box each coordinate is on inside this piece.
        const glm::vec3 middle = a + d * (0.5f * (t0 + t1));
        float quadratic = 0.0f, linear = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float plane = middle[i] > half[i] ? half[i] : middle[i] < -half[i] ? -half[i] : 0;
            if (plane == 0.0f) continue;
            const float offset = a[i] - plane;
            quadratic += d[i] * d[i];
            linear += d[i] * offset;
        }
        const float t = quadratic > 0.0f ? std::clamp(-linear / quadratic, t0, t1) : t0;
        const glm::vec3 p = a + d * t;
        const float distance = glm::length(p - clampToBox(p, half));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = t;
        }
    }
    return best;
}

}  // namespace

ClosestPair closestPoints(const Rectangle& rectangle, const OrientedBox& box) {
    // Everything in the box's frame, where the box is centred and axis-aligned.
    const glm::mat3 toBox = glm::transpose(box.axes);
    const glm::vec3 c = toBox * (rectangle.center - box.center);
    const glm::vec3 u = toBox * rectangle.axes[0];
    const glm::vec3 v = toBox * rectangle.axes[1];
    const glm::vec3 normal = toBox * rectangle.axes[2];
    const glm::vec3 h = box.half;

    ClosestPair best;
    best.distance = std::numeric_limits<float>::infinity();
    const auto consider = [&](const glm::vec3& onRectangle, const glm::vec3& onBox) {
        const float distance = glm::length(onRectangle - onBox);
        if (distance < best.distance) best = {distance, onRectangle, onBox};
    };

    // The rectangle's rim against the box.
    const std::array<glm::vec3, 4> corners{c - u * rectangle.half.x - v * rectangle.half.y,
                                           c + u * rectangle.half.x - v * rectangle.half.y,
                                           c + u * rectangle.half.x + v * rectangle.half.y,
                                           c - u * rectangle.half.x + v * rectangle.half.y};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3& from = corners[i];
        const glm::vec3 along = corners[(i + 1) % corners.size()] - from;
        const glm::vec3 p = from + along * closestOnSegment(from, along, h);
        consider(p, clampToBox(p, h));
    }

    // The box's corners against the rectangle's inside: where the closest point of the
    // rectangle is not on its rim, the box's nearest corner is a closest point of the
    // box (any closest edge or face of it is parallel to the rectangle and ends in one).
    // A box edge through the rectangle's inside means they meet.
    const auto inside = [&](const glm::vec3& p, glm::vec3& onRectangle) {
        const glm::vec3 r = p - c;
        const float s = glm::dot(r, u);
        const float t = glm::dot(r, v);
        onRectangle = c + u * s + v * t;
        return std::fabs(s) <= rectangle.half.x && std::fabs(t) <= rectangle.half.y;
    };
    std::array<glm::vec3, 8> vertices;
    std::array<float, 8> heights;  // above the rectangle's plane
    for (int i = 0; i < 8; ++i) {
        vertices[i] = {i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        heights[i] = glm::dot(vertices[i] - c, normal);
        glm::vec3 onRectangle;
        if (inside(vertices[i], onRectangle)) consider(onRectangle, vertices[i]);
    }
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            const int j = i | bit;
            if (j == i || heights[i] * heights[j] >= 0.0f) continue;
            const glm::vec3 crossing = vertices[i] + (vertices[j] - vertices[i]) *
                                                         (heights[i] / (heights[i] - heights[j]));
            glm::vec3 onRectangle;
            if (inside(crossing, onRectangle)) consider(crossing, crossing);
        }
    }

    best.onRectangle = box.center + box.axes * best.onRectangle;
    best.onBox = box.center + box.axes * best.onBox;
    return best;
}

}  // namespace platform::physics

#include "platform/physics/ClosestPoints.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform::physics {
namespace {

// The parameter in [0, 1] of the point of the segment a + t d closest to a box centred
// at the origin, axis-aligned. The squared distance is convex in t and quadratic
// between the points where the segment crosses one of the box's six planes, so it is
// minimised exactly piece by piece. Always inlined: with the full search as a second
// caller the compiler would stop doing so, at a cost in every sensor reading.
[[gnu::always_inline]] inline float closestOnSegment(const glm::vec3& a, const glm::vec3& d,
                                                     const glm::vec3& half) {
    // The ends and the crossings, kept in order as they are found.
    std::array<float, 8> cuts{0.0f, 1.0f};
    int n = 2;
    const auto cut = [&](float t) {
        if (!(t > 0.0f && t < 1.0f)) return;
        int k = n++;
        for (; cuts[k - 1] > t; --k)
            cuts[k] = cuts[k - 1];
        cuts[k] = t;
    };
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        cut((-half[i] - a[i]) / d[i]);
        cut((half[i] - a[i]) / d[i]);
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
        const float distance = glm::length(p - glm::clamp(p, -half, half));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = t;
        }
    }
    return best;
}

// No more than the segment a + t d's true distance to a box centred at the origin,
// axis-aligned: the gaps along the box's axes between the segment's extent and the box.
float segmentGapBound(const glm::vec3& a, const glm::vec3& d, const glm::vec3& half) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float low = std::min(a[i], a[i] + d[i]);
        const float high = std::max(a[i], a[i] + d[i]);
        const float gap = std::max({low - half[i], -half[i] - high, 0.0f});
        sum += gap * gap;
    }
    return std::sqrt(sum);
}

float maxAbs(const glm::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// kPrune skips the parts that can only lose; without it every part is tried.
template <bool kPrune>
ClosestPair search(const Rectangle& rectangle, const OrientedBox& box) {
    // Everything in the box's frame, where the box is centred and axis-aligned.
    const glm::mat3 toBox = glm::transpose(box.axes);
    const glm::vec3 c = toBox * (rectangle.center - box.center);
    const glm::vec3 u = toBox * rectangle.axes[0];
    const glm::vec3 v = toBox * rectangle.axes[1];
    const glm::vec3 normal = toBox * rectangle.axes[2];
    const glm::vec3 h = box.half;

    ClosestPair best;
    best.distance = std::numeric_limits<float>::infinity();
    const auto toWorld = [&](ClosestPair pair) {
        pair.onRectangle = box.center + box.axes * pair.onRectangle;
        pair.onBox = box.center + box.axes * pair.onBox;
        return pair;
    };
    const auto consider = [&](const glm::vec3& onRectangle, const glm::vec3& onBox) {
        const float distance = glm::length(onRectangle - onBox);
        if (distance < best.distance) best = {distance, onRectangle, onBox};
    };

    // The rectangle's rim against the box.
    const std::array<glm::vec3, 4> corners{c - u * rectangle.half.x - v * rectangle.half.y,
                                           c + u * rectangle.half.x - v * rectangle.half.y,
                                           c + u * rectangle.half.x + v * rectangle.half.y,
                                           c - u * rectangle.half.x + v * rectangle.half.y};
    // A part whose lower bound lies beyond the best so far by more than the rounding of
    // either can only lose: it is skipped, and the pair found is the one the full
    // search finds, to the bit (ties still go to the first part in this order).
    const float scale = std::max({maxAbs(corners[0]), maxAbs(corners[1]), maxAbs(corners[2]),
                                  maxAbs(corners[3]), maxAbs(h)});
    const float slack = 1e-4f * (1.0f + scale);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3& from = corners[i];
        const glm::vec3 along = corners[(i + 1) % corners.size()] - from;
        if (kPrune && segmentGapBound(from, along, h) > best.distance + slack) continue;
        const glm::vec3 p = from + along * closestOnSegment(from, along, h);
        consider(p, glm::clamp(p, -h, h));
    }
    // Touching already: nothing comes closer.
    if (kPrune && best.distance == 0.0f) return toWorld(best);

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
    const glm::vec3 l = -h;
    const std::array<glm::vec3, 8> vertices{glm::vec3(l.x, l.y, l.z), glm::vec3(h.x, l.y, l.z),
                                            glm::vec3(l.x, h.y, l.z), glm::vec3(h.x, h.y, l.z),
                                            glm::vec3(l.x, l.y, h.z), glm::vec3(h.x, l.y, h.z),
                                            glm::vec3(l.x, h.y, h.z), glm::vec3(h.x, h.y, h.z)};
    std::array<float, 8> heights;  // above the rectangle's plane
    bool above = true, below = true;
    for (int i = 0; i < 8; ++i) {
        heights[i] = glm::dot(vertices[i] - c, normal);
        above = above && heights[i] >= 0.0f;
        below = below && heights[i] <= 0.0f;
        glm::vec3 onRectangle;
        if (inside(vertices[i], onRectangle)) consider(onRectangle, vertices[i]);
    }
    // The whole box on one side of the plane: no edge crosses it.
    if (kPrune && (above || below || best.distance == 0.0f)) return toWorld(best);
    // The twelve edges, each from its lower-numbered corner; the first crossing inside
    // the rectangle is the pair (they meet), so the search ends there.
    constexpr std::array<int, 12> kFrom{0, 0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 6};
    constexpr std::array<int, 12> kTo{1, 2, 4, 3, 5, 3, 6, 7, 5, 6, 7, 7};
    for (std::size_t e = 0; e < kFrom.size(); ++e) {
        const int i = kFrom[e];
        const int j = kTo[e];
        if (heights[i] * heights[j] >= 0.0f) continue;
        const glm::vec3 crossing =
            vertices[i] + (vertices[j] - vertices[i]) * (heights[i] / (heights[i] - heights[j]));
        glm::vec3 onRectangle;
        if (inside(crossing, onRectangle)) {
            consider(crossing, crossing);
            if (kPrune && best.distance == 0.0f) break;
        }
    }
    return toWorld(best);
}

}  // namespace

ClosestPair closestPoints(const Rectangle& rectangle, const OrientedBox& box) {
    return search<true>(rectangle, box);
}

ClosestPair closestPointsFullSearch(const Rectangle& rectangle, const OrientedBox& box) {
    return search<false>(rectangle, box);
}

}  // namespace platform::physics

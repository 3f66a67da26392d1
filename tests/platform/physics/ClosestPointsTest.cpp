// The rectangle–box closest points skip the parts of the search that can only lose;
// held here to the pair the full search finds, to the bit, on poses where the parts
// tie (a face flat against the rectangle), nearly tie, touch, cross or lie far apart.
#include "platform/physics/ClosestPoints.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>

namespace platform::physics {
namespace {

// Every part of the search, none skipped: the rectangle's rim against the box, the
// box's corners against the rectangle's inside, the box's edges through it.
float fullOnSegment(const glm::vec3& a, const glm::vec3& d, const glm::vec3& half) {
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

ClosestPair fullSearch(const Rectangle& rectangle, const OrientedBox& box) {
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
    const std::array<glm::vec3, 4> corners{c - u * rectangle.half.x - v * rectangle.half.y,
                                           c + u * rectangle.half.x - v * rectangle.half.y,
                                           c + u * rectangle.half.x + v * rectangle.half.y,
                                           c - u * rectangle.half.x + v * rectangle.half.y};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3& from = corners[i];
        const glm::vec3 along = corners[(i + 1) % corners.size()] - from;
        const glm::vec3 p = from + along * fullOnSegment(from, along, h);
        consider(p, glm::clamp(p, -h, h));
    }
    const auto inside = [&](const glm::vec3& p, glm::vec3& onRectangle) {
        const glm::vec3 r = p - c;
        const float s = glm::dot(r, u);
        const float t = glm::dot(r, v);
        onRectangle = c + u * s + v * t;
        return std::fabs(s) <= rectangle.half.x && std::fabs(t) <= rectangle.half.y;
    };
    std::array<glm::vec3, 8> vertices;
    std::array<float, 8> heights;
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

bool sameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::bit_cast<std::array<std::uint32_t, 3>>(a) ==
           std::bit_cast<std::array<std::uint32_t, 3>>(b);
}

void expectSame(const Rectangle& rectangle, const OrientedBox& box, const char* what, int round) {
    const ClosestPair got = closestPoints(rectangle, box);
    const ClosestPair want = fullSearch(rectangle, box);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.distance),
              std::bit_cast<std::uint32_t>(want.distance))
        << what << " round " << round << ": " << got.distance << " against " << want.distance;
    EXPECT_TRUE(sameBits(got.onRectangle, want.onRectangle)) << what << " round " << round;
    EXPECT_TRUE(sameBits(got.onBox, want.onBox)) << what << " round " << round;
}

glm::quat randomRotation(std::mt19937& random) {
    std::normal_distribution<float> normal;
    return glm::normalize(
        glm::quat(normal(random), normal(random), normal(random), normal(random)));
}

// A bumper's face (1.8 m by 0.6 m, facing +Z from the origin) turned by `yaw` about
// the vertical and `tilt` about its across axis.
Rectangle bumper(float yaw, float tilt, const glm::vec3& offset = glm::vec3(0.0f)) {
    const glm::quat turn =
        glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(tilt, glm::vec3(1, 0, 0));
    return {offset, glm::mat3_cast(turn), {0.9f, 0.3f}};
}

TEST(ClosestPoints, SkippedPartsNeverChangeThePair) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), signedUnit(-1.0f, 1.0f);
    struct Case {
        const char* what;
        // Makes one pose from the round's random numbers.
        std::function<std::pair<Rectangle, OrientedBox>()> make;
    };
    const glm::mat3 square(1.0f);
    const std::array<Case, 7> cases{{
        {"any pose",
         [&] {
             const Rectangle r{{signedUnit(random), signedUnit(random), signedUnit(random)},
                               glm::mat3_cast(randomRotation(random)),
                               {0.05f + unit(random), 0.05f + unit(random)}};
             const OrientedBox b{
                 glm::vec3(signedUnit(random), signedUnit(random), signedUnit(random)) * 2.5f,
                 glm::mat3_cast(randomRotation(random)),
                 {0.05f + unit(random), 0.05f + unit(random), 0.05f + unit(random)}};
             return std::pair(r, b);
         }},
        // A barrier wider than the face, square to it: every rim side ties.
        {"flat against a wide barrier",
         [&] {
             const float gap = unit(random) * 1.5f;
             return std::pair(
                 bumper(0.0f, 0.0f),
                 OrientedBox{
                     {signedUnit(random) * 0.5f, 0.1f, 0.25f + gap}, square, {3.0f, 0.6f, 0.25f}});
         }},
        // The same, the car turned by up to a degree or so: near ties at two corners.
        {"nearly flat",
         [&] {
             const float gap = unit(random) * 1.5f;
             return std::pair(
                 bumper(signedUnit(random) * 0.02f, signedUnit(random) * 0.005f),
                 OrientedBox{{signedUnit(random), 0.0f, 0.5f + gap}, square, {2.5f, 0.5f, 0.5f}});
         }},
        // A post narrower than the face: a box corner or edge against its inside.
        {"a post ahead",
         [&] {
             return std::pair(bumper(signedUnit(random) * 0.6f, 0.0f),
                              OrientedBox{{signedUnit(random) * 1.2f, signedUnit(random) * 0.3f,
                                           0.1f + unit(random) * 1.5f},
                                          glm::mat3_cast(glm::angleAxis(unit(random) * 6.3f,
                                                                        glm::vec3(0, 1, 0))),
                                          {0.1f, 0.6f, 0.1f}});
         }},
        // Touching or pushed through the face: a gap of nought from the rim or an edge.
        {"touching or crossing",
         [&] {
             return std::pair(
                 bumper(signedUnit(random) * 0.4f, signedUnit(random) * 0.1f),
                 OrientedBox{
                     {signedUnit(random), signedUnit(random) * 0.4f, signedUnit(random) * 0.3f},
                     glm::mat3_cast(randomRotation(random)),
                     {0.1f + unit(random) * 0.5f, 0.1f + unit(random) * 0.5f, 0.2f}});
         }},
        // Behind the face and beside the car: the far side of the search.
        {"behind or beside",
         [&] {
             return std::pair(
                 bumper(signedUnit(random), 0.0f),
                 OrientedBox{{signedUnit(random) * 4.0f, 0.0f, -0.5f - unit(random) * 3.0f},
                             glm::mat3_cast(randomRotation(random)),
                             {0.3f, 0.5f, 0.3f + unit(random)}});
         }},
        // Far from the origin, a long barrier: the rounding grows with the coordinates.
        {"far out, a long barrier",
         [&] {
             const glm::vec3 at(300.0f + signedUnit(random) * 50.0f, 2.0f,
                                -400.0f + signedUnit(random) * 50.0f);
             const float yaw = signedUnit(random) * 0.05f;
             return std::pair(bumper(yaw, 0.0f, at),
                              OrientedBox{at + glm::vec3(signedUnit(random) * 10.0f, 0.0f,
                                                         0.3f + unit(random) * 1.5f + 0.25f),
                                          square,
                                          {40.0f, 0.6f, 0.25f}});
         }},
    }};
    for (const Case& c : cases) {
        for (int round = 0; round < 2000; ++round) {
            const auto [rectangle, box] = c.make();
            expectSame(rectangle, box, c.what, round);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace platform::physics

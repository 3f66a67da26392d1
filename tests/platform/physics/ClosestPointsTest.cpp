// The rectangle–box closest points skip the parts of the search that can only lose;
// held here to the pair the full search finds, to the bit, on poses where the parts
// tie (a face flat against the rectangle), nearly tie, touch, cross or lie far apart.
#include "platform/physics/ClosestPoints.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>

namespace platform::physics {
namespace {

bool sameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::bit_cast<std::array<std::uint32_t, 3>>(a) ==
           std::bit_cast<std::array<std::uint32_t, 3>>(b);
}

void expectSame(const Rectangle& rectangle, const OrientedBox& box, const char* what, int round) {
    const ClosestPair got = closestPoints(rectangle, box);
    const ClosestPair want = closestPointsFullSearch(rectangle, box);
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

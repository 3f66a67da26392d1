// The gap from a flat probe (a bumper's face) to boxes and cylinders, held against
// Bullet's GJK between the same rounded shapes.
#include "platform/physics/World.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>

namespace platform::physics {
namespace {

// Random poses are run through two independent measurements of the same gap, which must agree
// within a millimetre. World::near answers for the code under test, while gjkGap rebuilds the face
// as a thin Bullet box and runs GJK against the parts of the body's compound. The small converters
// carry glm poses into Bullet for that reference. A second test pins the reach limit and the
// inputs that must yield no result.
btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
btTransform bt(const glm::vec3& position, const glm::quat& rotation) {
    // Bullet takes the quaternion's w last, whereas glm's constructor takes it first.
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), bt(position));
}

// Bullet's own gap between the face (a box of no depth inside the margin) and a body.
float gjkGap(World& world, BodyId body, const Face& face) {
    btBoxShape slab(btVector3(face.halfSize.x, face.halfSize.y, face.margin));
    // Bullet keeps the outer size and shrinks the core by the margin, so a half depth equal to the
    // margin leaves a flat core with rounded edges.
    slab.setMargin(face.margin);
    // Moved back by one margin along the face's own z, the slab has its front surface at
    // face.center: with 0.04 it spans local z from -0.08 to 0.
    const btTransform slabAt =
        bt(face.center - face.rotation * glm::vec3(0, 0, face.margin), face.rotation);
    const btCollisionObject& object = *world.bulletBody(body);
    const auto& compound = static_cast<const btCompoundShape&>(*object.getCollisionShape());
    float best = INFINITY;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const auto& part = static_cast<const btConvexShape&>(*compound.getChildShape(i));
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver penetration;
        btGjkPairDetector gjk(&slab, &part, &simplex, &penetration);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = slabAt;
        // The part's offset applies first, then the body's pose.
        input.m_transformB = object.getWorldTransform() * compound.getChildTransform(i);
        btPointCollector result;
        gjk.getClosestPoints(input, result, nullptr);
        // Overlap gives a negative distance, which counts as a gap of zero.
        if (result.m_hasResult) best = std::min(best, std::max(float(result.m_distance), 0.0f));
    }
    return best;
}

glm::quat randomRotation(std::mt19937& random) {
    // Four normal samples, normalized, spread evenly over all rotations; uniform samples would
    // favour some.
    std::normal_distribution<float> normal;
    return glm::normalize(
        glm::quat(normal(random), normal(random), normal(random), normal(random)));
}

TEST(FaceDistance, MatchesGjkOnRandomPoses) {
    // The fixed seed repeats the same sequence on each run.
    std::mt19937 random(12);
    std::uniform_real_distribution<float> size(0.05f, 1.5f), spread(-2.5f, 2.5f), unit(0.0f, 1.0f);
    int measured = 0;
    for (int round = 0; round < 3000; ++round) {
        World world;
        // A box turned any way, or a post standing up (as the levels' cones and
        // barriers do), under a compound so that its part's offset counts too.
        const bool box = round % 4 != 3;
        const glm::quat turn =
            box ? randomRotation(random) : glm::angleAxis(unit(random) * 6.3f, glm::vec3(0, 1, 0));
        const PrimitiveShapeDef part =
            box ? PrimitiveShapeDef(
                      BoxShapeDef{.halfExtents = {size(random), size(random), size(random)}})
                : PrimitiveShapeDef(
                      CylinderShapeDef{.radius = size(random), .halfHeight = size(random)});
        const BodyId body = world.create(
            BodyDef{.position = {spread(random), spread(random), spread(random)},
                    .rotation = turn,
                    .shape = CompoundShapeDef{
                        .children = {{.shape = part, .position = {0, unit(random) * 0.4f, 0}}}}});
        ASSERT_TRUE(world.valid(body));
        const Face face{.center = {spread(random) * 0.3f, 0, 0},
                        .rotation = randomRotation(random),
                        .halfSize = {0.2f + unit(random), 0.1f + unit(random) * 0.5f},
                        .margin = 0.04f};
        const float expected = gjkGap(world, body, face);
        // The centres are at most about 5 apart, so a reach of 10 cannot be why nothing is found.
        const std::optional<Nearby> found = world.near(face, body, 10.0f);
        ASSERT_TRUE(found) << "round " << round;
        EXPECT_NEAR(found->distance, expected, 1e-3f) << "round " << round;
        // The points are that far apart, the one on the body as far from the face.
        if (found->distance > 1e-3f) {
            // Touching or overlapping pairs are left out, as their gap is zero within the
            // tolerance.
            EXPECT_NEAR(glm::length(found->point - found->probePoint), found->distance, 1e-3f)
                << "round " << round;
        }
        if (expected > 0.0f) ++measured;
    }
    EXPECT_GT(measured, 2000);  // most poses apart, not overlapping
}

TEST(FaceDistance, FarBodiesAndBadInputFindNothing) {
    World world;
    const BodyId wall = world.create(
        BodyDef{.position = {0, 0, 3}, .shape = BoxShapeDef{.halfExtents = {2, 1, 0.5f}}});
    const Face face{.halfSize = {0.8f, 0.4f}};
    ASSERT_TRUE(world.near(face, wall, 3.0f));
    // The wall's near side is at z = 3 - 0.5 = 2.5, within a reach of 3 but beyond the reach of 2
    // tried next.
    EXPECT_NEAR(world.near(face, wall, 3.0f)->distance, 2.5f, 1e-4f);
    EXPECT_FALSE(world.near(face, wall, 2.0f));
    EXPECT_FALSE(world.near(face, BodyId{}, 3.0f));
    // Comparisons with NaN are false, so a plain "farther than the reach" test would not reject
    // it.
    EXPECT_FALSE(world.near(Face{.center = {NAN, 0, 0}}, wall, 3.0f));
    EXPECT_FALSE(world.near(face, wall, NAN));
}

}  // namespace
}  // namespace platform::physics

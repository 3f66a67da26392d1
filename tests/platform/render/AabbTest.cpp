/*
 * Checks the bounding box used for rendering: growing it by points and by other boxes, measuring
 * it and moving it by a matrix. An empty box is the starting value for growth, so it has to leave
 * merges unchanged. The transform is compared with a slower reference built from the same expand
 * call, which makes that call the base for the other results.
 */
#include "platform/render/Aabb.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace platform::render {
namespace {

void expectVecNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Aabb, EmptyBoxIsNeutralForMergeAndTransform) {
    const Aabb empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.halfExtents(), glm::vec3(0.0f));
    // Moving an empty box must not turn its placeholder limits into a real box, or objects without
    // geometry would gain bounds.
    EXPECT_TRUE(empty.transformed(glm::translate(glm::mat4(1.0f), {5, 0, 0})).empty());

    const Aabb box{{-1, 0, 2}, {1, 3, 4}};
    EXPECT_EQ(unite(empty, box).min, box.min);
    EXPECT_EQ(unite(box, empty).max, box.max);
    Aabb grown = box;
    grown.merge(empty);
    EXPECT_EQ(grown.min, box.min);
    EXPECT_EQ(grown.max, box.max);
}

TEST(Aabb, ExpandMergeCentreAndHalfExtents) {
    Aabb box;
    box.expand({1, 2, 3});
    EXPECT_FALSE(box.empty());
    // One point gives a box of zero size that is still not empty, so zero half extents alone
    // cannot stand for emptiness.
    EXPECT_EQ(box.halfExtents(), glm::vec3(0.0f));  // a point
    box.expand({-3, 4, 3});
    EXPECT_EQ(box.min, glm::vec3(-3, 2, 3));
    EXPECT_EQ(box.max, glm::vec3(1, 4, 3));
    EXPECT_EQ(box.center(), glm::vec3(-1, 3, 3));
    EXPECT_EQ(box.halfExtents(), glm::vec3(2, 1, 0));

    const Aabb other = Aabb::fromCenterHalfExtents({10, 0, 0}, {1, 1, 1});
    const Aabb both = unite(box, other);
    EXPECT_EQ(both.min, glm::vec3(-3, -1, -1));
    EXPECT_EQ(both.max, glm::vec3(11, 4, 3));
    EXPECT_TRUE(both.contains({0, 0, 0}));
    EXPECT_FALSE(both.contains({0, 5, 0}));
}

// The fast centre/extents form must give exactly the box around the 8 moved corners.
TEST(Aabb, TransformedMatchesTheTransformedCorners) {
    // Off centre and different along each axis, so a lost offset or two swapped axes would show up
    // in the result.
    const Aabb box{{-1, 0, -2}, {3, 1, 5}};
    const glm::mat4 I(1.0f);
    const glm::mat4 cases[] = {
        I,
        glm::translate(I, {4, -2, 7}),
        glm::rotate(I, glm::radians(90.0f), {0, 1, 0}),
        glm::rotate(I, glm::radians(37.0f), glm::normalize(glm::vec3(1, 2, 3))),
        glm::scale(glm::rotate(glm::translate(I, {1, 2, 3}), 0.7f, {1, 0, 0}), {2, 0.5f, 3}),
        glm::scale(I, {-1, 1, 1}),  // mirror
    };
    for (const glm::mat4& m : cases) {
        Aabb expected;
        // The three bits of i pick min or max for each axis; i = 5 takes max x, min y and max z.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                   (i & 4) ? box.max.z : box.min.z};
            expected.expand(glm::vec3(m * glm::vec4(corner, 1.0f)));
        }
        const Aabb got = box.transformed(m);
        expectVecNear(got.min, expected.min);
        expectVecNear(got.max, expected.max);
    }
}

TEST(Aabb, QuarterTurnSwapsExtents) {
    const Aabb box = Aabb::fromCenterHalfExtents({0, 0, 0}, {2, 1, 0.5f});
    const Aabb turned =
        box.transformed(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 1, 0}));
    expectVecNear(turned.halfExtents(), {0.5f, 1, 2});
}

}  // namespace
}  // namespace platform::render

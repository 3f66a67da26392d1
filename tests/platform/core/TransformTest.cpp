/*
 * Checks the transform hierarchy on objects created in a headless engine's scene. Local values are
 * set on parents and children, and world positions, directions and active states are read back
 * through the parent chain. Changes of parent are tested for what they keep, what they refuse and
 * what they make the child inherit. No frame is run, so results must be current as soon as a
 * setter returns.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using namespace platform;

namespace {
// Compares each component on its own, so eps bounds the error per axis and not the distance.
void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
    Scene& scene() { return engine.scene(); }
};
}  // namespace

TEST_F(TransformTest, ChildFollowsScaledRotatedParent) {
    auto level = scene().create("level");
    auto spot = scene().create("spot", level.get());
    spot->transform().setLocalPosition({10, 0, 20});
    level->transform().setLocalScale(glm::vec3(0.38f));
    // The parent's scale applies to the child's offset: 10 * 0.38 = 3.8 and 20 * 0.38 = 7.6.
    expectNear(spot->transform().position(), {3.8f, 0, 7.6f});
    level->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // A quarter turn about y takes (x, z) to (z, -x), so (3.8, 7.6) becomes (7.6, -3.8).
    expectNear(spot->transform().position(), {7.6f, 0, -3.8f});
    EXPECT_NEAR(spot->transform().heading(), 90.0f, 1e-3f);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseAndDetachingToo) {
    auto platformObj = scene().create("turntable");
    platformObj->transform().setLocalPosition({5, 0, 5});
    platformObj->transform().setLocalRotation(
        glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    auto car = scene().create("car");
    car->transform().setLocalPosition({6, 0.5f, 4});
    car->transform().setParent(&platformObj->transform());
    expectNear(car->transform().position(), {6, 0.5f, 4});
    const auto stamp = car->transform().changeStamp();
    platformObj->transform().rotateSelf({0, 1, 0}, 90.0f);
    EXPECT_GT(car->transform().changeStamp(), stamp);  // the carried child moved
    const glm::vec3 carried = car->transform().position();
    // Turning about the vertical axis keeps height and radius: the car starts 1 off in x and 1 off
    // in z, about 1.414 from the axis, and must stay at that distance.
    EXPECT_NEAR(glm::distance(carried, glm::vec3(5, 0.5f, 5)),
                glm::distance(glm::vec3(6, 0.5f, 4), glm::vec3(5, 0.5f, 5)), 1e-4f);
    car->transform().setParent(nullptr);
    expectNear(car->transform().position(), carried);
}

TEST_F(TransformTest, RefusesACycle) {
    auto a = scene().create("a");
    auto b = scene().create("b", a.get());
    // b is already a child of a, so this would close a loop; the call is refused and both links
    // stay as they were.
    a->transform().setParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    auto cam = scene().create("cam");
    cam->transform().setPosition({0, 5, -10});
    cam->transform().lookAt({0, 0, 0});
    // Target minus camera is (0, 0, 0) - (0, 5, -10) = (0, -5, 10), scaled to unit length.
    expectNear(cam->transform().forward(), glm::normalize(glm::vec3(0, -5, 10)));
    EXPECT_GT(cam->transform().up().y, 0.5f);              // not upside down
    EXPECT_NEAR(cam->transform().right().y, 0.0f, 1e-4f);  // no roll
}

TEST_F(TransformTest, ActiveInHierarchyFollowsTheParent) {
    auto parent = scene().create("p");
    auto child = scene().create("c", parent.get());
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->setActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    auto hidden = scene().create("h");
    hidden->setActive(false);
    // The child's own flag is still on, so only the new parent can make it inactive.
    child->transform().setParent(&hidden->transform());
    EXPECT_FALSE(child->activeInHierarchy());
}

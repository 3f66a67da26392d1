/*
 * Checks a watch that collects transforms whose world pose changed since it was last asked.
 * Transforms are registered, then moved directly or through a parent, and taking the changes
 * returns each one once and empties the list. Registrations are counted, and either the watch or a
 * transform may be destroyed first without leaving the other with a stale link.
 */
#include "platform/core/Engine.h"
#include "platform/core/TransformWatch.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <memory>

using namespace platform;

namespace {

struct TransformWatchTest : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
    Scene& scene() { return engine.scene(); }
};

}  // namespace

TEST_F(TransformWatchTest, ReportsEachChangedTransformOnceIncludingThoseCarriedByAParent) {
    auto level = scene().create("level");
    auto barrier = scene().create("barrier", level.get());
    auto cone = scene().create("cone", level.get());
    auto other = scene().create("other");
    TransformWatch watch;
    watch.watch(barrier->transform());
    watch.watch(cone->transform());
    watch.watch(other->transform());
    // Starting to watch does not itself count as a change.
    EXPECT_TRUE(watch.takeChanged().empty());

    barrier->transform().setLocalPosition({1, 0, 0});
    barrier->transform().setLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
    level->transform().setLocalScale(glm::vec3(0.38f));  // carries both children
    const std::vector<Transform*> changed = watch.takeChanged();
    // barrier changed three times, by position, rotation and the parent's scale, yet appears once.
    // cone changed only through level, and level is absent because nobody watches it.
    EXPECT_EQ(changed, (std::vector<Transform*>{&barrier->transform(), &cone->transform()}));
    EXPECT_TRUE(watch.takeChanged().empty());  // taken

    other->transform().setLocalPosition({0, 2, 0});
    EXPECT_EQ(watch.takeChanged(), (std::vector<Transform*>{&other->transform()}));
}

TEST_F(TransformWatchTest, WatchingIsCountedAndEitherSideMayGoFirst) {
    auto car = scene().create("car");
    auto cone = scene().create("cone");
    TransformWatch watch;
    watch.watch(car->transform());  // a rigidbody and a collider on one object
    watch.watch(car->transform());
    watch.unwatch(car->transform());
    car->transform().setLocalPosition({1, 0, 0});
    EXPECT_EQ(watch.takeChanged().size(), 1u);  // still watched by the other
    // The second unwatch matches the second watch, so the count reaches zero and the next move
    // goes unreported.
    watch.unwatch(car->transform());
    car->transform().setLocalPosition({2, 0, 0});
    EXPECT_TRUE(watch.takeChanged().empty());
    EXPECT_EQ(watch.watchedCount(), 0u);

    // A transform that goes while changed leaves no dangling entry behind.
    watch.watch(cone->transform());
    cone->transform().setLocalPosition({3, 0, 0});
    scene().destroy(*cone);
    engine.frame(0);
    // The test's own pointer would otherwise keep the object alive after the scene has dropped it.
    // The change is left untaken on purpose, so that the transform goes while it is still listed.
    cone.reset();
    EXPECT_TRUE(watch.takeChanged().empty());
    EXPECT_EQ(watch.watchedCount(), 0u);

    // A watch that goes first lets its transforms go: changing them later is harmless.
    {
        TransformWatch shortLived;
        shortLived.watch(car->transform());
    }
    car->transform().setLocalPosition({4, 0, 0});
    EXPECT_TRUE(watch.takeChanged().empty());
}

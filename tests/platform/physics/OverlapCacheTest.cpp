#include "PhysicsTestWorld.h"

#include "platform/physics/OverlapCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace platform::physics {
namespace {

using test::addBox;
using test::addGround;
using test::kStep;

const Bounds kBox{{-1.0f, 0.0f, -1.0f}, {1.0f, 2.0f, 1.0f}};
constexpr glm::quat kLevel = glm::identity<glm::quat>();

bool holds(const std::vector<OverlapCache::Candidate>& found, BodyId body) {
    return std::any_of(found.begin(), found.end(),
                       [&](const OverlapCache::Candidate& c) { return c.body == body; });
}
bool holds(const std::vector<BodyId>& bodies, BodyId body) {
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

constexpr glm::vec3 kInside{0, 1, 0.5f};
constexpr glm::vec3 kBeyond{0, 1, 1.6f};  // just past the box's far side, inside the slack

// Every case places a barrier, asks once to fill the cache, changes the world and asks
// about the same box again: the second answer must see the change.
struct Change {
    std::string what;
    glm::vec3 barrierAt;
    std::function<BodyId(World&, BodyId barrier)> apply;  // returns the body to look for
    bool found;
};

TEST(OverlapCache, SeesEveryChangeToTheStaticBodiesNearTheBox) {
    const std::vector<Change> changes{
        {"a static body appears in the box", kBeyond,
         [](World& w, BodyId) { return addBox(w, BodyType::Static, kInside, glm::vec3(0.2f), 9); },
         true},
        {"a static body is moved into the box", kBeyond,
         [](World& w, BodyId barrier) {
             w.teleport(barrier, kInside, kLevel);
             return barrier;
         },
         true},
        {"a static body is moved out of the box", kInside,
         [](World& w, BodyId barrier) {
             w.teleport(barrier, kBeyond, kLevel);
             return barrier;
         },
         false},
        {"a static body grows into the box", kBeyond,
         [](World& w, BodyId barrier) {
             w.setScale(barrier, {1, 1, 3.2f});  // its near face from z 1.4 to 0.96
             return barrier;
         },
         true},
        {"a static body goes, and its slot is taken far away", kInside,
         [](World& w, BodyId barrier) {
             w.destroy(barrier);
             addBox(w, BodyType::Static, {0, 1, 30}, glm::vec3(0.2f), 9);
             return barrier;
         },
         false},
        {"a static body is switched off", kInside,
         [](World& w, BodyId barrier) {
             w.setEnabled(barrier, false);
             return barrier;
         },
         false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        World world;
        addGround(world);
        const BodyId barrier =
            addBox(world, BodyType::Static, change.barrierAt, glm::vec3(0.2f), 2);
        OverlapCache cache(1.0f);
        EXPECT_EQ(holds(cache.overlapping(world, kBox), barrier), change.barrierAt == kInside);
        const BodyId body = change.apply(world, barrier);
        EXPECT_EQ(holds(world.overlapping(kBox), body), change.found);  // the case itself
        EXPECT_EQ(holds(cache.overlapping(world, kBox), body), change.found);
    }
}

TEST(OverlapCache, BodiesThatMoveByThemselvesAreTestedAtEveryAsk) {
    World world;
    addGround(world);
    const BodyId arm = addBox(world, BodyType::Kinematic, {0, 1, 3.0f}, glm::vec3(0.2f), 2);
    const BodyId crate = addBox(world, BodyType::Dynamic, {0.5f, 6.0f, 0}, glm::vec3(0.2f), 3);
    const BodyId out = addBox(world, BodyType::Static, {0, 1, 2.5f}, glm::vec3(0.2f), 4);
    OverlapCache cache(1.0f);
    const auto& first = cache.overlapping(world, kBox);
    EXPECT_FALSE(holds(first, arm));
    EXPECT_FALSE(holds(first, crate));
    EXPECT_FALSE(holds(first, out));
    // The arm swings in and the crate falls in: steps only, no layout change.
    const std::uint64_t layout = world.layoutRevision();
    for (int i = 0; i < 60; ++i) {
        world.setKinematicTarget(arm, {0, 1, 3.0f - 0.04f * float(i + 1)}, kLevel);
        world.step(kStep);
    }
    EXPECT_EQ(world.layoutRevision(), layout);
    const auto& later = cache.overlapping(world, kBox);
    EXPECT_TRUE(holds(later, arm));
    EXPECT_TRUE(holds(later, crate));
    EXPECT_FALSE(holds(later, out));
    EXPECT_EQ(cache.gathers(), 1u);
}

TEST(OverlapCache, GathersAgainOnlyWhenTheBoxLeavesTheGatheredOne) {
    World world;
    addGround(world);
    // 1.6 m ahead of the box: beyond the metre of slack it is gathered with.
    const BodyId ahead = addBox(world, BodyType::Static, {0, 1, 2.6f}, glm::vec3(0.2f), 2);
    const BodyId ignored = addBox(world, BodyType::Static, {0, 1, 0}, glm::vec3(0.2f), 3);
    OverlapCache cache(1.0f);
    Bounds box = kBox;
    for (int i = 0; i < 10; ++i) {  // creeping forward 9 cm a time, inside the slack
        box.min.z += 0.09f;
        box.max.z += 0.09f;
        EXPECT_FALSE(holds(cache.overlapping(world, box), ahead));
    }
    EXPECT_EQ(cache.gathers(), 1u);
    box.min.z += 0.9f;
    box.max.z += 0.9f;  // past the gathered box now: the body ahead must turn up
    EXPECT_TRUE(
        holds(cache.overlapping(world, box, {}, [&](BodyId b) { return b != ignored; }), ahead));
    EXPECT_EQ(cache.gathers(), 2u);
    // What is left out stays out, from the kept list too.
    EXPECT_FALSE(holds(cache.overlapping(world, box, ignored), ignored));
    box = kBox;
    EXPECT_FALSE(
        holds(cache.overlapping(world, box, {}, [&](BodyId b) { return b != ignored; }), ignored));
    EXPECT_TRUE(holds(cache.overlapping(world, box), ignored));
    // Another world is never answered from this one's list.
    World other;
    EXPECT_TRUE(cache.overlapping(other, box).empty());
}

}  // namespace
}  // namespace platform::physics

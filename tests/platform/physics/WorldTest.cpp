/*
 * Drives the physics world through its public calls and checks what comes back: handles, refused
 * definitions, motion, scaling, raycasts, change tracking and distance queries. Each test builds
 * its own World, so bodies and slots do not carry over; the log history is shared, and the test
 * that reads it clears it before each case. Bodies are created first, time then moves through step
 * or run, and results are read back by BodyId. Queries on a body answer with an optional value,
 * which is empty once the body is gone.
 */
#include "PhysicsTestWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace platform::physics {
namespace {

using test::addBox;
using test::addGround;
using test::kStep;

// Rounds to the nearest step count. Cutting the quotient instead would lose a whole step whenever
// float division landed just below an integer. For 0.5 s this makes 25 steps.
void run(World& world, float seconds) {
    for (int i = 0; i < int(std::lround(seconds / kStep)); ++i)
        world.step(kStep);
}

// Gives the height of the body's origin, not of its underside, so a box resting on y = 0 reads as
// its half height. The pose is dereferenced unchecked: the handle must be live.
float heightOf(const World& world, BodyId id) {
    return world.pose(id)->position.y;
}

TEST(PhysicsWorld, StaleHandlesAreRejected) {
    World world;
    const BodyId first = addBox(world, BodyType::Dynamic, {0, 5, 0}, glm::vec3(0.5f), 7);
    ASSERT_TRUE(world.valid(first));
    ASSERT_TRUE(world.destroy(first));

    // From here every call goes through a dead handle. Reads must come back empty and writes must
    // return false, so a caller can hold a handle past the body's life and find out by asking.
    EXPECT_FALSE(world.valid(first));
    EXPECT_FALSE(world.pose(first));
    EXPECT_FALSE(world.type(first));
    EXPECT_FALSE(world.userData(first));
    EXPECT_FALSE(world.linearVelocity(first));
    EXPECT_FALSE(world.teleport(first, {1, 1, 1}, glm::identity<glm::quat>()));
    EXPECT_FALSE(world.setLinearVelocity(first, {1, 0, 0}));
    EXPECT_FALSE(world.setKinematic(first, true));
    EXPECT_FALSE(world.setEnabled(first, false));
    EXPECT_FALSE(world.setScale(first, glm::vec3(2.0f)));
    EXPECT_FALSE(world.isEnabled(first));
    EXPECT_EQ(world.bulletBody(first), nullptr);
    EXPECT_FALSE(world.destroy(first));

    // The slot is reused, but the old handle still names nothing.
    const BodyId second = addBox(world, BodyType::Dynamic, {0, 5, 0}, glm::vec3(0.5f), 8);
    // Both handles share an index, so only the generation tells them apart. Comparing indices
    // alone would take the old handle for the new body.
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second, first);
    EXPECT_FALSE(world.valid(first));
    // A write through the old handle would land in the reused slot and turn the second body's 8
    // into 99; the next check shows that it did not.
    EXPECT_FALSE(world.setUserData(first, 99));
    EXPECT_EQ(world.userData(second), 8u);
    EXPECT_EQ(world.bodyCount(), 1u);

    // Two handles that create never returned: the default one, and one whose index lies well past
    // the single slot used here.
    EXPECT_FALSE(world.valid(BodyId{}));
    EXPECT_FALSE(world.valid(BodyId{.index = 40, .generation = 1}));
}

TEST(PhysicsWorld, UnusableDefinitionsAreRejected) {
    // Comparisons with NaN are false, so a range test such as "x <= 0" lets it through. That is
    // why it gets cases of its own, for a position and for a scale nested in a child.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        BodyDef def;
    } cases[] = {
        {"negative box", {.shape = BoxShapeDef{.halfExtents = {1, -1, 1}}}},
        {"zero cylinder radius", {.shape = CylinderShapeDef{.radius = 0}}},
        {"empty compound", {.shape = CompoundShapeDef{}}},
        {"zero scale", {.shape = BoxShapeDef{.scale = {1, 0, 1}}}},
        {"NaN child scale",
         {.shape = CompoundShapeDef{.children = {{.shape = BoxShapeDef{.scale = {nan, 1, 1}}}}}}},
        {"massless dynamic", {.type = BodyType::Dynamic, .mass = 0}},
        {"NaN position", {.position = {nan, 0, 0}}},
    };
    World world;
    for (const auto& c : cases) {
        // Without this, the message logged for an earlier case would satisfy the check for a later
        // one that was refused silently.
        log::clearHistory();
        EXPECT_TRUE(world.create(c.def).isNull()) << c.name;
        EXPECT_TRUE(log::contains("rejected")) << c.name;
    }
    // A refusal must not leave a half-made body behind. This count has to come before the next
    // line, which creates a body from a default definition.
    EXPECT_EQ(world.bodyCount(), 0u);
    // Scale is checked when it is changed too, not just at creation.
    EXPECT_FALSE(world.setScale(world.create({}), glm::vec3(-1.0f)));
}

TEST(PhysicsWorld, KinematicTargetMovesBodyAndPushesWhatIsInTheWay) {
    // With no gravity the boxes stay level without a floor, and any motion of the dynamic box
    // comes from being pushed.
    World world({.gravity = {0, 0, 0}});
    const BodyId mover = addBox(world, BodyType::Kinematic, {0, 0, 0}, glm::vec3(0.5f), 1);
    const BodyId box = addBox(world, BodyType::Dynamic, {2, 0, 0}, glm::vec3(0.5f), 2);
    // Targets are for kinematic bodies; a dynamic one is moved by forces and contacts, so the call
    // is refused.
    EXPECT_FALSE(world.setKinematicTarget(box, {1, 0, 0}, glm::identity<glm::quat>()));

    const glm::quat turned = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    for (int i = 1; i <= 150; ++i) {
        // Computed from i and not summed up, so rounding does not build up over the 150 steps. The
        // last target is 150 * 0.02 = 3 m.
        const glm::vec3 target{float(i) * kStep * 1.0f, 0, 0};  // 1 m/s along x
        // The target has to be given again before each step, because it serves for one step only:
        // once the loop ends, the mover stops.
        ASSERT_TRUE(world.setKinematicTarget(mover, target, turned));
        world.step(kStep);
        const Pose pose = *world.pose(mover);
        ASSERT_NEAR(pose.position.x, target.x, 1e-5f);
        // The dot product of two unit quaternions is 1 when they are the same rotation, so one
        // number compares all four parts.
        ASSERT_NEAR(glm::dot(pose.rotation, turned), 1.0f, 1e-5f);
    }
    // The velocity follows from the move itself: 0.02 m in a 0.02 s step is 1 m/s. Nothing here
    // sets it directly.
    EXPECT_NEAR(world.linearVelocity(mover)->x, 1.0f, 1e-3f);
    // Started 2 m ahead, the box has been shoved along in front of the mover (which
    // ends at x = 3; the boxes are 1 m wide).
    EXPECT_GT(world.pose(box)->position.x, 3.9f);

    // No new target: it stays put and reports no velocity.
    const glm::vec3 resting = world.pose(mover)->position;
    run(world, 0.5f);
    EXPECT_EQ(world.pose(mover)->position, resting);
    EXPECT_NEAR(glm::length(*world.linearVelocity(mover)), 0.0f, 1e-6f);
}

TEST(PhysicsWorld, BodyMadeKinematicStopsDeadAndStaysPut) {
    World world;
    const BodyId box = addBox(world, BodyType::Dynamic, {0, 10, 0}, glm::vec3(0.5f), 1);
    world.setLinearVelocity(box, {3, 0, 0});
    run(world, 0.5f);
    // The sideways 3 m/s plus the speed gained in falling must exceed 3, which proves the body was
    // moving both ways before it is frozen.
    ASSERT_GT(glm::length(*world.linearVelocity(box)), 3.0f);

    ASSERT_TRUE(world.setKinematic(box, true));
    EXPECT_EQ(world.type(box), BodyType::Kinematic);
    const glm::vec3 frozen = world.pose(box)->position;
    run(world, 1.0f);
    // Exact equality is meant: a kinematic body without a target is not integrated, so not even a
    // rounding error may creep in.
    EXPECT_EQ(world.pose(box)->position, frozen);
    EXPECT_EQ(*world.linearVelocity(box), glm::vec3(0.0f));

    ASSERT_TRUE(world.setKinematic(box, false));
    run(world, 0.5f);
    EXPECT_LT(heightOf(world, box), frozen.y - 0.5f);           // falls again, with its mass
    // The 3 m/s from before the switch must not come back. Had it been kept, half a second would
    // have carried the box about 1.5 m along x.
    EXPECT_NEAR(world.pose(box)->position.x, frozen.x, 1e-4f);  // starting from rest

    const BodyId wall = addBox(world, BodyType::Static, {5, 0, 0}, glm::vec3(1.0f), 2);
    // The switch works between dynamic and kinematic; a static body refuses it.
    EXPECT_FALSE(world.setKinematic(wall, true));
}

TEST(PhysicsWorld, TeleportKeepsOrClearsVelocity) {
    World world({.gravity = {0, 0, 0}});
    const BodyId box = addBox(world, BodyType::Dynamic, {0, 0, 0}, glm::vec3(0.5f), 1);
    world.setLinearVelocity(box, {2, 0, 0});
    world.step(kStep);

    // The step before this put the box at x = 0.04 and the teleport sets x back to 0. With
    // velocity kept, the next step covers 2 * 0.02 = 0.04 m again.
    ASSERT_TRUE(world.teleport(box, {0, 0, 10}, glm::identity<glm::quat>(), VelocityMode::Keep));
    EXPECT_EQ(world.pose(box)->position, glm::vec3(0, 0, 10));
    world.step(kStep);
    EXPECT_NEAR(world.pose(box)->position.x, 2.0f * kStep, 1e-5f);

    // Leaving out the mode clears the velocity, so the step that follows must not move the box at
    // all.
    ASSERT_TRUE(world.teleport(box, {0, 0, 20}, glm::identity<glm::quat>()));
    world.step(kStep);
    EXPECT_EQ(world.pose(box)->position, glm::vec3(0, 0, 20));
}

// Static AABBs are not recomputed each step, so a moved static body must refresh its
// own; otherwise what falls on its new place drops straight through.
TEST(PhysicsWorld, MovedStaticBodyCollidesAtItsNewPlace) {
    World world;
    // Created far from the falling box, so the floor can only catch it if the teleport also
    // updates what the collision search knows about it.
    const BodyId floor = addBox(world, BodyType::Static, {100, 0, 0}, {2, 0.5f, 2}, 1);
    const BodyId box = addBox(world, BodyType::Dynamic, {0, 3, 0}, glm::vec3(0.25f), 2);
    ASSERT_TRUE(world.teleport(floor, {0, 0, 0}, glm::identity<glm::quat>()));
    run(world, 2.0f);
    // The floor's top is at 0.5 and the box's half height is 0.25, so its centre rests at 0.75.
    EXPECT_NEAR(heightOf(world, box), 0.75f, 0.02f);

    // Moving it away again wakes the box resting on it.
    ASSERT_TRUE(world.teleport(floor, {100, 0, 0}, glm::identity<glm::quat>()));
    run(world, 1.0f);
    EXPECT_LT(heightOf(world, box), -1.0f);
}

TEST(PhysicsWorld, ScaledShapesCollideAtTheScaledSize) {
    // A tower: a 10 x 2 x 10 base with a 2 x 2 x 2 block on top, built large and then
    // shrunk, the way levels are.
    const CompoundShapeDef tower{
        .children = {
            {.shape = BoxShapeDef{.halfExtents = {5, 1, 5}}, .position = {0, 1, 0}},
            {.shape = BoxShapeDef{.halfExtents = {1, 1, 1}}, .position = {0, 3, 0}},
        }};
    World world;
    addGround(world);
    const BodyId level = world.create({.shape = tower, .userData = 5});
    // The scale applies to the child offsets as well as their sizes. The base then reaches 5 *
    // 0.38 = 1.9 m from the centre and the top block 0.38 m.
    ASSERT_TRUE(world.setScale(level, glm::vec3(0.38f)));
    EXPECT_EQ(world.scale(level), glm::vec3(0.38f));

    // The three drops land at x = 0 on the block, at 1.5 on the base beyond the block, and at 3 on
    // the ground. The last would hit the base if its old 5 m reach were still in use.
    const BodyId onTop = addBox(world, BodyType::Dynamic, {0, 3, 0}, glm::vec3(0.1f), 1);
    const BodyId onBase = addBox(world, BodyType::Dynamic, {1.5f, 3, 0}, glm::vec3(0.1f), 2);
    const BodyId pastBase = addBox(world, BodyType::Dynamic, {3, 3, 0}, glm::vec3(0.1f), 3);
    // A dynamic body scaled up rests on its bigger size.
    const BodyId grown = addBox(world, BodyType::Dynamic, {10, 1, 0}, glm::vec3(0.25f), 4);
    ASSERT_TRUE(world.setScale(grown, glm::vec3(2.0f)));
    run(world, 3.0f);

    // The block's top is at 3 + 1 = 4 before scaling, so 1.52 after it, and the small box rests
    // its half height above that, at 1.62.
    EXPECT_NEAR(heightOf(world, onTop), 0.38f * 4 + 0.1f, 0.02f);
    EXPECT_NEAR(heightOf(world, onBase), 0.38f * 2 + 0.1f, 0.02f);
    EXPECT_NEAR(heightOf(world, pastBase), 0.1f, 0.02f);  // inside the unscaled base
    EXPECT_NEAR(heightOf(world, grown), 0.5f, 0.02f);
}

TEST(PhysicsWorld, RaycastFindsTheClosestSolidBody) {
    World world;
    const BodyId ground = addGround(world, 1);
    const BodyId trigger = addBox(world, BodyType::Static, {0, 1, 0}, glm::vec3(0.5f), 2, true);
    const BodyId crate = addBox(world, BodyType::Static, {0, 3, 0}, glm::vec3(0.5f), 3);
    const BodyId off = addBox(world, BodyType::Static, {0, 5, 0}, glm::vec3(0.5f), 4);
    // This box is the first in the ray's path, so if disabled bodies still answered rays, each
    // downward cast below would return it.
    world.setEnabled(off, false);
    const glm::vec3 from{0, 10, 0};
    const glm::vec3 to{0, -1, 0};

    auto hit = world.raycast(from, to);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, crate);
    EXPECT_EQ(hit->userData, 3u);
    EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    // The fraction runs along the whole segment: from 10 down to the crate's top at 3.5 is 6.5 of
    // its 11 m.
    EXPECT_NEAR(hit->fraction, 6.5f / 11.0f, 1e-3f);

    // With the crate ignored, the trigger is next in line, yet the ray goes on to the ground
    // because triggers are left out unless asked for.
    hit = world.raycast(from, to, {.ignore = crate});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, ground);

    hit = world.raycast(from, to, {.ignore = crate, .hitTriggers = true});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, trigger);

    // A cast covers the segment between its two points and no more. This one ends 5 m above the
    // ground, so it finds nothing.
    EXPECT_FALSE(world.raycast({20, 10, 0}, {20, 5, 0}));
}

// Wheels cast rays every step: any error here is a bump under a wheel.
TEST(PhysicsWorld, RaysHitShapesExactly) {
    // Both parts of the unit normal of a face tilted 45 degrees, about 0.707 each.
    const float s = std::sqrt(0.5f);
    // Expected points come from geometry. The tilted box peaks at sqrt(2) and drops 1 m per metre,
    // so x = 0.5 gives 0.914. The lying cylinder at z = 0.6 has y = sqrt(1 - 0.36) = 0.8. The
    // compound's top is (2 + 1) * 0.5 = 1.5. A ray that starts inside reports its own start, with
    // a normal facing back along the ray.
    const struct {
        const char* name;
        BodyDef def;
        glm::vec3 from;
        glm::vec3 to;
        glm::vec3 point;
        glm::vec3 normal;
    } cases[] = {
        {"box tilted 45 degrees",
         {.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)),
          .shape = BoxShapeDef{.halfExtents = glm::vec3(1.0f)}},
         {0.5f, 5, 0},
         {0.5f, -5, 0},
         {0.5f, std::sqrt(2.0f) - 0.5f, 0},
         {s, s, 0}},
        {"cylinder lying along x",
         {.shape = CylinderShapeDef{.radius = 1, .halfHeight = 3, .axis = Axis::X}},
         {2, 5, 0.6f},
         {2, -5, 0.6f},
         {2, 0.8f, 0.6f},
         {0, 0.8f, 0.6f}},
        {"cylinder cap",
         {.shape = CylinderShapeDef{.radius = 1, .halfHeight = 0.25f}},
         {0.5f, 5, 0.5f},
         {0.5f, -5, 0.5f},
         {0.5f, 0.25f, 0.5f},
         {0, 1, 0}},
        {"cylinder stretched along x",
         {.shape = CylinderShapeDef{.radius = 1, .halfHeight = 1, .scale = {2, 1, 1}}},
         {5, 0, 0},
         {-5, 0, 0},
         {2, 0, 0},
         {1, 0, 0}},
        {"scaled compound child",
         {.shape = CompoundShapeDef{.children = {{.shape = BoxShapeDef{.halfExtents = glm::vec3(1)},
                                                  .position = {0, 2, 0}}},
                                    .scale = glm::vec3(0.5f)}},
         {0.2f, 5, 0},
         {0.2f, -5, 0},
         {0.2f, 1.5f, 0},
         {0, 1, 0}},
        {"starting inside",
         {.shape = BoxShapeDef{.halfExtents = glm::vec3(1.0f)}},
         {0, 0.5f, 0},
         {0, -5, 0},
         {0, 0.5f, 0},
         {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, since the shapes all stand around the origin and an earlier
        // one could block the ray.
        World world;
        const BodyId body = world.create(c.def);
        const auto hit = world.raycast(c.from, c.to);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, body);
        EXPECT_LT(glm::length(hit->point - c.point), 1e-4f);
        EXPECT_LT(glm::length(hit->normal - c.normal), 1e-4f);
    }

    // A kerb: 10 cm high, long and shallow. Every ray must land on its top.
    World world;
    world.create(
        {.position = {0, 0.05f, 10}, .shape = BoxShapeDef{.halfExtents = {100, 0.05f, 1.5f}}});
    // Misses are counted and checked once, so a bad shape gives one failure with a total instead
    // of one for each ray.
    int wrong = 0;
    for (float x = -1; x <= 1; x += 0.1f) {
        // The kerb spans z from 8.5 to 11.5. The rays stay about 0.1 m inside those edges, where
        // the answer is plainly the top at y = 0.1.
        for (float z = 8.6f; z < 11.4f; z += 0.05f) {
            const auto hit = world.raycast({x, 0.6f, z}, {x, -0.05f, z});
            if (!hit || std::fabs(hit->point.y - 0.1f) > 1e-4f) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Distance queries against the real shapes: a box, a post and a turned car-like compound
// at known gaps from a probe, triggers and the ignored body left out.
// A query answered at one revision holds while the revision stands: every way a
// body can move, come or go raises it, and reading does not.
TEST(PhysicsWorld, RevisionRisesWithEveryChangeAndOnlyThen) {
    World world;
    addGround(world);
    const BodyId box = addBox(world, BodyType::Dynamic, {0, 2, 0}, glm::vec3(0.5f), 7);
    const BodyId arm = addBox(world, BodyType::Kinematic, {3, 1, 0}, glm::vec3(0.5f), 8);
    // The order matters: the arm is disabled before it is enabled, so both calls change something,
    // and it is destroyed last because earlier entries need its handle.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"step", [&] { world.step(kStep); }},
        {"teleport",
         [&] {
             world.teleport(box, {0, 3, 0}, glm::identity<glm::quat>());
         }},
        {"scale", [&] { world.setScale(box, glm::vec3(2.0f)); }},
        {"disable", [&] { world.setEnabled(arm, false); }},
        {"enable", [&] { world.setEnabled(arm, true); }},
        {"kinematic", [&] { world.setKinematic(box, true); }},
        {"create",
         [&] {
             addBox(world, BodyType::Static, {5, 1, 0}, glm::vec3(0.5f), 9);
         }},
        {"destroy", [&] { world.destroy(arm); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = world.revision();
        change();
        // Asks for a rise and not for exactly one more, so a single call may raise the revision
        // several times.
        EXPECT_GT(world.revision(), before) << what;
    }
    const std::uint64_t before = world.revision();
    (void)world.pose(box);
    (void)world.bounds(box);
    (void)world.near(box, 1.0f);
    (void)world.raycast({0, 5, 0}, {0, -1, 0});
    EXPECT_EQ(world.revision(), before);
}

TEST(PhysicsWorld, BoundsFollowTheBodyAtOnce) {
    World world;
    const BodyId box = addBox(world, BodyType::Dynamic, {0, 2, 0}, {0.5f, 1.0f, 0.5f}, 7);
    // No step follows before the bounds are read: they have to reflect the teleport straight away.
    world.teleport(box, {4, 2, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    const auto bounds = world.bounds(box);
    ASSERT_TRUE(bounds);
    // Turned onto its side: the long axis lies along x now.
    EXPECT_NEAR(bounds->min.x, 3.0f, 0.05f);
    EXPECT_NEAR(bounds->max.x, 5.0f, 0.05f);
    // The half height of 1 has moved to x, leaving the half width of 0.5 along y, so the box spans
    // 1.5 to 2.5.
    EXPECT_NEAR(bounds->min.y, 1.5f, 0.05f);
    EXPECT_NEAR(bounds->max.y, 2.5f, 0.05f);
    world.setEnabled(box, false);
    // A disabled body still has a valid handle but no bounds, so the handle alone does not promise
    // a value here.
    EXPECT_FALSE(world.bounds(box));
    world.destroy(box);
    EXPECT_FALSE(world.bounds(box));
}

TEST(PhysicsWorld, NearFindsEachSolidBodyWithItsGap) {
    World world;
    const BodyId wall = addBox(world, BodyType::Static, {0, 1, 2.8f}, {2, 1, 0.5f}, 10);
    const BodyId post = world.create({.type = BodyType::Static,
                                      .position = {3.0f, 1, 0},
                                      .shape = CylinderShapeDef{.radius = 0.2f, .halfHeight = 1},
                                      .userData = 11});
    addBox(world, BodyType::Static, {0, 1, -2}, glm::vec3(0.5f), 12, true);  // a trigger
    // Stands where the probe is, so it would turn up as a third, overlapping result if it were not
    // passed as the body to ignore.
    const BodyId self = addBox(world, BodyType::Dynamic, {0, 1, 0}, glm::vec3(0.9f), 13);
    const ShapeDef probe = BoxShapeDef{.halfExtents = {0.9f, 0.5f, 0.9f}};
    const Pose at{{0, 1, 0}, glm::identity<glm::quat>()};

    const auto found = world.near(probe, at, 2.5f, self);
    auto gapTo = [&](BodyId id) {
        for (const Nearby& n : found)
            if (n.body == id) return n.distance;
        // No gap can be negative, so a body that was not found fails the comparison instead of
        // looking like a touching one.
        return -1.0f;
    };
    EXPECT_EQ(found.size(), 2u);                   // no trigger, not itself
    EXPECT_NEAR(gapTo(wall), 2.3f - 0.9f, 1e-3f);  // its face at z 2.3
    EXPECT_NEAR(gapTo(post), 2.8f - 0.9f, 1e-3f);  // its side at x 2.8
    // The nearer gap is 1.4 m, so a reach of 1 m finds nothing; the reach counts from the probe's
    // surface, not its centre.
    EXPECT_TRUE(world.near(probe, at, 1.0f, self).empty());

    // A compound body of its own, square and turned a quarter: the same gaps.
    const BodyId car = world.create(
        {.type = BodyType::Dynamic,
         .mass = 1,
         .position = {0, 1, 0},
         .rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)),
         .shape = CompoundShapeDef{.children = {{.shape = BoxShapeDef{.halfExtents = {0.9f, 0.5f,
                                                                                      0.9f}}}}},
         .userData = 14});
    // It shares its place with the car and would otherwise be a third result in the query below.
    world.destroy(self);
    // This form takes shape and pose from the body and leaves that body out by itself.
    const auto fromBody = world.near(car, 2.0f);
    ASSERT_EQ(fromBody.size(), 2u);
    for (const Nearby& n : fromBody)
        EXPECT_NEAR(n.distance, n.body == wall ? 1.4f : 1.9f, 1e-3f);
    // Nothing is ignored this time and the car stands at the probe's place, so results are picked
    // by body and not by position in the list.
    for (const Nearby& n : world.near(probe, at, 2.5f)) {
        if (n.body != wall) continue;
        // The two points are the ends of the gap: one on the found body's face, the other on the
        // probe's.
        EXPECT_NEAR(n.point.z, 2.3f, 1e-3f);
        EXPECT_NEAR(n.probePoint.z, 0.9f, 1e-3f);
    }

    // An arm of a compound (a hurdle's) counts where its part is, and overlapping is 0.
    const BodyId arm = world.create(
        {.type = BodyType::Kinematic,
         .position = {-4, 1, 0},
         .shape =
             CompoundShapeDef{.children = {{.shape = BoxShapeDef{.halfExtents = glm::vec3(0.25f)},
                                            .position = {2.0f, 0, 0}}}},
         .userData = 15});
    const ShapeDef small = BoxShapeDef{.halfExtents = glm::vec3(0.5f)};
    // The empty handle ignores nobody; the filter alone narrows the search, keeping bodies for
    // which it returns true.
    const auto nearArm = world.near(small, at, 2.0f, {}, [&](BodyId id) { return id == arm; });
    ASSERT_EQ(nearArm.size(), 1u);
    // The part's centre is at -4 + 2 = -2 and its near face at -1.75; the probe's face is at -0.5,
    // which leaves 1.25. Measured from the body's origin it would be out of reach.
    EXPECT_NEAR(nearArm[0].distance, 1.25f, 1e-3f);  // its part's face at x -1.75
    EXPECT_NEAR(nearArm[0].point.x, -1.75f, 1e-3f);
    EXPECT_NEAR(nearArm[0].probePoint.x, -0.5f, 1e-3f);
    const Pose onArm{{-2, 1, 0}, glm::identity<glm::quat>()};
    const auto overlapping =
        world.near(small, onArm, 1.0f, {}, [&](BodyId id) { return id == arm; });
    ASSERT_EQ(overlapping.size(), 1u);
    // Overlap is reported as exactly 0, not as a negative depth, so callers cannot read from it
    // how deep the shapes are.
    EXPECT_EQ(overlapping[0].distance, 0.0f);
}

}  // namespace
}  // namespace platform::physics
